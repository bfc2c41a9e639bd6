// Properties of the line diff on random pairs, for every algorithm: the
// prepared pair and the change script keep their invariants, hunks applied
// to the old text give the new one, and with whitespace ignored the result
// differs from the new text only in whitespace.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/line_diff/check_diff_pair.h"
#include "core/line_diff/diff_change_script.h"
#include "core/line_diff/diff_compact.h"
#include "core/line_diff/diff_run.h"
#include "core/line_diff/inline_diff.h"
#include "core/line_diff/line_diff.h"
#include "core/utf_conversions.h"
#include "tests/core/line_diff/random_text_pairs.h"
#include "tests/support/property_iterations.h"

namespace {

using line_diff_testing::text_pair;
using zgit::diff_algorithm;

diff_algorithm const algorithms[] = {diff_algorithm::myers, diff_algorithm::minimal, diff_algorithm::patience,
                                     diff_algorithm::histogram};

// Each line keeps its newline, so joining the lines gives back the exact text, and a last "c"
// differs from "c\n". An empty text has no lines.
std::vector<std::string> lines_of(std::string const& text) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        size_t const newline = text.find('\n', at);
        size_t const end = newline == std::string::npos ? text.size() : newline + 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    return lines;
}

// The old text with each hunk's lines replaced by the new text's.
template <class Sequence, class Hunks>
Sequence apply(Sequence const& old_items, Sequence const& new_items, Hunks const& hunks) {
    Sequence out;
    int64_t at = 0;
    for (auto const& h : hunks) {
        EXPECT_GE(h.old_start, at) << "hunks out of order";
        // Before a hunk, out holds the new items up to the previous hunk's end, and old_start - at
        // unchanged items are still to come. With hunks 1,1,1,1 and 5,1,5,1, the second finds 2
        // items in out and at = 2, so its new start must be 2 + 3 = 5.
        EXPECT_EQ(h.new_start, static_cast<int64_t>(out.size()) + (h.old_start - at)) << "a new start off its place";
        // Unchanged items are taken from the old side. That is why a diff that ignores whitespace
        // yields the new text only up to whitespace.
        out.insert(out.end(), old_items.begin() + at, old_items.begin() + h.old_start);
        out.insert(out.end(), new_items.begin() + h.new_start, new_items.begin() + h.new_start + h.new_count);
        at = h.old_start + h.old_count;
    }
    out.insert(out.end(), old_items.begin() + at, old_items.end());
    return out;
}

std::string joined(std::vector<std::string> const& lines) {
    std::string text;
    for (std::string const& line : lines) text += line;
    return text;
}

