#include "core/detect_indentation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct detection {
    bool found;
    bool use_tabs;
    unsigned width;
};

detection detect(std::string const& text, std::optional<bool> prefer_tabs = {},
                 std::optional<unsigned> preferred_width = {}) {
    // Sentinels show whether the outputs were written.
    detection d{false, false, 99};
    d.found = detect_indentation(substring(text), &d.use_tabs, &d.width, prefer_tabs ? &*prefer_tabs : nullptr,
                                 preferred_width ? &*preferred_width : nullptr);
    return d;
}

TEST(detect_indentation, table) {
    struct indentation_case {
        char const* what;
        std::string text;
        std::optional<bool> prefer_tabs;
        std::optional<unsigned> preferred_width;
        bool use_tabs;
        unsigned width;
    };
    indentation_case const cases[] = {
        {"four spaces", "{\n    \"a\": 1,\n    \"b\": {\n        \"c\": 2\n    }\n}\n", {}, {}, false, 4},
        {"four spaces, CR LF", "{\r\n    \"a\": 1\r\n}\r\n", {}, {}, false, 4},
        {"two spaces", "a\n  b\n    c\n", {}, {}, false, 2},
        // 4 then 10 spaces is a step of 2; left at 6 it would tie with 4.
        {"step reduced to a common divisor", "x\n    a\n          b\n", {}, {}, false, 2},
        // Were the line of spaces counted, its step would make the width 2.
        {"line of spaces ignored", "a\n    b\n          \n        c\n", {}, {}, false, 4},
        {"spaces before a tab ignored", "a\n    b\n      \tx\n        c\n", {}, {}, false, 4},
        // An empty line keeps 8 as the previous indentation (step 2); an
        // unindented line would not.
        {"empty line keeps the previous line", "a\n        b\n\n          c\n", {}, {}, false, 2},
        {"unindented line resets", "a\n        b\nx\n          c\n", {}, {}, false, 8},
        // A tab line forgets the previous indentation: no step of 6.
        {"tab line forgets", "a\n\tb\n      c\n", {}, {}, false, 4},
        {"steps beyond 8 not counted", "a\n          b\n", {}, {}, false, 4},
        {"more tab lines", "a\n\tb\n\tc\n    d\n", {}, {}, true, 4},
        {"tie without preference", "a\n\tb\n    c\n", {}, {}, false, 4},
        {"tie preferring tabs", "a\n\tb\n    c\n", true, {}, true, 4},
        // 5 tab lines against 4 space lines; 4 * 130 / 100 is 5.
        {"preference tips close counts", "\ta\n\tb\n\tc\n\td\n\te\nx\n    f\n    g\n    h\n    i\n", false, {}, false, 4},
        {"close counts without preference", "\ta\n\tb\n\tc\n\td\n\te\nx\n    f\n    g\n    h\n    i\n", {}, {}, true, 4},
        {"preferred width without steps", "a\n\tb\n", {}, 3u, true, 3},
        {"preferred width above 8", "a\n\tb\n", {}, 12u, true, 12},
        // Steps 2, 3 and 4 once each: the winner holds less than half.
        {"preferred width replaces a weak winner", "a\n  b\nc\n   d\ne\n    f\n", {}, 8u, false, 8},
        {"weak winner without preference", "a\n  b\nc\n   d\ne\n    f\n", {}, {}, false, 2},
        // Steps 4, 4 and 2: the winner holds two of three.
        {"strong winner stays", "a\n    b\nc\n    d\ne\n  f\n", {}, 2u, false, 4},
    };
    // Five steps of 4 against four of 2: the preference lifts 2 to a tie,
    // which the smaller width wins.
    std::string steps;
    for (int i = 0; i < 5; ++i) steps += "x\n    a\n";
    for (int i = 0; i < 4; ++i) steps += "x\n  a\n";
    indentation_case const boosted_cases[] = {
        {"preferred width boosted", steps, {}, 2u, false, 2},
        {"unboosted", steps, {}, {}, false, 4},
    };
    auto check = [](indentation_case const& c) {
        SCOPED_TRACE(c.what);
        detection const d = detect(c.text, c.prefer_tabs, c.preferred_width);
        EXPECT_TRUE(d.found);
        EXPECT_EQ(d.use_tabs, c.use_tabs);
        EXPECT_EQ(d.width, c.width);
    };
    for (auto const& c : cases) check(c);
    for (auto const& c : boosted_cases) check(c);
}

TEST(detect_indentation, nothing_indented_writes_nothing) {
    for (std::string text : {"", "{\"a\": 1}\n", "a\n b\n c\n", "a\n    ", "a\n   \n", "\n\n"}) {
        SCOPED_TRACE(testing::PrintToString(text));
        detection const d = detect(text, true, 4u);
        EXPECT_FALSE(d.found);
        EXPECT_FALSE(d.use_tabs);
        EXPECT_EQ(d.width, 99u);
    }
}

}  // namespace
