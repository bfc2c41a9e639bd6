#include "core/spin_lock.h"

#include <sched.h>

void spin_wait_hint() {
#if defined(__aarch64__)
    asm volatile("wfe" ::: "memory");
#elif defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Waits 2, 3, 5, 9 and 17 hints on the first passes, then yields the
// processor on every pass.
void spin_lock::lock() {
    if (try_lock()) return;
    int backoff = 1;
    do {
        if (backoff > 16) {
            sched_yield();
        } else {
            for (int i = 0; i <= backoff; ++i) spin_wait_hint();
            backoff *= 2;
        }
    } while (!try_lock());
}
