#pragma once
// The name the kernel holds for the calling thread, as set_current_thread_name
// gave it.

#include <fstream>
#include <string>

inline std::string current_thread_name() {
    std::ifstream comm("/proc/thread-self/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}
