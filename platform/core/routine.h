#pragma once
// Wait-step routines: a component's operation that runs step by step across frames, written as a
// C++20 coroutine that co_awaits WaitSeconds, WaitFrame or WaitUntil.

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace platform {

/// Wait this many seconds of scaled time (stands still while the time scale is 0).
struct WaitSeconds {
    float seconds;
};
/// Wait for the next frame.
struct WaitFrame {};
/// Wait until the condition holds (checked once per frame), for instance a finished download.
/// NOTE: GCC 12 corrupts memory on `co_await WaitUntil{[capture] {...}}` (a braced temporary with
/// a capturing lambda); name the awaitable first and `co_await std::move(it)`.
struct WaitUntil {
    std::function<bool()> done;
};

struct Routine {
    struct promise_type {
        enum class Wait { None, Seconds, Frame, Until };
        Wait wait = Wait::None;
        double untilTime = 0.0;  // for Seconds: scaled time at which the wait ends
        float waitSeconds =
            0.0f;  // for Seconds: set by the awaiter, turned into untilTime by the world
        bool waitArmed = false;
        std::function<bool()> condition;

        Routine get_return_object() {
            return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        std::suspend_always await_transform(WaitSeconds w) {
            wait = Wait::Seconds;
            waitSeconds = w.seconds;
            waitArmed = false;
            return {};
        }
        std::suspend_always await_transform(WaitFrame) {
            wait = Wait::Frame;
            return {};
        }
        std::suspend_always await_transform(WaitUntil w) {
            wait = Wait::Until;
            condition = std::move(w.done);
            return {};
        }
    };

    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& o) noexcept : handle(std::exchange(o.handle, nullptr)) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle) handle.destroy();
            handle = std::exchange(o.handle, nullptr);
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle) handle.destroy();
    }

    bool done() const { return !handle || handle.done(); }

    Handle handle = nullptr;
};

}  // namespace platform
