/*
 * Checks the places, widths, stacking order and visibility that a tab layout computes. Each case
 * is an inputs record that make() feeds through the setters, and slots_of() reads the finished
 * slots out as copies. The small tests compare them with worked values; the last one sends random
 * cases as text lines to a single run of a Python model and compares slot by slot. The UI scale is
 * shared state: it must be the same when a case's line is written and when its slots are computed.
 */
#include "ui/tabs/tab_layout.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>

#include "render/ui_scale.h"
#include "tests/support/oracle.h"

namespace {

// Cases fill this by position, so the order of the fields is part of the table rows below. A row
// that stops at available keeps the limits 48 and 180.
struct inputs {
    std::vector<int> widths;
    std::vector<int> trims;
    double left = 0, right = 0;  // unset unless left < right
    double overlap = 0;
    double available = 0;
    int min_width = 48, max_width = 180;
};

tab_layout make(inputs const& in) {
    tab_layout l;
    l.set_min_width(in.min_width);
    l.set_max_width(in.max_width);
    l.set_overlap(in.overlap);
    l.set_view(in.left, in.right);
    l.set_available_width(in.available);
    l.set_margin_trims(in.trims);
    l.set_widths(in.widths);
    return l;
}

// Asks for slots until the layout answers null. They are copied because the layout they belong to
// ends with this function.
std::vector<tab_slot> slots_of(inputs const& in) {
    tab_layout l = make(in);
    std::vector<tab_slot> out;
    for (int i = 0; l.slot(i); ++i) out.push_back(*l.slot(i));
    return out;
}

struct fit_case {
    char const* name;
    inputs in;
    std::vector<double> widths;
    std::vector<double> xs;
};

TEST(tab_layout, fit_mode_examples) {
    // Three tabs of 60 in 181 leave one pixel, and the first tab gets it. With an overlap of 17
    // the same strip has 181 + 2 * 17 = 215 to share, hence 72, 72, 71, and each x is the previous
    // x plus its width less 17: 0, 55, 110. In a strip of 100 a third would be 33, so the tabs
    // stay at the minimum of 48 and run past the end.
    fit_case const cases[] = {
        {"the median adds nothing, the maximum stops at the total", {{60, 60, 300}, {}, 0, 0, 0, 600},
         {150, 150, 300}, {0, 150, 300}},
        {"grown toward the maximum", {{100, 200, 300}, {}, 0, 0, 0, 450}, {100, 175, 175}, {0, 100, 275}},
        {"remainders go to the first tabs", {{60, 60, 60}, {}, 0, 0, 0, 181}, {61, 60, 60}, {0, 61, 121}},
        {"overlap widens the total", {{60, 60, 60}, {}, 0, 0, 17, 181}, {72, 72, 71}, {0, 55, 110}},
        {"minimums wider than the strip stay", {{100, 100, 100}, {}, 0, 0, 0, 100}, {48, 48, 48}, {0, 48, 96}},
        // Sorted 50 60 70 80: the third smallest, 70, is the median limit.
        {"four tabs take the third smallest as median", {{80, 70, 60, 50}, {}, 0, 0, 0, 290, 48, 180},
         {80, 70, 70, 70}, {0, 80, 150, 220}},
        {"trims are given up first when space is short", {{100, 100}, {10, 0}, 0, 0, 0, 180, 48, 180},
         {80, 100}, {0, 80}},
        {"trims of another count are not used", {{100, 100}, {10}, 0, 0, 0, 180, 48, 180}, {90, 90}, {0, 90}},
        {"scrolled fit starts from the wanted widths at the view's left", {{60, 100}, {}, 50, 350, 0, 0},
         {150, 150}, {50, 200}},
    };
    for (auto const& c : cases) {
        auto const slots = slots_of(c.in);
        ASSERT_EQ(slots.size(), c.widths.size()) << c.name;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            EXPECT_EQ(slots[i].width, c.widths[i]) << c.name << " tab " << i;
            EXPECT_EQ(slots[i].x, c.xs[i]) << c.name << " tab " << i;
            EXPECT_EQ(slots[i].z_order, static_cast<int>(i)) << c.name;
            EXPECT_FALSE(slots[i].stacked) << c.name;
            EXPECT_TRUE(slots[i].shown) << c.name;
        }
    }
}

