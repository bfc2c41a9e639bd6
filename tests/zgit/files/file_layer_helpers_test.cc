/*
 * Tests three small helpers through tables of inputs and expected results: the lookup of git's
 * global configuration folder, the mapping from a file mode to a kind, and the size limit check
 * with its messages. The folder cases change the process environment, so each runs under guards
 * that put the old values back before the next case.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "zgit/files/file_stat.h"
#include "zgit/files/global_git_config_dir.h"
#include "zgit/files/size_limit.h"

namespace {

using zgit::size_limit;

// Sets or clears a variable for the test's duration.
class scoped_env {
public:
    // A value of nullopt unsets the variable, which differs from setting it to an empty string.
    // Only the pointer to the name is kept, so the name must outlive the guard; string literals
    // do.
    scoped_env(char const* name, std::optional<std::string> value) : name(name) {
        // Copied into a string before the change, because setenv or unsetenv may invalidate the
        // pointer getenv returned.
        if (char const* old = std::getenv(name)) saved = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~scoped_env() {
        if (saved) setenv(name, saved->c_str(), 1);
        else unsetenv(name);
    }

private:
    char const* name;
    std::optional<std::string> saved;
};

TEST(global_git_config_dir, xdg_then_home_then_nothing) {
    struct env_case {
        std::optional<std::string> xdg, home;
        std::string expected;
    };
    // An empty XDG_CONFIG_HOME counts as unset and falls back to HOME, one trailing slash is not
    // doubled, and with neither usable the result is empty.
    env_case const cases[] = {
        {"/x/", "/home/u", "/x/git"},
        {"/x", std::nullopt, "/x/git"},
        {"", "/home/u", "/home/u/.config/git"},
        {std::nullopt, "/home/u/", "/home/u/.config/git"},
        {std::nullopt, "", ""},
    };
    for (env_case const& c : cases) {
        scoped_env xdg("XDG_CONFIG_HOME", c.xdg);
        scoped_env home("HOME", c.home);
        EXPECT_EQ(zgit::global_git_config_dir(), c.expected);
    }
}

TEST(file_kind_from_mode, compares_all_sixteen_bits) {
    EXPECT_EQ(zgit::file_kind_from_mode(0100755), zgit::kind_executable);
    EXPECT_EQ(zgit::file_kind_from_mode(0120000), zgit::kind_symlink);
    EXPECT_EQ(zgit::file_kind_from_mode(0160000), zgit::kind_gitlink);
    // 0100744 has an execute bit and 0120001 has the symlink type, yet both give 0: one differing
    // bit is enough to miss.
    for (uint16_t mode : {0100644, 0100744, 040000, 0120001, 0}) EXPECT_EQ(zgit::file_kind_from_mode(mode), 0u);
}

TEST(check_size_limit, limits_pass_their_own_size) {
    struct limit_case {
        size_limit limit;
        uint64_t size;
        char const* message;  // null: passes
    };
    // Most limits appear as a pair, the largest size that passes and that size plus one. The
    // automatic diff limit has a third case: 0x1000001 gets its own message, but 0x3FF00001 also
    // exceeds the plain diff limit, and that message wins.
    limit_case const cases[] = {
        {size_limit::no_limit, ~0ull, nullptr},
        {size_limit::object_limit, 0x800000000ull, nullptr},
        {size_limit::object_limit, 0x800000001ull, "Object size limit exceeded"},
        {size_limit::small_object_limit, 0x40000000ull, nullptr},
        {size_limit::small_object_limit, 0x40000001ull, "Object size limit exceeded"},
        {size_limit::diff_limit, 0x3FF00000ull, nullptr},
        {size_limit::diff_limit, 0x3FF00001ull, "Diff size limit exceeded"},
        {size_limit::automatic_diff_limit, 0x1000000ull, nullptr},
        {size_limit::automatic_diff_limit, 0x1000001ull, "Automatic diff size limit exceeded"},
        {size_limit::automatic_diff_limit, 0x3FF00001ull, "Diff size limit exceeded"},
        {size_limit::structure_limit, 0x4000000ull, nullptr},
        {size_limit::structure_limit, 0x4000001ull, "Object size limit exceeded"},
        {size_limit::index_limit, 0x10000000ull, nullptr},
        {size_limit::index_limit, 0x10000001ull, "File size limit exceeded"},
        {size_limit::refs_limit, 0x10000000ull, nullptr},
        {size_limit::refs_limit, 0x10000001ull, "File size limit exceeded"},
        {size_limit::config_limit, 0x1000000ull, nullptr},
        {size_limit::config_limit, 0x1000001ull, "File size limit exceeded"},
        {size_limit::loose_ref_limit, 0x10000ull, nullptr},
        {size_limit::loose_ref_limit, 0x10001ull, "File size limit exceeded"},
    };
    for (limit_case const& c : cases) {
        // Starts at null for each case, so a message left by an earlier one cannot satisfy the
        // comparison.
        char const* message = nullptr;
        EXPECT_EQ(zgit::check_size_limit(c.size, c.limit, &message), c.message == nullptr) << c.size;
        if (c.message) {
            EXPECT_STREQ(message, c.message);
            EXPECT_TRUE(zgit::is_size_limit_error(message));
        }
    }
    EXPECT_FALSE(zgit::is_size_limit_error("Unable to find object"));
}

}  // namespace
