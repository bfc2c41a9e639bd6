#pragma once
// What the find-in-files benchmarks share: the linux-source tree they search
// (unpacked once per build folder by bench/catalogue/unpack_linux_tree.sh,
// with the core and the task pool set up), their clocks and the timing of
// main-thread turns.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include "core/init_core.h"
#include "core/path_functions.h"
#include "core/task_pool.h"

namespace search_bench {

using clock_type = std::chrono::steady_clock;

inline double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

// What the calling thread itself has run: the part of a main-thread item's
// time that other threads' turns on its core do not stretch.
inline double thread_cpu_seconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The longest main-thread turn seen: its wall time, which other threads'
// turns on its core stretch, and the thread's own time in it.
struct longest_turn {
    double wall = 0;
    double own = 0;
};

// Runs `call` on the calling thread, keeping the longest turn in `longest`.
template <class Call>
void time_turn(longest_turn* longest, Call call) {
    clock_type::time_point const begin = clock_type::now();
    double const own_begin = thread_cpu_seconds();
    call();
    longest->own = std::max(longest->own, thread_cpu_seconds() - own_begin);
    longest->wall = std::max(longest->wall, seconds_since(begin));
}

// The tree's folder; empty when it could not be unpacked.
inline std::string const& linux_root() {
    static std::string const root = [] {
        init_core();
        std::string error;
        if (!global_task_pool() && !init_task_pool(&error)) return std::string();
        std::string const data = branch_path(substring(this_executable_path())).str() + "/../bench-data";
        std::string const command =
            std::string(CORVANE_SOURCE_DIR) + "/bench/catalogue/unpack_linux_tree.sh '" + data + "' >&2";
        if (std::system(command.c_str()) != 0) return std::string();
        return data + "/linux";
    }();
    return root;
}

}  // namespace search_bench
