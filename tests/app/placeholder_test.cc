/*
 * Holds a single test that succeeds without touching application code.
 */
#include <gtest/gtest.h>
TEST(app, placeholder) { SUCCEED(); }
