// Checks of the differential-test helpers themselves.
#include <gtest/gtest.h>

#include "tests/support/oracle.h"

TEST(test_support, python_reads_input_and_answers) {
    EXPECT_EQ(test_support::run_python("import sys; sys.stdout.write(sys.stdin.read()[::-1])", "abc"), "cba");
}

// A child that echoes as it reads fills its output pipe before it has read
// all its input; neither side may stall.
TEST(test_support, child_answering_while_reading_does_not_deadlock) {
    std::string const big(4 << 20, 'x');
    std::string const echoed = test_support::run_python(
        "import sys\n"
        "while True:\n"
        "    b = sys.stdin.buffer.read1(65536)\n"
        "    if not b: break\n"
        "    sys.stdout.buffer.write(b); sys.stdout.buffer.flush()\n",
        big);
    EXPECT_EQ(echoed, big);
}
