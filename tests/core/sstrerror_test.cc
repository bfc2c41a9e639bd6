#include "core/sstrerror.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/oracle.h"

namespace {

// Python's os.strerror asks the same C library, so the messages must agree.
TEST(sstrerror, matches_the_c_library_messages) {
    std::string script = "import os, sys\nfor e in sys.argv[1:]: print(os.strerror(int(e)))\n";
    std::vector<std::string> errors = {"0", "1", "2", "13", "17", "28", "110", "9999", "-5"};
    std::string expected = test_support::run_python(script, {}, errors);
    std::string ours;
    for (std::string const& e : errors) ours += sstrerror(std::stoi(e)) + "\n";
    EXPECT_EQ(ours, expected);
}

}  // namespace
