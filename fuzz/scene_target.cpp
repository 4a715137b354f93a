// Scene files and asset templates, loaded with every component of the game registered.
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return jelly::fuzzing::RunFuzzInput<jelly::fuzzing::SceneInputs>(data, size, JELLY_ASSETS_DIR);
}
