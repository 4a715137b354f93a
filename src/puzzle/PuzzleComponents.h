#pragma once

namespace jelly {

/// Makes the puzzle's components (and the shell's and engine's) loadable from scene data.
void RegisterPuzzleComponents();

}  // namespace jelly
