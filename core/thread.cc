#include "core/thread.h"

#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <type_traits>

static_assert(std::is_same_v<pthread_t, thread_handle>, "thread_handle must hold a pthread_t unchanged");

namespace {

constexpr size_t stack_size = 2 * 1024 * 1024;

}  // namespace

thread_handle create_thread(void* (*entry)(void*), void* arg) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return 0;
    pthread_t thread = 0;
    bool const made = pthread_attr_setstacksize(&attributes, stack_size) == 0 &&
                      pthread_create(&thread, &attributes, entry, arg) == 0;
    pthread_attr_destroy(&attributes);
    return made ? thread : 0;
}

bool detach_thread(thread_handle thread) { return pthread_detach(thread) == 0; }

bool join_thread(thread_handle thread) { return pthread_join(thread, nullptr) == 0; }

void sleep_in_ms(int ms) { usleep(useconds_t(ms) * 1000); }

void set_current_thread_name(char const* name) { prctl(PR_SET_NAME, name, 0, 0, 0); }

int current_thread_id() { return gettid(); }

bool is_main_thread() {
    // The process's first thread has the process id as its thread id. (A flag
    // set by a static initialiser was folded by clang into a constant true on
    // every thread.)
    thread_local bool const main = gettid() == getpid();
    return main;
}
