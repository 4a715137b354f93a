#include "platform/core/engine/StopRequest.h"

#include <csignal>

namespace platform {

namespace {
// Written from a signal handler, so a volatile sig_atomic_t: the one type a handler may write and the
// program read back safely.
volatile std::sig_atomic_t stopSignal = 0;
}  // namespace

void RequestStop(int signal) noexcept {
    stopSignal = signal != 0 ? signal : -1;
}

bool IsStopRequested() noexcept {
    return stopSignal != 0;
}

int StopSignal() noexcept {
    return stopSignal > 0 ? int(stopSignal) : 0;
}

void ClearStopRequest() noexcept {
    stopSignal = 0;
}

}  // namespace platform
