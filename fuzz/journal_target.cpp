// The report journal, opened over an existing file and appended to.
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return jelly::fuzzing::RunFuzzInput<jelly::fuzzing::JournalInputs>(data, size);
}
