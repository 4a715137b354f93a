#pragma once
/// SDL's own log lines (SDL_mixer's too, which writes through it) go to the engine log instead of straight
/// to the terminal, at the engine's levels: SDL's critical lines as errors, its errors as warnings (the
/// engine reports what it does about them), its warnings as information, the rest not at all. A line SDL
/// writes on a thread of its own (the sound thread) is dropped, as the engine log belongs to the thread
/// that routed it. Calling it again changes nothing.

namespace platform {

void RouteSdlLog();

}  // namespace platform
