#pragma once
// semaphore: an unnamed, process-private POSIX semaphore. Timed waits measure
// against the monotonic clock, so changing the wall clock never stretches or
// cuts them short.

#include <semaphore.h>

class semaphore {
public:
    explicit semaphore(unsigned int count = 0);
    ~semaphore();
    semaphore(semaphore const&) = delete;
    semaphore& operator=(semaphore const&) = delete;

    void wait();
    // True when a unit was taken without waiting.
    bool try_wait();
    // Waits up to `ms` milliseconds; true when a unit was taken, false on
    // time-out or failure. timed_wait(0) takes a unit only if one is there.
    bool timed_wait(unsigned int ms);
    void signal();

private:
    sem_t handle;
};