std::string without_whitespace(std::string text) {
    // The range from tab to carriage return includes the line feed, so texts that differ only in a
    // final newline also become equal.
    std::erase_if(text, [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
    return text;
}

std::u32string without_whitespace(std::u32string text) {
    std::erase_if(text, [](char32_t c) { return c == U' ' || (c >= U'\t' && c <= U'\r'); });
    return text;
}

zgit::diff_text text_of(std::string const& s) { return {s.data(), static_cast<int64_t>(s.size())}; }

TEST(line_diff_properties, prepared_pairs_and_scripts_keep_their_invariants) {
    line_diff_testing::text_pair_generator generator(7);
    int const rounds = token_testing::property_iterations(300);
    for (int round = 0; round < rounds; ++round) {
        text_pair const pair = generator.next(300);
        // The list also sets patience and histogram together, a combination the algorithm enum
        // used in the other tests has no value for.
        for (uint64_t const flags : {uint64_t{0}, zgit::diff_minimal, zgit::diff_patience, zgit::diff_histogram,
                                     zgit::diff_patience | zgit::diff_histogram, zgit::diff_ignore_whitespace}) {
            zgit::diff_pair prepared;
            ASSERT_EQ(zgit::diff_run(text_of(pair.old_text), text_of(pair.new_text), {flags}, &prepared), 0);
            // Compaction takes the file to change first and its partner second, so it runs twice
            // with the roles swapped. Both runs come before the checks and the script, which then
            // see the final change marks.
            zgit::diff_compact(&prepared.file1, &prepared.file2, flags);
            zgit::diff_compact(&prepared.file2, &prepared.file1, flags);
            // An empty string from either checker means that the invariants hold, and any other
            // text appears in the failure message.
            ASSERT_EQ(zgit::check_diff_pair(prepared, text_of(pair.old_text), text_of(pair.new_text), {flags}), "")
                << "round " << round << " flags " << flags;
            zgit::diff_array<zgit::diff_change> script;
            ASSERT_TRUE(zgit::diff_build_script(prepared, &script));
            ASSERT_EQ(zgit::check_diff_script(script), "") << "round " << round << " flags " << flags;
        }
    }
}

TEST(line_diff_properties, line_hunks_turn_the_old_text_into_the_new) {
    line_diff_testing::text_pair_generator generator(11);
    int const rounds = token_testing::property_iterations(300);
    for (int round = 0; round < rounds; ++round) {
        text_pair const pair = generator.next(2000);
        std::vector<std::string> const old_lines = lines_of(pair.old_text), new_lines = lines_of(pair.new_text);
        for (diff_algorithm const algorithm : algorithms) {
            SCOPED_TRACE("round " + std::to_string(round) + " algorithm " +
                         std::to_string(static_cast<int>(algorithm)));
            std::vector<zgit::text_hunk> const hunks = zgit::diff_lines(pair.old_text, pair.new_text, algorithm);
            // apply reads only the positions and counts, so this proves the numbers right without
            // using the hunks' text pointers.
            ASSERT_EQ(joined(apply(old_lines, new_lines, hunks)), pair.new_text);
            std::vector<zgit::line_hunk> const loose =
                zgit::diff_line_ranges(pair.old_text, pair.new_text, algorithm, true);
            // Lines that match only when whitespace is ignored keep their old spelling in the
            // result. Both sides are therefore stripped before they are compared.
            ASSERT_EQ(without_whitespace(joined(apply(old_lines, new_lines, loose))),
                      without_whitespace(pair.new_text));
        }
    }
}

// Short lines of a few letters, spaces and line feeds, as code points.
std::u32string random_code_points(line_diff_testing::text_pair_generator& g, size_t length) {
    static char32_t const alphabet[] = {U'a', U'b', U'c', U' ', U'\t', U'\n', U'\u00e9', U'\U0001F600', 0xD800};
    std::u32string text;
    for (size_t i = 0; i < length; ++i) text += alphabet[g.below(std::size(alphabet))];
    return text;
}

std::u32string edited(line_diff_testing::text_pair_generator& g, std::u32string text) {
    // At most four edits are made. With none the text stays as it was, which covers equal inputs.
    for (int e = static_cast<int>(g.below(5)); e > 0; --e) {
        // The + 1 allows a position at the very end, where an edit appends.
        size_t const at = g.below(text.size() + 1);
        // Up to 3 code points are replaced by up to 3 others, so an edit can insert, delete,
        // replace or do nothing. The removed span is cut at the end of the text.
        size_t const span = std::min<size_t>(text.size() - at, g.below(4));
        text.replace(at, span, random_code_points(g, g.below(4)));
    }
    return text;
}

TEST(line_diff_properties, char_hunks_turn_the_old_text_into_the_new) {
    line_diff_testing::text_pair_generator generator(13);
    int const rounds = token_testing::property_iterations(500);
    for (int round = 0; round < rounds; ++round) {
        std::u32string const old_text = random_code_points(generator, generator.below(60));
        std::u32string const new_text = edited(generator, old_text);
        for (diff_algorithm const algorithm : algorithms) {
            SCOPED_TRACE("round " + std::to_string(round) + " algorithm " +
                         std::to_string(static_cast<int>(algorithm)));
            ASSERT_EQ(apply(old_text, new_text, zgit::diff_code_points(old_text, new_text, algorithm, false)),
                      new_text);
            // Merging or widening hunks must never change the outcome, only how much equal text
            // they include. All three modes therefore have to rebuild the same new text, whatever
            // thresholds they use.
            for (int const mode : {0, 1, 2}) {
                std::vector<zgit::char_hunk> const hunks =
                    zgit::inline_diff(old_text, new_text, algorithm, false, mode);
                ASSERT_EQ(apply(old_text, new_text, hunks), new_text) << "mode " << mode;
                for (zgit::char_hunk const& h : hunks) {
                    // The pointers must cover the same code points as the numbers. For an empty
                    // side a null pair builds an empty string, which equals substr with a count of
                    // 0, and substr would throw if the start lay beyond the end of the text.
                    ASSERT_EQ(std::u32string(h.old_begin, h.old_end), old_text.substr(h.old_start, h.old_count));
                    ASSERT_EQ(std::u32string(h.new_begin, h.new_end), new_text.substr(h.new_start, h.new_count));
                }
            }
            std::vector<zgit::char_hunk> const loose = zgit::diff_code_points(old_text, new_text, algorithm, true);
            ASSERT_EQ(without_whitespace(apply(old_text, new_text, loose)), without_whitespace(new_text));
        }
    }
}

}  // namespace
