// The rig's leak suppressions name only the desktop libraries: a leak made by
// our own code still fails a display test's program under the leak checker.

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "core/sanitizers.h"
#include "tests/support/display_rig.h"

namespace {

#ifdef CORVANE_ADDRESS_SANITIZER
std::string* volatile last_leaked;

[[gnu::noinline]] void leak_a_string() {
    last_leaked = new std::string(200, 'x');
    last_leaked = nullptr;
}
#endif

TEST(display_leak_check, a_leak_of_ours_still_fails_the_program) {
#ifndef CORVANE_ADDRESS_SANITIZER
    GTEST_SKIP() << "only the sanitizer builds check for leaks";
#else
    test_support::display_rig rig;
    if (!rig.error().empty()) GTEST_SKIP() << rig.error();
    rig.apply_to_this_process();
    EXPECT_EXIT(
        {
            for (int i = 0; i < 16; ++i) leak_a_string();
            std::exit(0);
        },
        [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; }, "detected memory leaks");
#endif
}

}  // namespace
