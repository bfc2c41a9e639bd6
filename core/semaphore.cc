#include "core/semaphore.h"

#include <cerrno>
#include <ctime>

#include "core/clock.h"
#include "core/sanitizers.h"

#if defined(CORVANE_THREAD_SANITIZER)
#include <sanitizer/tsan_interface.h>
#endif

semaphore::semaphore(unsigned int count) { sem_init(&handle, 0, count); }

semaphore::~semaphore() { sem_destroy(&handle); }

void semaphore::wait() {
    while (sem_wait(&handle) != 0 && errno == EINTR) {
    }
}

bool semaphore::try_wait() {
    int result;
    while ((result = sem_trywait(&handle)) != 0 && errno == EINTR) {
    }
    return result == 0;
}

bool semaphore::timed_wait(unsigned int ms) {
    timespec now;
    if (time_now(&now) != 0) return false;
    timespec const deadline = timespec_after_milliseconds(now, ms);
    int result;
    while ((result = sem_clockwait(&handle, CLOCK_MONOTONIC, &deadline)) != 0 && errno == EINTR) {
    }
#if defined(CORVANE_THREAD_SANITIZER)
    // The thread sanitizer knows sem_post and sem_wait but not sem_clockwait;
    // tell it that taking a unit orders us after the signal that gave it.
    if (result == 0) __tsan_acquire(&handle);
#endif
    return result == 0;
}

void semaphore::signal() { sem_post(&handle); }
