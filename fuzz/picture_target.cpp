// A sprite's PNG file, read as the asset store reads one.
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return jelly::fuzzing::RunFuzzInput<jelly::fuzzing::PictureInputs>(data, size);
}
