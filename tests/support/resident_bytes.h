#pragma once
// The process's resident memory, for benchmarks that report what a
// structure holds.

#include <unistd.h>

#include <fstream>

namespace test_support {

inline long resident_bytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

}  // namespace test_support
