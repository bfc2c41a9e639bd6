#pragma once
// A user account made for one test program, for tests that need another
// owner than the one running them (which needs root and useradd).

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>

namespace test_support {

struct test_user {
    std::string name;
    uid_t uid = 0;
    gid_t gid = 0;
};

// A new user "<prefix><pid>" with a group of its own and no home folder;
// null when not running as root or the account could not be made.
std::unique_ptr<test_user> make_test_user(std::string const& prefix);
// False when the account is left behind.
bool remove_test_user(test_user const& user);

// In a forked child: takes on the user's identity; false when refused.
bool become(test_user const& user);

// Runs `work` in a forked child that became the user and answers what it
// answered (0 to 254), or -1 when the child could not become the user or died.
int run_as(test_user const& user, std::function<int()> const& work);

}  // namespace test_support
