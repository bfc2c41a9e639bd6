#pragma once
// read_write_lock: many readers or one writer, writers preferred: once a
// writer asks, new readers wait until it has been in and out.

#include <pthread.h>

#include <cstdint>

#include "core/mutex.h"

class read_write_lock {
public:
    read_write_lock();
    ~read_write_lock();
    read_write_lock(read_write_lock const&) = delete;
    read_write_lock& operator=(read_write_lock const&) = delete;

    void lock_read();
    void unlock_read();
    void lock_write();
    void unlock_write();
    // Leaves the read lock and takes the write lock; another writer may get
    // in between, so read again whatever was looked at under the read lock.
    void upgrade();
    void downgrade();

private:
    static constexpr uint8_t readers_inside = 1;
    static constexpr uint8_t writer_inside = 2;  // or waiting for the readers to leave

    mutex guard;
    pthread_cond_t readers_done;
    pthread_cond_t writer_done;
    uint8_t flags = 0;
    int32_t readers = 0;
};

class read_lock_guard {
public:
    explicit read_lock_guard(read_write_lock* l) : lock(l) { lock->lock_read(); }
    ~read_lock_guard() { lock->unlock_read(); }
    read_lock_guard(read_lock_guard const&) = delete;
    read_lock_guard& operator=(read_lock_guard const&) = delete;

private:
    read_write_lock* lock;
};

class write_lock_guard {
public:
    explicit write_lock_guard(read_write_lock* l) : lock(l) { lock->lock_write(); }
    ~write_lock_guard() { lock->unlock_write(); }
    write_lock_guard(write_lock_guard const&) = delete;
    write_lock_guard& operator=(write_lock_guard const&) = delete;

private:
    read_write_lock* lock;
};

// Made over a read lock the caller holds: writes for its scope, then reads
// again.
class upgrade_lock_guard {
public:
    explicit upgrade_lock_guard(read_write_lock* l) : lock(l) { lock->upgrade(); }
    ~upgrade_lock_guard() { lock->downgrade(); }
    upgrade_lock_guard(upgrade_lock_guard const&) = delete;
    upgrade_lock_guard& operator=(upgrade_lock_guard const&) = delete;

private:
    read_write_lock* lock;
};
