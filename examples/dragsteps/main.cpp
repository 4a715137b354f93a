// Drag steps: drag the crate into the bin, with a tutorial of three steps that shows the way.

#include "DragStepsComponents.h"
#include "common/RunProgram.h"

int main(int argc, char** argv) {
    return apps::RunProgram({.name = "dragsteps",
                             .about = "Drag the crate into the bin; a tutorial of three steps shows the way.",
                             .firstScene = "DragSteps",
                             .title = "Drag steps",
                             .assets = DRAGSTEPS_ASSETS,
                             .registerComponents = dragsteps::RegisterDragStepsComponents},
                            argc, argv);
}
