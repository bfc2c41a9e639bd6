// Line helpers of the buffer's queries against a model working on a plain
// copy of the text.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tandril/text/token/storage/line_helpers.h"
#include "tests/tandril/text/token/storage/toy_storage.h"

using namespace toy_storage;

namespace {

// Checks the storage's line queries against line_model, which answers the same questions by
// walking a plain string one character at a time. Short random texts are probed at every position,
// including a few outside the text, and one long text makes splits cross block ends. A last test
// compares splits with pieces written out by hand. Storage and model start from the same string
// and neither is edited afterwards, so a mismatch comes from the query and not from diverging
// texts.
class line_helpers_test : public ::testing::Test {
protected:
    static void SetUpTestSuite() { init_core(); }
    toy_syntax toy;
};

struct line_model {
    std::u32string text;
    int64_t size() const { return static_cast<int64_t>(text.size()); }
    int64_t clamp(int64_t p) const { return std::clamp<int64_t>(p, 0, size()); }

    int64_t start(int64_t p) const {
        // Clamping first makes -2 answer like 0 and keeps the index p - 1 inside the text.
        p = clamp(p);
        while (p > 0 && text[p - 1] != U'\n') --p;
        return p;
    }
    int64_t end(int64_t p) const {
        p = clamp(p);
        while (p < size() && text[p] != U'\n') ++p;
        return p;
    }
    // Pieces leave out their newline, and an empty line gives an empty piece. In "ab\ncd\n\nef"
    // the region 2,7 gives {2,2}, {3,5} and {6,6}; piece is then 7, equal to hi, so no empty piece
    // follows the last newline.
    SelectionSet split(int64_t a, int64_t b) const {
        int64_t const lo = clamp(std::min(a, b)), hi = clamp(std::max(a, b));
        SelectionSet out;
        if (lo == hi) {
            out.push_back({lo, hi});
            return out;
        }
        int64_t piece = lo;
        for (int64_t p = lo; p < hi; ++p)
            if (text[p] == U'\n') {
                out.push_back({piece, p});
                piece = p + 1;
            }
        if (piece < hi) out.push_back({piece, hi});
        return out;
    }
};

TEST_F(line_helpers_test, AgreeWithModelOnRandomTexts) {
    std::mt19937 rng(77);
    int const rounds = property_iterations(200);
    for (int round = 0; round < rounds; ++round) {
        std::u32string text;
        int const length = static_cast<int>(rng() % 30);
        // Two of the five characters are newlines, so empty lines and newlines at either end come
        // up often.
        for (int i = 0; i < length; ++i) text += U"ab\n \n"[rng() % 5];
        auto storage = fresh_storage(toy.handle, text);
        line_model const model{text};
        for (int64_t p = -2; p <= model.size() + 2; ++p) {
            SCOPED_TRACE("text '" + utf8(text) + "' at " + std::to_string(p));
            EXPECT_EQ(line_start(*storage, p), model.start(p));
            EXPECT_EQ(line_end(*storage, p), model.end(p));
            // Unlike the start and end queries, this one does not clamp: -1 and size + 1 are no
            // line starts, while size is one when the text ends in a newline.
            bool const starts = p == 0 || (p > 0 && p <= model.size() && text[p - 1] == U'\n');
            EXPECT_EQ(is_line_start(*storage, p), starts);
            int64_t const full_end = model.end(p) < model.size() ? model.end(p) + 1 : model.end(p);
            EXPECT_EQ(full_line_end(*storage, p), full_end);
            EXPECT_EQ(full_line(*storage, p), SelectionRegion(model.start(p), full_end));
        }
        for (int probe = 0; probe < 10; ++probe) {
            // Gives -1 to size + 1, one step outside the text on either side; b is drawn
            // independently, so reversed regions occur too.
            int64_t const a = static_cast<int64_t>(rng() % (text.size() + 3)) - 1;
            int64_t const b = static_cast<int64_t>(rng() % (text.size() + 3)) - 1;
            EXPECT_EQ(split_by_newlines(*storage, {a, b}), model.split(a, b))
                << "text '" << utf8(text) << "' region " << a << "," << b;
        }
    }
}

// A text of many blocks, so that lines are read on across block ends.
TEST_F(line_helpers_test, SplitAgreesWithModelAcrossBlocks) {
    std::mt19937 rng(78);
    std::u32string text;
    for (int i = 0; i < 20000; ++i) text += U"ab\n \n"[rng() % 5];
    auto storage = fresh_storage(toy.handle, text);
    // Without a second block the probes below would cross no block end and the test would prove
    // nothing.
    ASSERT_NE(storage->blocks().first->next, nullptr);
    line_model const model{text};
    for (int probe = 0; probe < property_iterations(200); ++probe) {
        int64_t const a = static_cast<int64_t>(rng() % (text.size() + 3)) - 1;
        int64_t const b = a + static_cast<int64_t>(rng() % 3000);
        EXPECT_EQ(split_by_newlines(*storage, {a, b}), model.split(a, b)) << "region " << a << "," << b;
    }
}

TEST_F(line_helpers_test, SplitEnds) {
    auto storage = fresh_storage(toy.handle, u32("ab\ncd\n\nef"));
    struct split_case {
        int64_t a, b;
        std::vector<SelectionRegion> pieces;
    } const cases[] = {
        {0, 3, {{0, 2}}},                  // ends right after a newline: no empty last line
        {4, 4, {{4, 4}}},                  // an empty region gives itself
        {2, 7, {{2, 2}, {3, 5}, {6, 6}}},  // starts on a newline; an empty line inside
        {9, 0, {{0, 2}, {3, 5}, {6, 6}, {7, 9}}},
        {5, 100, {{5, 5}, {6, 6}, {7, 9}}},
    };
    for (split_case const& c : cases)
        EXPECT_EQ(split_by_newlines(*storage, {c.a, c.b}), SelectionSet(c.pieces)) << c.a << "," << c.b;
}

}  // namespace
