#pragma once
// A user account made for one test program, for tests that need another
// owner than the one running them (which needs root and useradd).

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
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

// Runs `work` as a user who owns `folder` and `file` and whom their modes
// bind: the test's own user unless it is root (whom no mode stops), else a
// user made for it and removed after. What `work` answered (-1 when the
// user could not take the files or its account stays behind), or nothing
// when no such user could be made.
std::optional<int> run_as_bound_owner(std::string const& folder, std::string const& file,
                                      std::function<int()> const& work);

}  // namespace test_support
