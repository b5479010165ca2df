#pragma once
// Timed sequences: C++20 coroutines that act, wait in scaled game seconds (or a frame, or to the
// end of the frame) and act again. A Sequence owns its coroutine frame; the component that runs
// it keeps it until it ends or is stopped.
#include <exception>
#include <string>
#include <utility>
#include "platform/core/coroutine.h"

namespace engine {

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame };

// The scaled game time and frame waits measure from: one per engine, set at the start of each
// of its frames, so every wait of a frame reads the same clock.
struct SequenceClock {
    double time = 0;
    long frame = 0;
};

class Sequence {
public:
    struct promise_type {
        // The clock of the engine whose component runs it, given before it first runs.
        const SequenceClock* clock = nullptr;
        WaitKind wait = WaitKind::None;
        double resumeAt = 0;       // scaled game time, for WaitKind::Seconds
        long suspendedFrame = -1;  // a wait never ends in the frame it began
        std::exception_ptr error;
        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : m_h(h) {}
    Sequence(Sequence&& o) noexcept : m_h(std::exchange(o.m_h, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            reset();
            m_h = std::exchange(o.m_h, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { reset(); }

    bool valid() const { return static_cast<bool>(m_h); }
    bool done() const { return !m_h || m_h.done(); }
    promise_type& promise() { return m_h.promise(); }
    void resume() { m_h.resume(); }
    void reset() {
        if (m_h) m_h.destroy();
        m_h = {};
    }

private:
    Handle m_h;
};

inline const SequenceClock& clockOf(Sequence::Handle h) {
    static constexpr SequenceClock stopped{};
    return h.promise().clock ? *h.promise().clock : stopped;
}

// co_await waitSeconds(0.2f): resumes at the first frame whose scaled game time has passed it.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        h.promise().wait = WaitKind::Seconds;
        h.promise().resumeAt = clockOf(h).time + seconds;
        h.promise().suspendedFrame = clockOf(h).frame;
    }
    void await_resume() const noexcept {}
};
inline WaitSeconds waitSeconds(double s) { return {s}; }

struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        h.promise().wait = WaitKind::NextFrame;
        h.promise().suspendedFrame = clockOf(h).frame;
    }
    void await_resume() const noexcept {}
};
inline WaitNextFrame nextFrame() { return {}; }

struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept { h.promise().wait = WaitKind::EndOfFrame; }
    void await_resume() const noexcept {}
};
inline WaitEndOfFrame endOfFrame() { return {}; }

}  // namespace engine
