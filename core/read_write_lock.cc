/*
 * Builds the lock from one mutex, two condition variables and a flag byte, all state being changed
 * under the mutex. A writer first claims writer_inside, which holds back new readers, then waits
 * for the present ones to leave.
 */
#include "core/read_write_lock.h"

read_write_lock::read_write_lock() {
    pthread_cond_init(&readers_done, nullptr);
    pthread_cond_init(&writer_done, nullptr);
}

read_write_lock::~read_write_lock() {
    pthread_cond_destroy(&writer_done);
    pthread_cond_destroy(&readers_done);
}

void read_write_lock::lock_read() {
    lock_guard hold(&guard);
    while (flags & writer_inside) pthread_cond_wait(&writer_done, guard.native_handle());
    flags |= readers_inside;
    ++readers;
}

void read_write_lock::unlock_read() {
    lock_guard hold(&guard);
    if (--readers == 0) {
        flags &= ~readers_inside;
        // Only the writer that holds the claim waits on readers_done, so one signal is enough.
        if (flags & writer_inside) pthread_cond_signal(&readers_done);
    }
}

void read_write_lock::lock_write() {
    lock_guard hold(&guard);
    while (flags & writer_inside) pthread_cond_wait(&writer_done, guard.native_handle());
    flags |= writer_inside;
    while (flags & readers_inside) pthread_cond_wait(&readers_done, guard.native_handle());
}

void read_write_lock::unlock_write() {
    {
        lock_guard hold(&guard);
        // Clears just the writer's claim in effect, since no reader is inside while a writer is.
        flags = 0;
    }
    // Readers and writers both wait on writer_done, so all are woken and test the flags again.
    pthread_cond_broadcast(&writer_done);
}

void read_write_lock::upgrade() {
    unlock_read();
    lock_write();
}

void read_write_lock::downgrade() {
    unlock_write();
    lock_read();
}
