#include "core/font_measurer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Answers the code point's value as its advance and logs each measurement.
class logging_font : public font_measurer {
public:
    std::vector<char32_t> measured;

protected:
    float measure_advance(char32_t cp) override {
        measured.push_back(cp);
        // Code points stay below 2^24, so a float holds them exactly and the test can compare for
        // equality.
        return static_cast<float>(cp);
    }
};

TEST(font_measurer, stand_ins_and_one_measurement_per_code_point) {
    struct advance_case {
        int32_t cp;
        char32_t measured_as;
    };
    advance_case const cases[] = {
        {'a', U'a'},           {'\n', U' '},          {' ', U' '},           {0x0E33, U'\u0E32'},
        {0x0E32, U'\u0E32'},   {0x0EB3, U'\u0EB2'},   {0x0EB2, U'\u0EB2'},   {'\r', U'\r'},
        {0x1F600, U'\U0001F600'},
    };
    logging_font font;
    for (auto const& c : cases)
        EXPECT_EQ(font.char_advance(c.cp), static_cast<float>(c.measured_as)) << std::hex << c.cp;
    // Asked again, nothing is measured anew.
    for (auto const& c : cases) font.char_advance(c.cp);
    EXPECT_EQ(font.measured, (std::vector<char32_t>{U'a', U' ', U'\u0E32', U'\u0EB2', U'\r', U'\U0001F600'}));
}

}  // namespace
