/*
 * Checks thread creation, joining, detaching, naming and failure against what Linux reports
 * through /proc and pthreads. A thread function fills a thread_report on the test's stack, and the
 * test reads it only after join_thread or a wait on the report's semaphore has returned. Failed
 * creation is provoked in a child process, since the memory cap would otherwise stay on the test
 * program.
 */
#include "core/thread.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/semaphore.h"
#include "tests/core/child_processes.h"

namespace {

// What the kernel reports about the calling thread.
std::string kernel_thread_name() {
    std::ifstream comm("/proc/thread-self/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

int kernel_thread_id() {
    char link[64] = {};
    // readlink adds no terminator, so the last byte of the zeroed buffer is kept out of the size
    // to end the string.
    if (readlink("/proc/thread-self", link, sizeof link - 1) <= 0) return -1;
    std::string text = link;  // "<pid>/task/<tid>"
    return std::atoi(text.substr(text.rfind('/') + 1).c_str());
}

// The defaults make a report that no thread filled fail: main_thread is true, and id and kernel_id
// differ.
struct thread_report {
    bool main_thread = true;
    int id = -1;
    int kernel_id = -2;
    std::string name;
    size_t stack_size = 0;
    semaphore done{0};
};

void* report_on_thread(void* argument) {
    auto* report = static_cast<thread_report*>(argument);
    report->main_thread = is_main_thread();
    report->id = current_thread_id();
    report->kernel_id = kernel_thread_id();
    set_current_thread_name("corvane_worker_thread");
    report->name = kernel_thread_name();
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        pthread_attr_getstacksize(&attributes, &report->stack_size);
        pthread_attr_destroy(&attributes);
    }
    // Signalled after the last write, because the detached test reads the report as soon as wait
    // returns.
    report->done.signal();
    return nullptr;
}

TEST(thread_threads, a_created_thread_runs_with_its_own_identity_name_and_stack) {
    thread_report report;
    thread_handle thread = create_thread(report_on_thread, &report);
    ASSERT_NE(thread, 0u);
    EXPECT_TRUE(join_thread(thread));
    EXPECT_FALSE(report.main_thread);
    EXPECT_EQ(report.id, report.kernel_id);
    EXPECT_NE(report.id, current_thread_id());
    EXPECT_EQ(report.name, "corvane_worker_");  // the kernel keeps 15 characters
    // glibc may hand out a larger cached stack from an earlier thread.
    EXPECT_GE(report.stack_size, 2u * 1024 * 1024);
}

TEST(thread, the_test_program_runs_tests_on_the_main_thread) {
    EXPECT_TRUE(is_main_thread());
    EXPECT_EQ(current_thread_id(), kernel_thread_id());
    // On Linux the first thread's id equals the process id.
    EXPECT_EQ(current_thread_id(), getpid());
}

TEST(thread_threads, a_detached_thread_runs_to_its_end) {
    thread_report report;
    thread_handle thread = create_thread(report_on_thread, &report);
    ASSERT_NE(thread, 0u);
    EXPECT_TRUE(detach_thread(thread));
    report.done.wait();
    EXPECT_FALSE(report.main_thread);
}

std::atomic<int> started_threads{0};

void* count_start(void*) {
    started_threads.fetch_add(1);
    return nullptr;
}

// With the address space capped at what the process already uses, no 2 MiB
// stack can be mapped: the failure comes back as handle 0 and nothing starts.
void create_thread_without_memory() {
    if (!child_processes::cap_address_space_to_current_use()) std::_Exit(3);
    thread_handle thread = create_thread(count_start, nullptr);
    // Gives a thread that started against expectation time to raise the counter before it is read.
    sleep_in_ms(20);
    std::_Exit(thread == 0 && started_threads.load() == 0 ? 0 : 1);
}

TEST(thread, a_thread_that_cannot_be_created_is_reported_as_zero) {
    // The threadsafe style runs the test binary anew for the child, so the cap is set in a fresh
    // process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(create_thread_without_memory(), testing::ExitedWithCode(0), "");
}

}  // namespace
