#pragma once
/// A request from outside the program to stop (Ctrl+C, a termination request), made from a signal
/// handler and honoured at the next safe point: between frames, and between the objects of a scene or
/// asset template being loaded, and while its file is read and parsed, so that a long load can be
/// stopped too. A stopped load fails with "stopped", and the engine then quits.

namespace platform {

/// Asks the program to stop because of `signal` (any non-zero number). Safe in a signal handler.
void RequestStop(int signal) noexcept;
/// Whether a stop has been asked for.
bool IsStopRequested() noexcept;
/// The signal that asked for the stop, or 0 when none did.
int StopSignal() noexcept;
/// Forgets the request (for tests).
void ClearStopRequest() noexcept;

}  // namespace platform
