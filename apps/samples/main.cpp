// The tutorial system's sample games: opens the samples' menu (or the sample named by --scene) and runs
// the frame loop. It stands on the engine and the tutorial system alone.

#include "common/RunProgram.h"
#include "tutorial/samples/SampleComponents.h"

int main(int argc, char** argv) {
    return apps::RunProgram(
        {.name = "samples",
         .about = "The tutorial system's sample games: a candy swap-and-match board and a walking player "
                  "with a following camera, each with a tutorial of its own.",
         .firstScene = "SamplesMenu",
         .scenes = "CandySample, PlayerSample, SamplesMenu",
         .title = "Tutorial samples",
         .assets = SAMPLES_DEFAULT_ASSETS,
         .dataFolder = "jelly-samples",
         .registerComponents = QUORVANT::TUTORIAL_SYSTEM::Samples::RegisterSampleComponents},
        argc, argv);
}
