// Every test program's tests start once the work the program does while it
// loads (core/load_time_work.h) has finished and its threads are gone: a
// test counting its process's descriptors or threads would otherwise see
// that work's, and one that forks could copy a library half opened (or, under
// the thread sanitizer, fork while the finished work's thread still exits).

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

// Weak, so that a program linking no load-time work needs none of it.
void wait_for_load_time_work() __attribute__((weak));

namespace {

// The work's threads are detached: finished work may still be leaving its
// thread, which keeps its name until it has gone.
bool load_time_thread_left() {
    std::error_code error;
    for (auto const& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::string name;
        std::ifstream(task.path() / "comm") >> name;
        if (name == "load_time_work") return true;
    }
    return false;
}

class load_time_work_finished : public testing::Environment {
public:
    void SetUp() override {
        if (!wait_for_load_time_work) return;
        wait_for_load_time_work();
        auto const give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (load_time_thread_left() && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

testing::Environment* const registered = testing::AddGlobalTestEnvironment(new load_time_work_finished);

}  // namespace
