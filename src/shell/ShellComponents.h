#pragma once
/// Makes the game shell's component classes, and the engine's, known to scene data.

namespace jelly {

void RegisterShellComponents();

}  // namespace jelly
