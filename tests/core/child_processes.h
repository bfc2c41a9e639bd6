#pragma once
// Helpers for tests that start child processes.

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace child_processes {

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

// A fresh folder under /tmp, removed with everything in it at the end of scope.
class temporary_folder {
public:
    temporary_folder() {
        char pattern[] = "/tmp/corvane-test-XXXXXX";
        if (mkdtemp(pattern)) path = pattern;
    }
    ~temporary_folder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    temporary_folder(temporary_folder const&) = delete;
    temporary_folder& operator=(temporary_folder const&) = delete;

    std::string path;
};

}  // namespace child_processes