TEST(tab_layout, ten_tabs_stack_at_both_edges) {
    auto const slots = slots_of({std::vector<int>(10, 100), {}, 300, 600, 0, 0});
    ASSERT_EQ(slots.size(), 10u);
    // The tabs want 1000 pixels and the view shows 300 to 600. Tab 4 keeps its natural place at
    // 400, the tabs before it crowd toward 300, and the last one starts at 500 so that it ends at
    // the view's right edge.
    double const xs[] = {300, 304.971, 310.759, 316.971, 400, 479.215, 485.427, 491.215, 496.186, 500};
    // Tab 4 is the only free one and has the smallest number; the numbers rise by one with each
    // step outward on both sides.
    int const zs[] = {8, 7, 6, 5, 4, 5, 6, 7, 8, 9};
    for (int i = 0; i < 10; ++i) {
        EXPECT_NEAR(slots[i].x, xs[i], 5e-4) << "tab " << i;
        EXPECT_EQ(slots[i].z_order, zs[i]) << "tab " << i;
        EXPECT_EQ(slots[i].width, 100) << "tab " << i;
        EXPECT_EQ(slots[i].stacked, i != 4) << "tab " << i;
        EXPECT_TRUE(slots[i].shown) << "tab " << i;
    }
}

TEST(tab_layout, no_left_stack_at_or_below_the_threshold) {
    // 0 and 1e-10 still count as not scrolled, 2e-10 already as scrolled, so the limit lies
    // between the last two values.
    for (double left : {0.0, 1e-10}) {
        auto const slots = slots_of({std::vector<int>(10, 100), {}, left, 300, 0, 0});
        EXPECT_FALSE(slots[0].stacked) << left;
        EXPECT_EQ(slots[0].x, 0) << left;
    }
    auto const slots = slots_of({std::vector<int>(10, 100), {}, 2e-10, 300, 0, 0});
    EXPECT_TRUE(slots[0].stacked);
}

TEST(tab_layout, the_seventh_tab_of_a_stack_is_hidden) {
    // Thirty tabs scrolled far right: the left stack holds many.
    auto const slots = slots_of({std::vector<int>(30, 100), {}, 2500, 2800, 0, 0});
    int innermost = -1;
    for (int i = 0; i < 30; ++i) {
        if (slots[i].stacked) innermost = i;
        else break;
    }
    // Keeps innermost - 6 above 0, so that the seventh tab and tab 0 are two different hidden
    // tabs.
    ASSERT_GE(innermost, 7);
    EXPECT_TRUE(slots[innermost - 5].shown);
    EXPECT_FALSE(slots[innermost - 6].shown);
    EXPECT_FALSE(slots[0].shown);
    // And the right stack, scrolled to the left end.
    auto const right = slots_of({std::vector<int>(30, 100), {}, 1, 301, 0, 0});
    int start = 30;
    while (start > 0 && right[start - 1].stacked) --start;
    // At most 22 means at least eight stacked tabs, so start + 6 is still inside the vector.
    ASSERT_LE(start, 22);
    EXPECT_TRUE(right[start + 5].shown);
    EXPECT_FALSE(right[start + 6].shown);
}

TEST(tab_layout, lazy_recomputation_and_what_marks_it) {
    tab_layout l = make({{100, 100, 100}, {}, 0, 0, 0, 600});
    EXPECT_EQ(l.slot(1)->width, 180);
    EXPECT_EQ(l.slot(3), nullptr);
    EXPECT_EQ(l.slot(-1), nullptr);
    // No call asks for a new computation: the setter alone must make the next slot() answer with
    // 300 / 3 = 100.
    l.set_available_width(300);
    EXPECT_EQ(l.slot(1)->width, 100);
    // With a view set, the available width and the trims leave the slots.
    l.set_view(0, 200);
    double const before = l.slot(2)->x;
    l.set_available_width(5000);
    l.set_margin_trims({40, 40, 40});
    EXPECT_EQ(l.slot(2)->x, before);
    // An empty range takes the view away. The width of 5000 given while it was set now counts,
    // which lets the tabs grow to 180 again.
    l.set_view(0, 0);
    EXPECT_EQ(l.slot(0)->width, 180);
}

TEST(tab_layout, natural_places) {
    tab_layout l = make({{100, 60, 80}, {}, 10, 90, 17, 0});
    // Two overlaps of 17 lie between three tabs, so 34 comes off the sum of 240. The index one
    // past the last tab is allowed and gives a slot of width 0.
    EXPECT_EQ(l.natural_width(), 240 - 34);
    EXPECT_EQ(l.natural_slot(2).x, 160 - 34);
    EXPECT_EQ(l.natural_slot(2).width, 80);
    EXPECT_EQ(l.natural_slot(3).x, 90);
    EXPECT_EQ(l.natural_slot(3).width, 0);
    tab_layout empty;
    EXPECT_EQ(empty.natural_width(), 0);
    EXPECT_EQ(empty.slot(0), nullptr);
}

