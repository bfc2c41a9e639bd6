// Caret blinking against an independent Python model, and the blink
// patterns a user sees.

#include "tandril/text/control/carets/caret_blink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/oracle.h"

namespace {

// One question for both sides: the C++ functions get the fields directly and the model gets them
// as a line of text. The times are in seconds.
struct sample {
    CaretStyle style;
    double now, last, interval;
};

// Seventeen significant digits bring a double back exactly when it is read again, so the model
// works on the same values as the C++ code and rounding in the text cannot cause a difference.
std::string line_of(sample const& s) {
    std::ostringstream out;
    out.precision(17);
    out << static_cast<int>(s.style) << ' ' << s.now << ' ' << s.last << ' ' << s.interval << '\n';
    return out.str();
}

TEST(caret_blink, every_style_matches_the_python_model_at_sixty_times) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 missing";
    std::vector<sample> samples;
    // Four styles, three intervals and sixty times make 720 samples. The first time, 100, lies
    // before the last change at 100.02, so a negative elapsed time is covered too; the last is
    // 102.419. The interval 0.0 covers a caret without a cycle.
    for (CaretStyle style : {CaretStyle::solid, CaretStyle::smooth, CaretStyle::phase, CaretStyle::blink})
        for (double interval : {0.0, 0.5, 1.2})
            for (int i = 0; i < 60; ++i) samples.push_back({style, 100 + i * 0.041, 100.02, interval});
    // All samples go to one run of the model, which saves starting Python 720 times. The answers
    // are matched by order alone, so they are read back in the order they were written.
    std::string input;
    for (sample const& s : samples) input += line_of(s);
    std::string const model = test_support::source_dir() + "/tests/tandril/text/control/carets/caret_blink_model.py";
    auto const answer = test_support::run_command({"python3", model}, input);
    ASSERT_EQ(answer.exit_status, 0);
    std::istringstream expected(answer.out);
    for (sample const& s : samples) {
        int opacity = 0;
        double next = 0;
        // A missing or unreadable answer ends the test here, because each later answer would then
        // be compared with the wrong sample.
        ASSERT_TRUE(expected >> opacity >> next) << line_of(s);
        EXPECT_EQ(caret_opacity(s.style, s.now, s.last, s.interval), opacity) << line_of(s);
        EXPECT_DOUBLE_EQ(next_caret_change(s.style, s.now, s.last, s.interval), next) << line_of(s);
    }
}

TEST(caret_blink, blink_at_one_point_two_seconds_shows_for_point_eight_and_hides_for_point_four) {
    double shown = 0;
    double hidden = 0;
    // Thirty-six steps of a thirtieth of a second cover one cycle of 1.2 seconds: 24 lit samples
    // add up to 0.8 and 12 dark ones to 0.4.
    for (int k = 0; k < 36; ++k) {
        uint8_t const level = caret_opacity(CaretStyle::blink, 10 + k / 30.0, 10, 1.2);
        EXPECT_TRUE(level == 255 || level == 0) << k;
        (level == 255 ? shown : hidden) += 1 / 30.0;
    }
    // The sums of 1/30 carry rounding errors, hence a tolerance instead of equality.
    EXPECT_NEAR(shown, 0.8, 1e-9);
    EXPECT_NEAR(hidden, 0.4, 1e-9);
    // The next cycle shows it again.
    EXPECT_EQ(caret_opacity(CaretStyle::blink, 10 + 1.25, 10, 1.2), 255);
}

TEST(caret_blink, fading_styles_stay_lit_a_quarter_second_after_a_change) {
    for (CaretStyle style : {CaretStyle::smooth, CaretStyle::phase}) {
        // The last step is 7/30, about 0.233 seconds after the change and still inside the quarter
        // second. Half a second after it the fade must have begun.
        for (int k = 0; k <= 7; ++k) EXPECT_EQ(caret_opacity(style, 5 + k / 30.0, 5, 0.5), 255) << k;
        EXPECT_LT(caret_opacity(style, 5.5, 5, 0.5), 255);
    }
}

TEST(caret_blink, steady_carets_never_change) {
    for (double now : {0.0, 0.3, 7.7}) {
        // A caret is steady through its style, through an interval of zero or through one that is
        // not a number. The solid style still answers 0.1 as its next change, so a caller cannot
        // tell a steady caret by that number.
        EXPECT_EQ(caret_opacity(CaretStyle::solid, now, 0, 0.5), 255);
        EXPECT_EQ(caret_opacity(CaretStyle::blink, now, 0, 0), 255);
        EXPECT_EQ(caret_opacity(CaretStyle::smooth, now, 0, std::nan("")), 255);
        EXPECT_DOUBLE_EQ(next_caret_change(CaretStyle::solid, now, 0, 0.5), 0.1);
    }
}

}  // namespace
