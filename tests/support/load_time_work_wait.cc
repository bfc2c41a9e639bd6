// Every test program's tests start once the work the program does while it
// loads (core/load_time_work.h) has finished: a test counting its process's
// descriptors or threads would otherwise see that work's, and one that forks
// could copy a library half opened.

#include <gtest/gtest.h>

// Weak, so that a program linking no load-time work needs none of it.
void wait_for_load_time_work() __attribute__((weak));

namespace {

class load_time_work_finished : public testing::Environment {
public:
    void SetUp() override {
        if (wait_for_load_time_work) wait_for_load_time_work();
    }
};

testing::Environment* const registered = testing::AddGlobalTestEnvironment(new load_time_work_finished);

}  // namespace
