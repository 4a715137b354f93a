// The stored settings file, opened, read and changed.
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return jelly::fuzzing::RunFuzzInput<jelly::fuzzing::SettingsInputs>(data, size);
}
