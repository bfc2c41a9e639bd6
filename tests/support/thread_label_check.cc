// Keeps the "threads" label honest. Only tests whose suite name ends in
// "threads" or "Threads" carry that label, and the ThreadSanitizer run runs only those; a
// test that starts a thread under any other name would never be checked for
// races. Every test program of the plain build links this file: it counts the
// threads each test starts and makes the program fail, naming the test, when
// an unlabelled one started any.
//
// The sanitizers intercept pthread_create themselves, so the count is taken in
// the plain build only, which runs every test.

#include "core/sanitizers.h"

#if !defined(CORVANE_ADDRESS_SANITIZER) && !defined(CORVANE_THREAD_SANITIZER)

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::atomic<bool> counting{false};
std::atomic<int> threads_started{0};

using pthread_create_function = int (*)(pthread_t*, pthread_attr_t const*, void* (*)(void*), void*);

bool is_labelled_threaded(testing::TestInfo const& test) {
    // Plain suites end in the marker; typed and parameterised ones add "/...".
    std::string const suite = test.test_suite_name();
    for (std::string const marker : {"threads", "Threads"})
        if (suite.ends_with(marker) || suite.find(marker + "/") != std::string::npos)
            return true;
    return false;
}

class thread_label_listener : public testing::EmptyTestEventListener {
public:
    void OnTestStart(testing::TestInfo const&) override {
        threads_started = 0;
        counting = true;
    }

    void OnTestEnd(testing::TestInfo const& test) override {
        counting = false;
        if (threads_started > 0 && !is_labelled_threaded(test))
            offenders_.push_back(std::string(test.test_suite_name()) + "." + test.name());
    }

    void OnTestProgramEnd(testing::UnitTest const&) override {
        if (offenders_.empty())
            return;
        for (auto const& name : offenders_)
            std::fprintf(stderr,
                         "%s starts threads but its suite name does not end in \"threads\" or \"Threads\", so the "
                         "ThreadSanitizer run leaves it out: rename the suite.\n",
                         name.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }

private:
    std::vector<std::string> offenders_;
};

[[maybe_unused]] bool const registered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new thread_label_listener);
    return true;
}();

}  // namespace

extern "C" int pthread_create(pthread_t* thread, pthread_attr_t const* attributes, void* (*start)(void*),
                              void* argument) {
    static auto const next = reinterpret_cast<pthread_create_function>(dlsym(RTLD_NEXT, "pthread_create"));
    if (counting)
        ++threads_started;
    return next(thread, attributes, start, argument);
}

#endif
