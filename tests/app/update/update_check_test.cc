// The update check's decisions: when the periodic check is due, and what
// an untrusted manifest says, with its damaged forms refused.

#include <gtest/gtest.h>

#include "app/update/update_manifest.h"
#include "app/update/update_schedule.h"
#include "tests/support/json_values.h"

namespace {

TEST(update_schedule, a_check_runs_about_once_a_day) {
    int64_t const now = 1'700'000'000, day = 86400;
    struct {
        int64_t next;
        bool due;
        int64_t next_after;
    } const cases[] = {
        {now + day, false, now + day},          // due tomorrow
        {now, false, now},                      // due this second, not yet past
        {now + 1, false, now + 1},
        {now + day + 1, true, now + day},       // a clock moved back: checked now, next in a day
        {now + 100 * day, true, now + day},
        {now - 1, true, now + day - 1},         // missed by a second
        {now - day / 2, true, now + day + day / 2},  // missed by half a day: it keeps its time of day
        {now - 3 * day, true, now + day},       // caught up in whole days
        {0, true, now + day},                   // never checked: ten steps are not enough
    };
    for (auto const& c : cases) {
        int64_t next = c.next;
        EXPECT_EQ(update_check_due(now, &next), c.due) << c.next - now;
        EXPECT_EQ(next, c.next_after) << c.next - now;
    }
}

TEST(update_manifest, platform_keys_override_and_damaged_manifests_are_refused) {
    platform_version const glibc{true, 2, 36};
    auto read = [&glibc](char const* json) { return read_update_manifest(test_support::json(json), "4215", glibc); };

    auto const full = read(R"({"latest_version": 4216, "update_url": "https://example.org/u",
        "update_host": "a", "update_host_linux": "b", "update_host_linux_x64": "c", "show": false,
        "show_linux_4215": true, "manual_update_linux": true, "minimum_platform_version_linux": "2.28"})");
    ASSERT_TRUE(full.ok());
    EXPECT_EQ(full.value().latest_version, 4216);
    EXPECT_EQ(full.value().update_host, "c");
    EXPECT_TRUE(full.value().show) << "the build's own key has the last word";
    EXPECT_TRUE(full.value().manual_update);
    EXPECT_TRUE(full.value().compatible);

    struct {
        char const* minimum;
        bool compatible;
    } const versions[] = {{"2.28", true}, {"2.36", true}, {"2.37", false}, {"3", false},
                          {"1.99", true}, {"0.5", true},  {"", true},     {"x", true}};
    for (auto const& v : versions) {
        std::string const json = std::string(R"({"latest_version": 4216, "update_url": "https://u",
            "minimum_platform_version_linux_x64": ")") + v.minimum + "\"}";
        auto const info = read(json.c_str());
        ASSERT_TRUE(info.ok()) << v.minimum;
        EXPECT_EQ(info.value().compatible, v.compatible) << v.minimum;
    }
    auto const unknown = read_update_manifest(
        test_support::json(R"({"latest_version": 5000, "update_url": "https://u", "minimum_platform_version_linux": "9.0"})"),
        "4215", platform_version{});
    ASSERT_TRUE(unknown.ok());
    EXPECT_TRUE(unknown.value().compatible) << "an unknown system is not refused";

    for (char const* damaged : {R"({})", R"({"latest_version": 4216})", R"({"update_url": "https://u"})",
                                R"({"latest_version": "4216", "update_url": "https://u"})",
                                R"({"latest_version": 0, "update_url": "https://u"})",
                                R"({"latest_version": 4216, "update_url": 7})", R"([1, 2])", R"("text")"}) {
        auto const refused = read(damaged);
        ASSERT_FALSE(refused.ok()) << damaged;
        EXPECT_EQ(refused.error().message, "Malformed update reference") << damaged;
    }
}

}  // namespace
