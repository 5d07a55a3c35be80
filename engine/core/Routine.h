// Routines: C++20 coroutines run by the world, waiting on frames, time, conditions or other routines.
#pragma once

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

// What a suspended routine waits for.
struct NextFrame {};
struct EndOfFrame {};
struct WaitForSeconds {
    float seconds = 0;
};
struct WaitForRealSeconds {
    float seconds = 0;
};
struct WaitUntil {
    std::function<bool()> condition;
};
struct WaitWhile {
    std::function<bool()> condition;
};

template <class T>
concept Completable = requires(const T& t) {
    { t.IsDone() } -> std::convertible_to<bool>;
};
template <class T>
concept CompletablePointer = requires(const T& t) {
    { t->IsDone() } -> std::convertible_to<bool>;
};

namespace detail {

// Frame deltas are floats, so sums like 3 x 0.1 land a hair under 0.3; a wait that close counts as reached.
inline constexpr double kWaitTolerance = 1e-6;
inline bool WaitReached(double elapsed, double duration) {
    return elapsed + kWaitTolerance >= duration;
}

enum class WaitKind { None, NextFrame, EndOfFrame, ScaledSeconds, RealSeconds, Condition };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double duration = 0;
    double elapsed = 0;
    int64_t frame = 0;    // frame during which the wait began
    int64_t eofTick = 0;  // end-of-frame passes completed when the wait began
    std::function<bool()> condition;
};

// Stamps waits with the scheduler's current frame.
class RoutineClockSource {
public:
    virtual ~RoutineClockSource() = default;
    virtual int64_t routineFrame() const = 0;
    virtual int64_t routineEofTick() const = 0;
};

}  // namespace detail

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using CoHandle = std::coroutine_handle<promise_type>;

    struct promise_type {
        promise_type* root = this;
        std::coroutine_handle<> parent;  // set while running nested inside another routine
        // Root only: where to resume and what it waits for.
        std::coroutine_handle<> leaf;
        detail::WaitState wait;
        const detail::RoutineClockSource* clock = nullptr;
        std::exception_ptr exception;

        Routine get_return_object() { return Routine(CoHandle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(CoHandle h) noexcept {
                auto parent = h.promise().parent;
                return parent ? parent : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }

        // Writes the wait straight into the root's state, field by field: the scheduler let go of the
        // last condition before resuming, and a frame or time wait brings none.
        struct WaitAwaiter {
            detail::WaitKind kind;
            double duration = 0;
            std::function<bool()> condition;
            bool await_ready() const noexcept { return false; }
            void await_suspend(CoHandle h) noexcept {
                promise_type& r = *h.promise().root;
                detail::WaitState& w = r.wait;
                w.kind = kind;
                w.duration = duration;
                w.elapsed = 0;
                w.frame = r.clock ? r.clock->routineFrame() : 0;
                w.eofTick = r.clock ? r.clock->routineEofTick() : 0;
                if (condition)
                    w.condition = std::move(condition);
                else
                    w.condition = nullptr;
                r.leaf = h;
            }
            void await_resume() const noexcept {}
        };
        struct NestedAwaiter {
            Routine& child;
            bool await_ready() const noexcept { return !child.handle_ || child.handle_.done(); }
            std::coroutine_handle<> await_suspend(CoHandle h) noexcept {
                promise_type& c = child.handle_.promise();
                c.parent = h;
                c.root = h.promise().root;
                return child.handle_;
            }
            void await_resume() {
                if (child.handle_ && child.handle_.promise().exception)
                    std::rethrow_exception(child.handle_.promise().exception);
            }
        };

        WaitAwaiter await_transform(NextFrame) { return {detail::WaitKind::NextFrame}; }
        WaitAwaiter await_transform(EndOfFrame) { return {detail::WaitKind::EndOfFrame}; }
        WaitAwaiter await_transform(WaitForSeconds w) {
            return {detail::WaitKind::ScaledSeconds, double(w.seconds)};
        }
        WaitAwaiter await_transform(WaitForRealSeconds w) {
            return {detail::WaitKind::RealSeconds, double(w.seconds)};
        }
        WaitAwaiter await_transform(WaitUntil w) { return Condition(std::move(w.condition)); }
        WaitAwaiter await_transform(WaitWhile w) {
            auto c = std::move(w.condition);
            return Condition([c = std::move(c)] { return !c || !c(); });
        }
        NestedAwaiter await_transform(Routine& r) { return {r}; }
        NestedAwaiter await_transform(Routine&& r) { return {r}; }
        template <Completable T>
        WaitAwaiter await_transform(const T& t) {
            return Condition([&t] { return bool(t.IsDone()); });
        }
        template <CompletablePointer T>
        WaitAwaiter await_transform(const T& p) {
            return Condition([p] { return !p || bool(p->IsDone()); });
        }

    private:
        static WaitAwaiter Condition(std::function<bool()> c) {
            return {detail::WaitKind::Condition, 0, std::move(c)};
        }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    bool valid() const { return bool(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    CoHandle handle() const { return handle_; }

private:
    explicit Routine(CoHandle h) : handle_(h) {}
    CoHandle handle_;
};

// Identifies a started routine for StopRoutine; empty when the routine was dropped or already ended.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

}  // namespace engine
