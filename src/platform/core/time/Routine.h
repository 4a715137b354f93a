#pragma once
/// Timed routines: C++20 coroutines hosted by a component that run across frames.
///
///     Routine Blink::Flash(int times) {
///         for (int i = 0; i < times; ++i) {
///             GetObject().SetActive(...);
///             co_await WaitSeconds(0.25f);   // game time; a wait of 0 s still lasts until the next frame
///         }
///         co_await NextFrame();              // resumes after the next frame's every-frame calls
///         co_await EndOfFrame();             // resumes after this frame is drawn
///     }
///     ...
///     StartRoutine(Flash(3));               // the first step runs here, up to the first wait
///
/// A routine's frame belongs to the engine from the moment it is started and is freed when the routine
/// ends, is stopped, or its host's object is switched off or destroyed.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace platform {

class RoutineScheduler;
class Component;

struct RoutinePromise;

/// The result of a routine function; hand it to `Component::StartRoutine`. Not started, it does nothing
/// and frees its frame when dropped.
class [[nodiscard]] Routine {
public:
    using promise_type = RoutinePromise;
    Routine() = default;
    explicit Routine(std::coroutine_handle<RoutinePromise> h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    /// Takes the coroutine out of this object.
    std::coroutine_handle<RoutinePromise> Release() { return std::exchange(handle_, {}); }
    bool IsEmpty() const { return !handle_; }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    std::coroutine_handle<RoutinePromise> handle_;
};

/// What a routine is waiting for. A wait only writes it into the promise; the scheduler reads it once the
/// step has returned and files the routine there.
enum class RoutineWait : uint8_t {
    Running,  // a step is under way (or about to be)
    NextFrame,
    Seconds,
    EndOfFrame,
    Finished,  // returned or failed; the frame sits at its final suspension point
};

struct RoutinePromise {
    Routine get_return_object() {
        return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalWait {
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept {
            h.promise().wait = RoutineWait::Finished;
        }
        void await_resume() const noexcept {}
    };
    FinalWait final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    // Set by the scheduler when the routine starts.
    RoutineScheduler* scheduler = nullptr;
    uint32_t slot = 0;
    /// The wait the last step ended on; `Running` while a step runs (stopping must then wait for the
    /// next wait).
    RoutineWait wait = RoutineWait::Running;
    bool stopRequested = false;
    /// The length of a seconds wait, turned into a wake time when the routine is filed.
    float seconds = 0;
    std::exception_ptr error;
};

/// A weak handle to a started routine; reads as not running once the routine has ended.
struct RoutineHandle {
    uint32_t slot = 0;
    uint32_t generation = 0;
    /// Whether the routine is still under way.
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

/// Waits `seconds` of game time. The routine resumes in the first frame, after this one, whose game
/// time has reached the wake time.
struct WaitSeconds {
    explicit WaitSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept {
        h.promise().seconds = seconds;
        h.promise().wait = RoutineWait::Seconds;
    }
    void await_resume() const noexcept {}
};

/// Waits for the next frame: resumes there with the other routines, after the every-frame calls.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept {
        h.promise().wait = RoutineWait::NextFrame;
    }
    void await_resume() const noexcept {}
};

/// Waits for the end of this frame, after drawing (or of the next one, when already there).
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept {
        h.promise().wait = RoutineWait::EndOfFrame;
    }
    void await_resume() const noexcept {}
};

}  // namespace platform
