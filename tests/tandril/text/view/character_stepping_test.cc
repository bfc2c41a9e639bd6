// Stepping moves over a whole cluster (flag pairs, marks, joined emoji) and
// never stops inside a fold; word searches step the same way.

#include <gtest/gtest.h>

#include <string>

#include "core/init_core.h"
#include "core/unicode/char_class_tables.h"
#include "core/settings.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/character_stepping.h"
#include "tandril/text/view/point_classes.h"
#include "tandril/text/view/point_search.h"
#include "tandril/text/view/view_folds.h"

namespace {

using namespace point_class;

struct stepping : ::testing::Test {
    static void SetUpTestSuite() { init_core(); }
    SP<TextBufferView> view_of(std::u32string const& text) {
        buffer = SP<TextBuffer>(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr));
        buffer->insert(0, text, true, true);
        return buffer->create_view(nullptr, true);
    }
    SyntaxLoader loader;
    SP<TextBuffer> buffer;
};

struct cluster_case {
    char const* name;
    std::u32string cluster;
};

// Each cluster sits between "a" and "b": one step from just after "a" crosses
// all its code points, one step back from just before "b" returns.
TEST_F(stepping, one_step_crosses_one_cluster) {
    cluster_case const cases[] = {
        {"flag", U"🇩🇪"},
        {"combining acute", U"e\u0301"},
        {"joined emoji", U"👩\u200d💻"},
        {"skin tone", U"👍🏽"},
        {"variation selector", U"x\U000E0100"},
        {"two marks", U"o\u0308\u0301"},
    };
    for (cluster_case const& c : cases) {
        SP<TextBufferView> view = view_of(U"a" + c.cluster + U"b");
        int64_t const after = 1 + static_cast<int64_t>(c.cluster.size());
        EXPECT_EQ(step_forward(*view, 1), after) << c.name;
        EXPECT_EQ(step_backward(*view, after), 1) << c.name;
        EXPECT_EQ(step_forward(*view, after), after + 1) << c.name;
        EXPECT_EQ(step_backward(*view, 1), 0) << c.name;
    }
}

// The one table of extending ranges drives stepping: the first and last
// code point of every range ride on the character before them, and the
// code points just outside a range (when no other range holds them) are
// characters of their own.
TEST_F(stepping, every_extending_range_rides_on_the_character_before) {
    auto extending = [](char32_t c) {
        for (size_t i = 0; i < std::size(combining_bounds); i += 2)
            if (c >= combining_bounds[i] && c < combining_bounds[i + 1]) return true;
        return false;
    };
    for (size_t i = 0; i < std::size(combining_bounds); i += 2) {
        char32_t const first = combining_bounds[i], last = combining_bounds[i + 1] - 1;
        for (char32_t c : {first, last, char32_t(first - 1), char32_t(last + 1)}) {
            if (c >= 0x110000 || c == 0x200D || c == U'\n' || (c >= 0x1F1E6 && c <= 0x1F1FF)) continue;
            SP<TextBufferView> view = view_of(std::u32string(U"a") + c + U"b");
            int64_t const expected = extending(c) ? 2 : 1;
            EXPECT_EQ(step_forward(*view, 0), expected) << "U+" << std::hex << static_cast<uint32_t>(c);
            EXPECT_EQ(step_backward(*view, 2), 2 - expected) << "U+" << std::hex << static_cast<uint32_t>(c);
        }
    }
    // The ranges the stepping rules name.
    for (char32_t c : {char32_t(0x0300), char32_t(0x1F3FB), char32_t(0x1F3FF), char32_t(0xE0100), char32_t(0xE01EF)})
        EXPECT_TRUE(extending(c)) << "U+" << std::hex << static_cast<uint32_t>(c);
    EXPECT_FALSE(extending(0x02FF));
}

TEST_F(stepping, two_flags_are_two_steps) {
    SP<TextBufferView> view = view_of(U"🇩🇪🇫🇷");
    EXPECT_EQ(step_forward(*view, 0), 2);
    EXPECT_EQ(step_forward(*view, 2), 4);
    EXPECT_EQ(step_backward(*view, 4), 2);
    EXPECT_EQ(step_backward(*view, 2), 0);
}

TEST_F(stepping, steps_stay_in_the_text) {
    SP<TextBufferView> view = view_of(U"ab\u200d");
    EXPECT_EQ(step_forward(*view, 1), 3);  // a trailing joiner has nothing to take along
    EXPECT_EQ(step_forward(*view, 3), 3);
    EXPECT_EQ(step_forward(*view, 99), 3);
    EXPECT_EQ(step_backward(*view, 0), 0);
    EXPECT_EQ(step_backward(*view, -5), 0);
    SP<TextBufferView> empty = view_of(U"");
    EXPECT_EQ(step_forward(*empty, 0), 0);
    EXPECT_EQ(step_backward(*empty, 0), 0);
}

// "one\ntwo\nthree\n" with "two" folded.
TEST_F(stepping, a_step_into_a_fold_lands_at_its_far_end) {
    SP<TextBufferView> view = view_of(U"one\ntwo\nthree\n");
    ASSERT_TRUE(fold(*view, SelectionRegion(4, 7)));
    EXPECT_EQ(step_forward(*view, 3), 4);  // the fold's edge is outside it
    EXPECT_EQ(step_forward(*view, 4), 7);
    EXPECT_EQ(step_forward(*view, 5), 7);
    EXPECT_EQ(step_backward(*view, 7), 4);
    EXPECT_EQ(step_backward(*view, 8), 7);
    // A word search from the line before the fold crosses it in one go.
    EXPECT_EQ(find_class(*view, 4, true, word_end), 7);
    EXPECT_EQ(find_class(*view, 8, false, word_begin), 4);
}

}  // namespace
