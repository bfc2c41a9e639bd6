/*
 * Makes throwaway accounts with useradd and runs callbacks under their identity in forked
 * children. For root, run_as_bound_owner chains the steps: make the user, hand over both paths,
 * run the work, delete the account. A child passes back just its exit status, so memory changes
 * made by the work are lost.
 */
#include "tests/support/test_user.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "tests/support/oracle.h"

namespace test_support {

namespace {

// Test programs running side by side contend for the account files' lock,
// which makes these commands fail for a moment.
bool run_account_command(std::vector<std::string> const& argv) {
    // Any non-zero exit is retried, so a lasting failure costs about 5 s (50 pauses of 100 ms).
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (run_command(argv).exit_status == 0) return true;
        usleep(100 * 1000);
    }
    return false;
}

}  // namespace

std::unique_ptr<test_user> make_test_user(std::string const& prefix) {
    if (geteuid() != 0 || !have_program("useradd")) return nullptr;
    // At most five digits: pid 1234567 gives 34567.
    std::string const name = prefix + std::to_string(getpid() % 100000);
    if (!run_account_command({"useradd", "--no-create-home", "--user-group", name})) return nullptr;
    passwd const* entry = getpwnam(name.c_str());
    if (!entry) {
        run_account_command({"userdel", name});
        return nullptr;
    }
    return std::make_unique<test_user>(test_user{name, entry->pw_uid, entry->pw_gid});
}

bool remove_test_user(test_user const& user) { return run_account_command({"userdel", user.name}); }

bool become(test_user const& user) {
    // Groups go first, since after setuid the process may no longer change them.
    return setgroups(0, nullptr) == 0 && setgid(user.gid) == 0 && setuid(user.uid) == 0;
}

int run_as(test_user const& user, std::function<int()> const& work) {
    pid_t const pid = fork();
    if (pid < 0) return -1;
    // _exit skips exit handlers and stdio buffers inherited from the parent; 255 marks a refused
    // identity.
    if (pid == 0) _exit(become(user) ? work() : 255);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}

std::optional<int> run_as_bound_owner(std::string const& folder, std::string const& file,
                                      std::function<int()> const& work) {
    if (geteuid() != 0) return work();
    std::unique_ptr<test_user> user = make_test_user("corvown");
    if (!user) return std::nullopt;
    bool const owned =
        chown(folder.c_str(), user->uid, user->gid) == 0 && chown(file.c_str(), user->uid, user->gid) == 0;
    int const outcome = owned ? run_as(*user, work) : -1;
    // The account is removed even when chown failed.
    return remove_test_user(*user) ? outcome : -1;
}

}  // namespace test_support
