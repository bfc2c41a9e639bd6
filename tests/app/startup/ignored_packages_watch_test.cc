// The preferences' "ignored_packages" as the catalogue gets them: cleaned,
// the incompatible bracket package added while installed and kept ignored
// for the run, and the loop guard over quick changes with a clock the test
// sets.

#include "app/startup/ignored_packages_watch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/value.h"
#include "tests/support/json_values.h"
#include "tests/support/log_lines.h"
#include "tests/support/memory_resource_loader.h"

namespace {

using strings = std::vector<std::string>;
using outcome = ignored_packages_watch::outcome;

// Names are matched whole and without regard to case: "USER" goes, "Users" stays. Order and
// duplicates are kept, entries that are not strings are skipped, and a setting that is not a list
// counts as empty.
TEST(ignored_packages, the_default_and_user_packages_and_empty_names_are_dropped) {
    struct clean_case {
        char const* setting;
        strings cleaned;
    };
    for (clean_case const& c : {
             clean_case{R"(["Default", "user", "", "Vintage"])", {"Vintage"}},
             clean_case{R"(["B", "USER", "A", "default", "B"])", {"B", "A", "B"}},
             clean_case{R"(["Defaults", "Users"])", {"Defaults", "Users"}},
             clean_case{R"([1, "Kept", null])", {"Kept"}},
             clean_case{R"("Vintage")", {}},
         }) {
        value const setting = test_support::json(c.setting);
        EXPECT_EQ(cleaned_ignored_packages(&setting), c.cleaned) << c.setting;
    }
    EXPECT_EQ(cleaned_ignored_packages(nullptr), strings{});
}

TEST(ignored_packages, an_unchanged_list_does_nothing_and_a_changed_one_is_applied_and_logged) {
    test_support::memory_resource_loader packages;
    ignored_packages_watch watch({"Vintage"});
    strings wanted;
    value const same = test_support::json(R"(["Vintage", "User"])");
    // The comparison comes after cleaning: "User" is dropped, which leaves the list the watch
    // started with.
    EXPECT_EQ(watch.update(&same, packages, 100, &wanted), outcome::unchanged);
    test_support::log_lines log;
    value const other = test_support::json(R"(["Vintage", "Extra"])");
    EXPECT_EQ(watch.update(&other, packages, 101, &wanted), outcome::apply);
    EXPECT_EQ(wanted, (strings{"Vintage", "Extra"}));
    EXPECT_TRUE(log.has("ignored packages updated to: [Vintage, Extra]"));
    // An applied list becomes the one to compare with, so repeating it does nothing.
    EXPECT_EQ(watch.update(&other, packages, 102, &wanted), outcome::unchanged);
}

TEST(ignored_packages, the_incompatible_bracket_package_stays_ignored_for_the_run) {
    test_support::memory_resource_loader packages;
    // The package counts as installed because this file is found.
    packages.files["Packages/BracketHighlighter/bh_search.py"].bytes = "#";
    ignored_packages_watch watch({});
    strings wanted;
    test_support::log_lines log;
    value const none = test_support::json("[]");
    // The setting is empty like the starting list, yet the added package makes it a change.
    EXPECT_EQ(watch.update(&none, packages, 10, &wanted), outcome::apply);
    EXPECT_EQ(wanted, strings{"BracketHighlighter"});
    EXPECT_EQ(log.containing("ignoring incompatible BracketHighlighter package").size(), 1u);
    // Once ignored its files are out of sight, and it stays ignored.
    packages.files.clear();
    value const other = test_support::json(R"(["A"])");
    EXPECT_EQ(watch.update(&other, packages, 20, &wanted), outcome::apply);
    EXPECT_EQ(wanted, (strings{"A", "BracketHighlighter"}));
    // A version that says it is compatible is left alone.
    test_support::memory_resource_loader updated;
    updated.files["Packages/BracketHighlighter/bh_search.py"].bytes = "#";
    updated.files["Packages/BracketHighlighter/.compat_flag_3067"].bytes = "";
    ignored_packages_watch fresh({});
    // The flag file keeps the package out, so the empty list equals the starting one.
    EXPECT_EQ(fresh.update(&none, updated, 10, &wanted), outcome::unchanged);
}

TEST(ignored_packages, a_list_changing_again_and_again_within_two_seconds_is_held_after_eleven_changes) {
    test_support::memory_resource_loader packages;
    ignored_packages_watch watch({});
    strings wanted;
    // The number makes a list differ from the one before it, so no call can come back as
    // unchanged, and the time between calls is all that varies.
    auto change = [&](int n, double at) {
        value const setting = test_support::json(("[\"P" + std::to_string(n) + "\"]").c_str());
        return watch.update(&setting, packages, at, &wanted);
    };
    double now = 50;
    EXPECT_EQ(change(0, now), outcome::apply);
    // The steps of 1.5 seconds stay under the two-second limit. The first change at 50 does not
    // count as a quick one; the eleven from 51.5 to 66.5 still apply, and the one at 68 is held.
    for (int n = 1; n <= 11; ++n) EXPECT_EQ(change(n, now += 1.5), outcome::apply) << n;
    EXPECT_EQ(change(12, now += 1.5), outcome::loop);
    // The list is filled in even when the change is held, so a caller must go by the outcome and
    // not by `wanted`.
    EXPECT_EQ(wanted, strings{"P12"});
    EXPECT_EQ(change(13, now += 0.1), outcome::loop);
    // A pause resets the count.
    EXPECT_EQ(change(14, now += 2.5), outcome::apply);
    EXPECT_EQ(change(15, now += 1), outcome::apply);
}

}  // namespace
