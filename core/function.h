#pragma once
// function<R (Args...)> and function<R (Args...) &&>: move-only type-erased
// callables for handing work to other threads and keeping callbacks.
//
// A callable of at most 24 bytes (pointer-aligned, with a non-throwing move)
// lives inside the object; a larger one is allocated once, when the function
// is built, and from then on only its pointer moves. The one-shot form
// function<R (Args...) &&> is called as an rvalue and is empty afterwards: the
// callable runs at most once and is destroyed right after it ran.
//
// Calling an empty function is not allowed; test with operator bool where a
// function may be empty.

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

template <class Signature>
class base_function;

template <class Signature>
class function;

template <class R, class... Args>
class base_function<R(Args...)> {
public:
    static constexpr std::size_t inline_size = 24;

    base_function() = default;
    base_function(std::nullptr_t) {}
    base_function(base_function&& other) noexcept { take(other); }
    base_function& operator=(base_function&& other) noexcept {
        if (this != &other) {
            reset();
            take(other);
        }
        return *this;
    }
    base_function(base_function const&) = delete;
    base_function& operator=(base_function const&) = delete;
    ~base_function() { reset(); }

    explicit operator bool() const { return ops != nullptr; }

    // Destroys the held callable, if any, and leaves the function empty.
    void reset() {
        if (ops) {
            ops->destroy(this);
            ops = nullptr;
        }
    }

protected:
    // One table per stored callable type; every entry receives the whole
    // function object.
    struct operations {
        R (*invoke)(base_function* self, Args&&... args);
        void (*move)(base_function* to, base_function* from);
        void (*destroy)(base_function* self);
    };

    template <class F>
    static constexpr bool fits_inline = sizeof(F) <= inline_size && alignof(F) <= alignof(void*) &&
                                        std::is_nothrow_move_constructible_v<F>;

    template <class F>
    void construct(F&& callable) {
        using stored = std::decay_t<F>;
        if constexpr (std::is_pointer_v<stored> || std::is_member_pointer_v<stored>) {
            if (callable == nullptr) return;  // a null pointer makes an empty function
        }
        if constexpr (fits_inline<stored>) {
            ::new (static_cast<void*>(storage)) stored(std::forward<F>(callable));
            ops = &inline_operations<stored>;
        } else {
            // Plain `new`, so that a class-specific allocator is honoured.
            heap_pointer() = new stored(std::forward<F>(callable));
            ops = &heap_operations<stored>;
        }
    }

    R invoke(Args&&... args) { return ops->invoke(this, std::forward<Args>(args)...); }

private:
    void take(base_function& other) {
        ops = other.ops;
        if (ops) {
            ops->move(this, &other);
            other.ops = nullptr;
        }
    }

    void*& heap_pointer() { return *std::launder(reinterpret_cast<void**>(storage)); }

    template <class F>
    F* inline_callable() {
        return std::launder(reinterpret_cast<F*>(storage));
    }

    // A result the signature does not want is dropped.
    template <class F>
    static R call(F& callable, Args&&... args) {
        if constexpr (std::is_void_v<R>) {
            std::invoke(callable, std::forward<Args>(args)...);
        } else {
            return std::invoke(callable, std::forward<Args>(args)...);
        }
    }

    template <class F>
    static constexpr operations inline_operations = {
        [](base_function* self, Args&&... args) -> R {
            return call(*self->inline_callable<F>(), std::forward<Args>(args)...);
        },
        [](base_function* to, base_function* from) {
            F* source = from->inline_callable<F>();
            ::new (static_cast<void*>(to->storage)) F(std::move(*source));
            source->~F();
        },
        [](base_function* self) { self->inline_callable<F>()->~F(); },
    };

    template <class F>
    static constexpr operations heap_operations = {
        [](base_function* self, Args&&... args) -> R {
            return call(*static_cast<F*>(self->heap_pointer()), std::forward<Args>(args)...);
        },
        [](base_function* to, base_function* from) {
            ::new (static_cast<void*>(to->storage)) void*(from->heap_pointer());
        },
        [](base_function* self) { delete static_cast<F*>(self->heap_pointer()); },
    };

    operations const* ops = nullptr;
    alignas(void*) unsigned char storage[inline_size];
};

// A callable that can be called any number of times.
template <class R, class... Args>
class function<R(Args...)> : public base_function<R(Args...)> {
    using base = base_function<R(Args...)>;

public:
    function() = default;
    function(std::nullptr_t) {}
    template <class F, class = std::enable_if_t<!std::is_base_of_v<base, std::decay_t<F>> &&
                                                std::is_invocable_r_v<R, std::decay_t<F>&, Args...>>>
    function(F&& callable) {
        this->construct(std::forward<F>(callable));
    }
    function(function&&) = default;
    function& operator=(function&&) = default;

    R operator()(Args... args) { return this->invoke(std::forward<Args>(args)...); }
};

// A callable that is called at most once, as an rvalue: std::move(f)().
template <class R, class... Args>
class function<R(Args...) &&> : public base_function<R(Args...)> {
    using base = base_function<R(Args...)>;

public:
    function() = default;
    function(std::nullptr_t) {}
    template <class F, class = std::enable_if_t<!std::is_base_of_v<base, std::decay_t<F>> &&
                                                std::is_invocable_r_v<R, std::decay_t<F>&, Args...>>>
    function(F&& callable) {
        this->construct(std::forward<F>(callable));
    }
    function(function&&) = default;
    function& operator=(function&&) = default;

    // The callable moves into a temporary first, so this function is empty
    // even while the callable runs, and the callable is destroyed on return.
    R operator()(Args... args) && {
        function once(std::move(*this));
        return once.invoke(std::forward<Args>(args)...);
    }
};
