#pragma once
// Helpers for tests that start child processes.

#include <dirent.h>
#include <sys/resource.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/temporary_folder.h"

namespace child_processes {

// Caps this process's address space at what it already uses, so no new
// thread stack can be mapped. For child processes that test thread-creation
// failures; returns false when the limit cannot be set.
inline bool cap_address_space_to_current_use() {
    rlimit limit;
    getrlimit(RLIMIT_AS, &limit);
    std::ifstream status("/proc/self/status");
    std::string line;
    long used_kib = 0;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0) used_kib = std::atol(line.c_str() + 7);
    limit.rlim_cur = rlim_t(used_kib + 512) * 1024;
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

// The pids of this process's children, running or not yet reaped.
inline std::vector<int> children() {
    std::vector<int> pids;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return pids;
    while (dirent* task = readdir(tasks)) {
        if (task->d_name[0] == '.') continue;
        std::ifstream list(std::string("/proc/self/task/") + task->d_name + "/children");
        int pid;
        while (list >> pid) pids.push_back(pid);
    }
    closedir(tasks);
    return pids;
}

inline std::string read_file(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using test_support::temporary_folder;

}  // namespace child_processes
