#pragma once
// mutex: a plain (not recursive) POSIX mutex, and lock_guard, which holds one
// for a scope.

#include <pthread.h>

class mutex {
public:
    mutex() { pthread_mutex_init(&handle, nullptr); }
    ~mutex() { pthread_mutex_destroy(&handle); }
    mutex(mutex const&) = delete;
    mutex& operator=(mutex const&) = delete;

    void lock() { pthread_mutex_lock(&handle); }
    void unlock() { pthread_mutex_unlock(&handle); }

    pthread_mutex_t* native_handle() { return &handle; }

private:
    pthread_mutex_t handle;
};

class lock_guard {
public:
    explicit lock_guard(mutex* m) : held(m) { held->lock(); }
    ~lock_guard() { held->unlock(); }
    lock_guard(lock_guard const&) = delete;
    lock_guard& operator=(lock_guard const&) = delete;

    // Lets threads blocked on the mutex take it between two steps of a long
    // loop; the guard holds the mutex again when this returns.
    void uncontest() {
        held->unlock();
        held->lock();
    }

private:
    mutex* held;
};
