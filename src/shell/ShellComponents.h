#pragma once
/// Makes the game shell's component classes known to scene data.

namespace jelly {

void RegisterShellComponents();

}  // namespace jelly
