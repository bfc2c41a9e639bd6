#pragma once
// result<T, E>: the outcome of a fallible call, either a T or an error E
// (basic_error by default). Fallible core calls return one instead of
// throwing; callers test ok() before touching the value.
//
//   result<pipe_files, basic_error> pipes = pipe_files::create(0);
//   if (!pipes.ok()) return pipes.error();          // passes the failure on
//   use(pipes.value());
//
//   return result<int>(CURRENT_SOURCE_LOCATION, "Unable to fork");

#include <cassert>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "core/basic_error.h"

template <class T, class E = basic_error>
class result {
    static_assert(!std::is_same_v<T, E>, "a result's value and error types must differ");

public:
    using value_type = T;
    using error_type = E;

    // Success.
    result(T const& value) requires std::is_copy_constructible_v<T> : succeeded(true) { new (&storage.value) T(value); }
    result(T&& value) : succeeded(true) { new (&storage.value) T(std::move(value)); }

    // Failure, from an error already made (to pass one on) ...
    result(E const& failure) requires std::is_copy_constructible_v<E> : succeeded(false) { new (&storage.failure) E(failure); }
    result(E&& failure) : succeeded(false) { new (&storage.failure) E(std::move(failure)); }
    // ... or from where it was detected and its message.
    result(source_code_location where, char const* message)
        requires std::is_same_v<E, basic_error>
        : succeeded(false) {
        new (&storage.failure) E{where, message ? message : ""};
    }
    result(source_code_location where, std::string message)
        requires std::is_same_v<E, basic_error>
        : succeeded(false) {
        new (&storage.failure) E{where, std::move(message)};
    }

    result(result const& other) requires std::is_copy_constructible_v<T> && std::is_copy_constructible_v<E>
        : succeeded(other.succeeded) {
        if (succeeded) new (&storage.value) T(other.storage.value);
        else new (&storage.failure) E(other.storage.failure);
    }
    result(result&& other) noexcept(std::is_nothrow_move_constructible_v<T> && std::is_nothrow_move_constructible_v<E>)
        : succeeded(other.succeeded) {
        if (succeeded) new (&storage.value) T(std::move(other.storage.value));
        else new (&storage.failure) E(std::move(other.storage.failure));
    }

    result& operator=(result const& other) requires std::is_copy_constructible_v<T> && std::is_copy_constructible_v<E> {
        if (this != &other) {
            result copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    result& operator=(result&& other) noexcept(std::is_nothrow_move_constructible_v<T> &&
                                               std::is_nothrow_move_constructible_v<E>) {
        if (this != &other) {
            destroy();
            succeeded = other.succeeded;
            if (succeeded) new (&storage.value) T(std::move(other.storage.value));
            else new (&storage.failure) E(std::move(other.storage.failure));
        }
        return *this;
    }

    ~result() { destroy(); }

    bool ok() const { return succeeded; }
    explicit operator bool() const { return succeeded; }

    // Only on success.
    T& value() & {
        assert(succeeded);
        return storage.value;
    }
    T const& value() const& {
        assert(succeeded);
        return storage.value;
    }
    T&& value() && {
        assert(succeeded);
        return std::move(storage.value);
    }
    T* operator->() { return &value(); }
    T const* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    T const& operator*() const& { return value(); }

    // Only on failure.
    E& error() & {
        assert(!succeeded);
        return storage.failure;
    }
    E const& error() const& {
        assert(!succeeded);
        return storage.failure;
    }
    E&& error() && {
        assert(!succeeded);
        return std::move(storage.failure);
    }

private:
    void destroy() {
        if (succeeded) storage.value.~T();
        else storage.failure.~E();
    }

    union slot {
        slot() {}
        ~slot() {}
        T value;
        E failure;
    };

    bool succeeded;
    slot storage;
};