TEST(tab_layout, bad_numbers_give_finite_slots) {
    double const nan = std::nan("");
    // NaN < 50 is false, so by the rule for left and right the third case has no view at all.
    for (inputs const& in : {inputs{{100, 100}, {}, 0, 0, nan, nan}, inputs{{100, 100}, {}, 0, 0, 0, 1e300},
                             inputs{{100, 100}, {}, nan, 50, 0, 0}, inputs{{100, 100}, {}, 0, 1e300, 0, 0}}) {
        for (tab_slot const& s : slots_of(in)) {
            EXPECT_TRUE(std::isfinite(s.width));
            EXPECT_GE(s.width, 0);
        }
    }
}

TEST(grow_toward_limits, never_shrinks_and_stops_at_the_total) {
    std::vector<int> v = {50, 10, 10};
    // 50 is already over its limit of 20 and stays. The other two share 95 - 50 = 45, and the odd
    // pixel goes to the earlier one: 23 and 22.
    grow_toward_limits(v, {20, 30, 40}, 95);
    EXPECT_EQ(v, (std::vector<int>{50, 23, 22}));
    grow_toward_limits(v, {0, 0, 0}, 1000);
    EXPECT_EQ(v, (std::vector<int>{50, 23, 22}));
}

// Random inputs of every mode against the Python model.
std::string line_of(inputs const& in, double unit) {
    std::ostringstream out;
    // 17 digits bring a double back exactly, so the model computes with the same numbers.
    out.precision(17);
    out << in.widths.size();
    for (int w : in.widths) out << ' ' << w;
    out << ' ' << in.trims.size();
    for (int t : in.trims) out << ' ' << t;
    out << ' ' << in.left << ' ' << in.right << ' ' << in.overlap << ' ' << in.available << ' ' << in.min_width
        << ' ' << in.max_width << ' ' << unit;
    return out.str();
}

TEST(tab_layout, random_inputs_match_the_python_model) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 missing";
    std::mt19937 random(69);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    std::vector<inputs> cases;
    std::vector<double> scales;
    for (int c = 0; c < 5000; ++c) {
        inputs in;
        int const n = pick(0, 60);
        for (int i = 0; i < n; ++i) in.widths.push_back(pick(0, 6) == 0 ? pick(0, 30) : pick(40, 320));
        // One case in four has a random number of trims from 0 to n + 1, which covers lists that
        // do not match the tabs.
        int const trims = pick(0, 3) == 0 ? pick(0, n + 1) : (pick(0, 1) ? n : 0);
        for (int i = 0; i < trims; ++i) in.trims.push_back(pick(0, 30));
        in.overlap = pick(0, 2) == 0 ? 0 : (pick(0, 1) ? 17 : pick(0, 3000) / 100.0);
        in.min_width = pick(0, 100);
        in.max_width = in.min_width + pick(-20, 250);
        in.available = pick(0, 8000) / 2.0;
        // 0 leaves the view unset, 1 starts it at the left end, 2 and 3 anywhere up to 6000. Only
        // 3 can put right before left, by at most 0.5.
        int const view = pick(0, 3);
        if (view != 0) {
            in.left = view == 1 ? 0 : pick(0, 600000) / 100.0;
            in.right = in.left + pick(view == 3 ? -50 : 0, 300000) / 100.0;
        }
        cases.push_back(in);
        scales.push_back(pick(0, 3) == 0 ? 1.5 : 1.0);
    }
    std::string input;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        set_ui_scale(scales[i]);
        input += line_of(cases[i], tab_stack_step()) + "\n";
    }
    std::string const model = test_support::source_dir() + "/tests/ui/tabs/tab_layout_model.py";
    auto const answer = test_support::run_command({"python3", model}, input);
    ASSERT_EQ(answer.exit_status, 0);
    std::istringstream expected(answer.out);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::string want;
        ASSERT_TRUE(std::getline(expected, want)) << "the model stopped at case " << i;
        set_ui_scale(scales[i]);
        auto const slots = slots_of(cases[i]);
        // n may be 0, and the model answers such a case with the word none.
        if (slots.empty()) {
            EXPECT_EQ(want, "none") << line_of(cases[i], tab_stack_step());
            continue;
        }
        std::istringstream fields(want);
        for (std::size_t k = 0; k < slots.size(); ++k) {
            double x = 0, width = 0;
            int z = 0, stacked = 0, shown = 0;
            std::string bar;
            if (k > 0) fields >> bar;
            ASSERT_TRUE(fields >> x >> width >> z >> stacked >> shown) << "case " << i;
            SCOPED_TRACE(line_of(cases[i], tab_stack_step()) + " tab " + std::to_string(k));
            ASSERT_NEAR(slots[k].x, x, 1e-7);
            ASSERT_NEAR(slots[k].width, width, 1e-7);
            ASSERT_EQ(slots[k].z_order, z);
            ASSERT_EQ(slots[k].stacked, stacked != 0);
            ASSERT_EQ(slots[k].shown, shown != 0);
        }
    }
    set_ui_scale(1.0);
}

}  // namespace
