#pragma once
// ref_counted: an intrusive atomic reference count for objects shared between
// owners and threads. SP<T> owns one strong reference; weak_ref<T> refers to
// an object without keeping it alive, through a weak block that the object
// makes the first time one is asked for.
//
// A new object starts with count 0; the first SP raises it to 1, and the one
// who takes it from 1 back to 0 calls destroy(). Weak handles resolve only
// while the count is above zero, so an object that is being torn down, or
// whose last reference is being dropped on another thread, is never revived.

#include <atomic>
#include <cstddef>
#include <utility>

class ref_counted;

// Shared by an object and its weak handles; freed by whoever drops `count`
// to zero, so it outlives the object while handles remain.
struct weak_block {
    // The object while its destructor has not run; null afterwards.
    std::atomic<ref_counted*> object;
    // References on the block: one held by the object, one per weak handle.
    std::atomic<int> count;
    // Resolves in flight; the object's destructor waits for them to leave
    // before its memory can go.
    std::atomic<int> resolving;

    // Adds a reference on the block.
    void retain() { count.fetch_add(1, std::memory_order_relaxed); }
    // Drops a reference; the last one frees the block.
    void release();
};

class ref_counted {
public:
    ref_counted() = default;
    ref_counted(ref_counted const&) = delete;
    ref_counted& operator=(ref_counted const&) = delete;

    // Called once, by whoever drops the count to zero. The default deletes the
    // object; a class may override it to tear down first.
    virtual void destroy();
    // Clears the weak block's object (after waiting for resolves in flight)
    // and drops the object's reference on the block.
    virtual ~ref_counted();

    // References added by hand; SP does the same.
    void retain() const { count.fetch_add(1, std::memory_order_relaxed); }
    void release() const;
    // Adds a reference only while the count is above zero.
    bool try_retain() const;

    // The block of this object, made on first use; the object owns it, so a
    // caller that keeps it adds its own reference.
    ::weak_block* weak_block() const;

    int reference_count() const { return count.load(std::memory_order_relaxed); }

private:
    mutable std::atomic<int> count{0};
    mutable std::atomic<::weak_block*> weak{nullptr};
};

// One strong reference to a T, or null.
template <class T>
class SP {
public:
    SP() = default;
    SP(std::nullptr_t) {}
    SP(T* object) : pointer(object) {
        if (pointer) counted(pointer)->retain();
    }
    SP(SP const& other) : SP(other.pointer) {}
    SP(SP&& other) noexcept : pointer(std::exchange(other.pointer, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    SP(SP<U> const& other) : SP(other.get()) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    SP(SP<U>&& other) noexcept : pointer(other.detach()) {}
    ~SP() { reset(); }

    SP& operator=(SP const& other) {
        // Take the new reference before dropping the old, so that assigning
        // an SP to itself (or to another holder of the same object) is safe.
        if (other.pointer) counted(other.pointer)->retain();
        T* old = std::exchange(pointer, other.pointer);
        if (old) counted(old)->release();
        return *this;
    }
    SP& operator=(SP&& other) noexcept {
        if (this != &other) {
            T* old = std::exchange(pointer, std::exchange(other.pointer, nullptr));
            if (old) counted(old)->release();
        }
        return *this;
    }

    void reset() {
        if (T* old = std::exchange(pointer, nullptr)) counted(old)->release();
    }

    // Takes over a reference the caller already holds.
    static SP adopt(T* object) {
        SP result;
        result.pointer = object;
        return result;
    }
    // Gives up the reference without releasing it; the caller now owns it.
    T* detach() { return std::exchange(pointer, nullptr); }

    T* get() const { return pointer; }
    T* operator->() const { return pointer; }
    T& operator*() const { return *pointer; }
    explicit operator bool() const { return pointer != nullptr; }

    friend bool operator==(SP const& a, SP const& b) { return a.pointer == b.pointer; }
    friend bool operator==(SP const& a, std::nullptr_t) { return a.pointer == nullptr; }
    // Compares without wrapping the raw pointer, which would count it.
    friend bool operator==(SP const& a, T const* b) { return a.pointer == b; }

private:
    static ref_counted const* counted(T* object) { return object; }

    T* pointer = nullptr;
};

// A handle that finds its object gone once the object has been destroyed.
template <class T>
class weak_ref {
public:
    weak_ref() = default;
    explicit weak_ref(T* object) {
        if (object) {
            block = static_cast<ref_counted const*>(object)->weak_block();
            block->retain();
        }
    }
    explicit weak_ref(SP<T> const& object) : weak_ref(object.get()) {}
    weak_ref(weak_ref const& other) : block(other.block) {
        if (block) block->retain();
    }
    weak_ref(weak_ref&& other) noexcept : block(std::exchange(other.block, nullptr)) {}
    weak_ref& operator=(weak_ref other) noexcept {
        std::swap(block, other.block);
        return *this;
    }
    ~weak_ref() {
        if (block) block->release();
    }

    // A strong reference to the object while it lives and nobody has dropped
    // its last reference; null otherwise.
    SP<T> resolve() const;

    explicit operator bool() const { return block != nullptr; }

private:
    ::weak_block* block = nullptr;
};

// The object is read and its count raised while `resolving` tells its
// destructor to wait, so the object's memory stays valid for the attempt.
template <class T>
SP<T> weak_ref<T>::resolve() const {
    if (!block) return nullptr;
    block->resolving.fetch_add(1, std::memory_order_seq_cst);
    ref_counted* object = block->object.load(std::memory_order_seq_cst);
    bool const alive = object && object->try_retain();
    block->resolving.fetch_sub(1, std::memory_order_release);
    return alive ? SP<T>::adopt(static_cast<T*>(object)) : nullptr;
}
