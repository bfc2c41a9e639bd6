/*
 * Checks the words and button states that describe_update_window makes from the outcome of an
 * update check. A null result stands for a check still running, an error for a failed fetch, and
 * anything else is a manifest read for build 4215. No server or window takes part, so each row
 * depends on its manifest text alone.
 */
#include "app/update/update_window_text.h"

#include <gtest/gtest.h>

#include "tests/support/json_values.h"

namespace {

TEST(update_window_text, each_state_of_the_check_has_its_title_lines_and_buttons) {
    struct row {
        char const* manifest;  // null: still checking; "!": the fetch failed
        char const* title;
        char const* second_line;
        bool download, changelog;
    };
    // Version 2.39 is just below the 2.40 that the last row asks for.
    platform_version const system{true, 2, 39};
    // Download needs a newer build, an https address and a system new enough. The changelog button
    // stays on for the same build and for an incompatible one, but goes off with the http address.
    for (row const& r : {
             row{nullptr, "Checking for Update", "Latest version: checking…", false, false},
             row{"!", "Update Check Failed", "Unable to fetch update url contents", false, false},
             row{R"({"latest_version": 4215, "update_url": "https://x.invalid/"})", "Up to Date", "Latest version: 4215",
                 false, true},
             row{R"({"latest_version": 4216, "update_url": "https://x.invalid/"})", "Update Available",
                 "Latest version: 4216", true, true},
             row{R"({"latest_version": 4216, "update_url": "http://x.invalid/"})", "Update Available",
                 "Latest version: 4216", false, false},
             row{R"({"latest_version": 4216, "update_url": "https://x.invalid/", "minimum_platform_version_linux": "2.40"})",
                 "Update is incompatible with your system. GLIBC 2.40 is required", "Latest version: 4216", false,
                 true},
         }) {
        // The result starts as the failure, so the "!" row uses it as it is and only real
        // manifests replace it.
        update_result checked = basic_error{CURRENT_SOURCE_LOCATION, "Unable to fetch update url contents"};
        if (r.manifest && r.manifest[0] != '!')
            checked = read_update_manifest(test_support::json(r.manifest), "4215", system);
        update_window_text const text = describe_update_window(r.manifest ? &checked : nullptr, 4215);
        EXPECT_EQ(text.title, r.title) << (r.manifest ? r.manifest : "checking");
        EXPECT_EQ(text.first_line, r.manifest && r.manifest[0] == '!' ? "Unable to check for update:"
                                                                        : "Current version: 4215");
        EXPECT_EQ(text.second_line, r.second_line);
        // The caption is the same in every state; only the enabled flag changes.
        EXPECT_EQ(text.primary, "Download");
        EXPECT_EQ(text.primary_enabled, r.download) << r.title;
        EXPECT_EQ(text.changelog_enabled, r.changelog) << r.title;
    }
}

}  // namespace
