#pragma once
// Configurations as git lists them with --includes, for comparing whole
// loads with git's.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/zgit/files/git_fixture.h"
#include "zgit/config/config.h"

namespace zgit_test {

struct scoped_value {
    std::string value;
    std::string scope;
};

struct git_assignment {
    std::string key;
    scoped_value value;
};

using config_listing = std::map<std::string, scoped_value>;

// Every assignment git reads in `repo`, in order; nothing when git refuses
// the configuration.
inline std::optional<std::vector<git_assignment>> git_assignments(git_fixture const& f, std::string const& repo) {
    auto const out = f.git(repo, {"config", "--list", "--show-scope", "--includes", "-z"});
    if (out.exit_status != 0) return std::nullopt;
    std::vector<std::string> const fields = nul_fields(out.out);
    std::vector<git_assignment> assignments;
    for (size_t i = 0; i + 1 < fields.size(); i += 2) {
        std::string const& entry = fields[i + 1];
        size_t const newline = entry.find('\n');
        assignments.push_back(
            {entry.substr(0, newline), {newline == std::string::npos ? "true" : entry.substr(newline + 1), fields[i]}});
    }
    return assignments;
}

// The last value and scope of every key among the first `count` assignments.
inline config_listing last_values(std::vector<git_assignment> const& assignments, size_t count = SIZE_MAX) {
    config_listing listing;
    for (size_t i = 0; i < assignments.size() && i < count; ++i) listing[assignments[i].key] = assignments[i].value;
    return listing;
}

// The last value and scope of every key, as git lists them.
inline std::optional<config_listing> git_listing(git_fixture const& f, std::string const& repo) {
    auto const assignments = git_assignments(f, repo);
    if (!assignments) return std::nullopt;
    return last_values(*assignments);
}

inline char const* scope_of(int32_t level) {
    switch (level) {
    case zgit::config_level_system: return "system";
    case zgit::config_level_xdg:
    case zgit::config_level_global: return "global";  // git shows the XDG file as global too
    case zgit::config_level_local: return "local";
    default: return "?";
    }
}

inline void expect_same_listing(config_listing const& expected, zgit::config const& ours, std::string const& label) {
    config_listing got;
    for (auto const& e : ours.entries()) got[e.first] = {e.second.value, scope_of(e.second.level)};
    for (auto const& [key, value] : expected) {
        auto const it = got.find(key);
        if (it == got.end()) {
            ADD_FAILURE() << label << ": missing " << key;
            continue;
        }
        EXPECT_EQ(it->second.value, value.value) << label << " " << key;
        EXPECT_EQ(it->second.scope, value.scope) << label << " " << key;
    }
    for (auto const& [key, value] : got) EXPECT_TRUE(expected.count(key)) << label << ": extra " << key;
}

}  // namespace zgit_test
