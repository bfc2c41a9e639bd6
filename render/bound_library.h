#pragma once
// The desktop libraries (GTK, GDK, GIO, Cairo, Pango, PangoCairo, FreeType)
// are opened by file name at run time instead of being linked, so that the
// program starts, and says what is missing, on systems without them. A
// bound_library is opened on its first symbol request, under its first file
// name and then its second, and is tried once; a bound_function is one typed
// slot, filled while the program loads (on a thread of its own, see
// core/load_time_work.h) and only read afterwards: a slot read while still
// empty waits for that binding to end.
//
// Test hook: the environment variable CORVANE_LIBRARY_FILES, read once,
// replaces file names before they are opened. Its entries are "name=file"
// separated by ";": "libgtk-3.so=/missing;libgtk-3.so.0=/missing" leaves GTK
// unopenable. Nothing but tests sets it.

#include <atomic>
#include <mutex>

#include "core/load_time_work.h"

class bound_library {
public:
    bound_library(char const* first_name, char const* second_name)
        : first_name(first_name), second_name(second_name) {}
    bound_library(bound_library const&) = delete;
    bound_library& operator=(bound_library const&) = delete;

    // The address of `name`, or null. `*open_failed` is set true on the one
    // request that tried to open the library and could not; otherwise it is
    // left alone.
    void* find(char const* name, bool* open_failed);
private:
    char const* first_name;
    char const* second_name;
    std::once_flag opened;
    void* handle = nullptr;
};

// dlopen (lazy binding) of a library file name, or of its replacement under
// CORVANE_LIBRARY_FILES; null when it does not open.
void* open_library_file(char const* name);

// One lookup as the binding tables make it. A library that opens under
// neither name writes `library_message` (when not null) once; a required
// function that is not found writes `symbol_format` (one "%s" for the name;
// null writes nothing) and adds one to `*failures` (when not null). An
// optional function that is missing is silent.
void* lookup_bound_symbol(bound_library& library, char const* name, bool optional, char const* library_message,
                          char const* symbol_format, std::atomic<int>* failures);

// A typed slot for one C function. Callers of an optional function test it
// with operator bool first.
template <class F>
class bound_function;

template <class R, class... A>
class bound_function<R(A...)> {
public:
    void bind(void* address) { slot.store(reinterpret_cast<R (*)(A...)>(address), std::memory_order_release); }
    R (*get() const)(A...) {
        if (R (*bound)(A...) = slot.load(std::memory_order_acquire)) return bound;
        wait_for_load_time_work();
        return slot.load(std::memory_order_acquire);
    }
    explicit operator bool() const { return get() != nullptr; }
    R operator()(A... args) const { return get()(args...); }

private:
    std::atomic<R (*)(A...)> slot{nullptr};
};

// Functions with a variable argument list (dialog constructors).
template <class R, class... A>
class bound_function<R(A..., ...)> {
public:
    void bind(void* address) { slot.store(reinterpret_cast<R (*)(A..., ...)>(address), std::memory_order_release); }
    R (*get() const)(A..., ...) {
        if (R (*bound)(A..., ...) = slot.load(std::memory_order_acquire)) return bound;
        wait_for_load_time_work();
        return slot.load(std::memory_order_acquire);
    }
    explicit operator bool() const { return get() != nullptr; }
    template <class... V>
    R operator()(A... args, V... more) const {
        return get()(args..., more...);
    }

private:
    std::atomic<R (*)(A..., ...)> slot{nullptr};
};
