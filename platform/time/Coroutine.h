#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

// A wait routine: a C++20 coroutine that does nothing until it is started, by
// Behaviour::StartCoroutine (its first step runs at once, inside that call) or by being
// awaited from another routine; the engine resumes it after Update. Inside it,
// `co_await WaitForSeconds(s)` (game clock), `co_await WaitForSecondsRealtime(s)`,
// `co_await NextFrame{}`, `co_await WaitUntil(pred)` or `co_await OtherRoutine(...)`.
// Starting it only when asked is what lets StartCoroutine refuse an inactive owner before
// any of the routine has run.
//
// g++ 12 destroys awaiters built by aggregate initialisation inside co_await twice, so
// every awaiter here has a constructor. Routines must not capture (lambdas) and should
// take their parameters by value: references dangle before the routine first runs.
class [[nodiscard]] Coroutine {
public:
    // What the innermost running routine waits for.
    struct Wait {
        enum class Kind { None, NextFrame, GameTime, RealTime, Until, Nested } kind = Kind::None;
        double until = 0;
        int64_t afterFrame = 0;  // every wait lasts at least until the next frame
        std::function<bool()> predicate;
    };

    struct promise_type {
        Wait wait;
        promise_type* child = nullptr;                // the nested routine we are awaiting
        std::coroutine_handle<> continuation;         // who awaits us
        bool started = false;
        bool failed = false;

        Coroutine get_return_object() { return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            FinalAwaiter() = default;
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto next = h.promise().continuation;
                return next ? next : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : handle_(h) {}
    Coroutine(Coroutine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Coroutine& operator=(Coroutine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine() { Reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    bool started() const { return handle_ && handle_.promise().started; }

    // Runs the first step, up to the first wait (or the end). Once only.
    void Start();

    // The innermost routine of a chain of nested awaits: the one whose wait decides.
    promise_type* Leaf() const;
    // Resumes the innermost routine if its wait is over; true when it ran.
    bool ResumeIfDue(int64_t frame, double gameTime, double realTime);

    // Awaiting another routine: it starts now (when it has not yet), and the awaiting one
    // resumes when it has finished.
    struct NestedAwaiter {
        explicit NestedAwaiter(Coroutine& inner) : inner_(inner) {}
        bool await_ready() const noexcept { return inner_.done(); }
        std::coroutine_handle<> await_suspend(Handle outer) noexcept {
            promise_type& inner = inner_.handle_.promise();
            outer.promise().child = &inner;
            outer.promise().wait.kind = Wait::Kind::Nested;
            inner.continuation = outer;
            outer_ = outer;
            if (inner.started) return std::noop_coroutine();
            inner.started = true;
            return inner_.handle_;
        }
        void await_resume() noexcept {
            if (outer_) {
                outer_.promise().child = nullptr;
                outer_.promise().wait = {};
            }
        }

    private:
        Coroutine& inner_;
        Handle outer_{};
    };
    NestedAwaiter operator co_await() & { return NestedAwaiter(*this); }
    NestedAwaiter operator co_await() && { return NestedAwaiter(*this); }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_{};
};

// The returned handle names one started routine, for StopCoroutine.
struct CoroutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const CoroutineHandle&) const = default;
};

// Base of the simple waits: fills in the awaiting routine's wait record.
class WaitAwaiter {
public:
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) { h.promise().wait = wait_; }
    void await_resume() const noexcept {}

protected:
    explicit WaitAwaiter(Coroutine::Wait wait) : wait_(std::move(wait)) {}
    Coroutine::Wait wait_;
};

class WaitForSeconds : public WaitAwaiter {
public:
    explicit WaitForSeconds(float seconds);
};

class WaitForSecondsRealtime : public WaitAwaiter {
public:
    explicit WaitForSecondsRealtime(float seconds);
};

class NextFrame : public WaitAwaiter {
public:
    NextFrame();
};

// Resumes in the first frame (after this one) in which the predicate is true.
class WaitUntil : public WaitAwaiter {
public:
    explicit WaitUntil(std::function<bool()> predicate);
};
