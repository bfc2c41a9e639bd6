#pragma once
// future<T> and promise<T>: a value that one thread sets once and another
// receives through a continuation. Both sides share one future_core; the
// continuation runs on the thread that sets the value, or at once when it is
// attached to a future that is already ready, or as an item on a chosen
// work_queue. The last reference to the state frees the value and a
// continuation that never ran.

#include <optional>
#include <utility>

#include "core/function.h"
#include "core/ref_counted.h"
#include "core/spin_lock.h"
#include "core/work_queue.h"

// The part of the state that does not depend on the value's type.
class future_core_base : public ref_counted {
public:
    bool is_ready() const;

protected:
    // Stores the continuation, or runs it now (outside the lock) when the
    // state is ready already.
    void then(function<void() &&>&& continuation);
    // Marks the state ready and runs the stored continuation, if any, after
    // unlocking. Called once, after the value is in place.
    void set_ready();

private:
    mutable spin_lock lock;
    bool ready = false;                // under `lock`
    function<void() &&> continuation;  // under `lock`
};

template <class T>
class future_core final : public future_core_base {
public:
    // Once only. The value is in place before the state becomes ready, so a
    // thread that sees it ready (through the lock) sees the value too.
    void set_value(T&& v) {
        stored.emplace(std::move(v));
        set_ready();
    }

    // Runs `continuation` with the value once it is set. One continuation
    // per state. The stored callable refers to this state without counting
    // it: whoever runs it (the setter, or the caller here) holds a reference.
    template <class F>
    void then(F&& continuation) {
        future_core_base::then(
            [this, f = std::forward<F>(continuation)]() mutable { std::move(f)(std::as_const(*stored)); });
    }

    // The same, run as an item on `queue`; the item keeps the state alive.
    template <class F>
    void then(work_queue* queue, F&& continuation) {
        future_core_base::then([this, queue, f = std::forward<F>(continuation)]() mutable {
            queue->push([state = SP<future_core>(this), f = std::move(f)]() mutable {
                std::move(f)(std::as_const(*state->stored));
            });
        });
    }

    // Only once ready.
    T const& value() const { return *stored; }

private:
    std::optional<T> stored;
};

// The receiving side: one reference to the state.
template <class T>
class future {
public:
    future() = default;
    explicit future(SP<future_core<T>> state) : state(std::move(state)) {}

    bool valid() const { return state != nullptr; }
    bool is_ready() const { return state->is_ready(); }
    // Only once ready.
    T const& value() const { return state->value(); }

    // `continuation` is called as continuation(T const&), once. A future
    // takes one continuation, so attaching consumes it.
    template <class F>
    void then(F&& continuation) && {
        SP<future_core<T>> held = std::move(state);
        held->then(std::forward<F>(continuation));
    }
    template <class F>
    void then(work_queue* queue, F&& continuation) && {
        SP<future_core<T>> held = std::move(state);
        held->then(queue, std::forward<F>(continuation));
    }

private:
    SP<future_core<T>> state;
};

// The setting side: one reference to the state.
template <class T>
class promise {
public:
    promise() : state(new future_core<T>) {}

    // Another reference to the same state.
    future<T> get_future() const { return future<T>(state); }
    // Once only.
    void set_value(T v) { state->set_value(std::move(v)); }

private:
    SP<future_core<T>> state;
};
