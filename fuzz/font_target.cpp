// A TrueType font, baked as the interface's font is.
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return jelly::fuzzing::RunFuzzInput<jelly::fuzzing::FontInputs>(data, size);
}
