#include <gtest/gtest.h>
#include "tests/support/oracle.h"
TEST(support, python_runs) { EXPECT_EQ(test_support::run_python("import sys; sys.stdout.write(sys.stdin.read()[::-1])", "abc"), "cba"); }
