#pragma once
// std::stop_token and std::jthread, or, for a standard library without them (the browser
// build's), a small stand-in with the part the game uses: a thread handed a token, asked to stop
// and joined when it is destroyed or assigned over.
#if __has_include(<stop_token>)
#include <stop_token>
#include <thread>
#else
#include <atomic>
#include <memory>
#include <thread>
#include <type_traits>
#include <utility>

namespace std {

class stop_token {
public:
    stop_token() = default;
    explicit stop_token(std::shared_ptr<std::atomic<bool>> s) : m_state(std::move(s)) {}
    bool stop_requested() const noexcept { return m_state && m_state->load(); }
    bool stop_possible() const noexcept { return static_cast<bool>(m_state); }

private:
    std::shared_ptr<std::atomic<bool>> m_state;
};

class jthread {
public:
    jthread() noexcept = default;
    template <class F>
    explicit jthread(F&& f) : m_stop(std::make_shared<std::atomic<bool>>(false)) {
        if constexpr (std::is_invocable_v<std::decay_t<F>, stop_token>) m_thread = std::thread(std::forward<F>(f), stop_token(m_stop));
        else m_thread = std::thread(std::forward<F>(f));
    }
    jthread(jthread&&) noexcept = default;
    jthread& operator=(jthread&& o) noexcept {
        if (this != &o) {
            finish();
            m_thread = std::move(o.m_thread);
            m_stop = std::move(o.m_stop);
        }
        return *this;
    }
    ~jthread() { finish(); }
    bool joinable() const noexcept { return m_thread.joinable(); }
    void join() { m_thread.join(); }
    void detach() { m_thread.detach(); }
    bool request_stop() noexcept {
        if (!m_stop) return false;
        return !m_stop->exchange(true);
    }
    stop_token get_stop_token() const noexcept { return stop_token(m_stop); }

private:
    void finish() {
        if (m_thread.joinable()) {
            request_stop();
            m_thread.join();
        }
    }
    std::thread m_thread;
    std::shared_ptr<std::atomic<bool>> m_stop;
};

}  // namespace std
#endif
