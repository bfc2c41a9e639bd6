// The reference document: the lines marked changed against a reference text
// are those a plain longest-common-subsequence line diff leaves unmatched.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "tandril/text/token/buffer/track_reference_changes.h"
#include "tests/tandril/text/token/buffer/text_buffer_fixture.h"
#include "tests/tandril/text/token/changes/change_tracker_model.h"

namespace {

using namespace text_buffer_testing;

// The rows of `b` that a textbook line diff does not match with `a`.
std::set<int64_t> unmatched_rows(std::vector<std::string> const& a, std::vector<std::string> const& b) {
    std::vector<std::vector<int>> table(a.size() + 1, std::vector<int>(b.size() + 1, 0));
    for (size_t i = a.size(); i-- > 0;) {
        for (size_t j = b.size(); j-- > 0;) {
            table[i][j] = a[i] == b[j] ? table[i + 1][j + 1] + 1 : std::max(table[i + 1][j], table[i][j + 1]);
        }
    }
    std::set<int64_t> rows;
    size_t i = 0, j = 0;
    while (j < b.size()) {
        if (i < a.size() && a[i] == b[j]) {
            ++i, ++j;
        } else if (i < a.size() && table[i + 1][j] >= table[i][j + 1]) {
            ++i;
        } else {
            rows.insert(static_cast<int64_t>(j++));
        }
    }
    return rows;
}

std::string joined(std::vector<std::string> const& lines) {
    std::string text;
    for (std::string const& line : lines) text += line + "\n";
    return text;
}

// The rows the tracker marks as holding changed text; marks of deleted
// lines next to a row leave the row itself unchanged.
std::set<int64_t> changed_rows(TextBuffer& buffer) {
    SelectionSet lines;
    for (int64_t row = 0; row < buffer.line_break_count(); ++row) {
        int64_t const start = buffer.text_point(row, 0, true);
        lines.add(SelectionRegion(start, buffer.line_end(start)));
    }
    std::vector<LineChange> const kinds = buffer.change_tracker().line_change_kinds(lines);
    std::set<int64_t> rows;
    for (size_t row = 0; row < kinds.size(); ++row) {
        LineChange const kind = kinds[row];
        if (kind != LineChange::unchanged && kind != LineChange::deleted_before && kind != LineChange::deleted_after) {
            rows.insert(static_cast<int64_t>(row));
        }
    }
    return rows;
}

// The rows whose start lies inside a hunk.
std::set<int64_t> rows_in_hunks(TextBuffer& buffer) {
    std::set<int64_t> rows;
    for (SelectionRegion const& hunk : buffer.hunks(SelectionRegion(0, buffer.size()))) {
        for (int64_t row = buffer.row_col(hunk.begin()).row; row <= buffer.line_break_count(); ++row) {
            int64_t const start = buffer.text_point(row, 0, true);
            if (start >= hunk.end()) break;
            if (start >= hunk.begin()) rows.insert(row);
        }
    }
    return rows;
}

TEST(ReferenceDocument, a_reference_equal_to_the_text_marks_nothing) {
    buffer_fixture f;
    f.buffer->insert(0, U"same\ntext\n", true, true);
    int fired = 0;
    f.buffer->add_reference_listener(&fired, [&] { ++fired; });
    f.buffer->set_reference_document(U"same\ntext\n");
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(f.buffer->is_tracking());
    EXPECT_TRUE(f.buffer->hunks(SelectionRegion(0, f.buffer->size())).empty());
    SelectionSet modified;
    f.buffer->modified_regions(&modified);
    EXPECT_TRUE(modified.empty());
}

TEST(ReferenceDocument, edits_after_the_reference_are_measured_against_it) {
    buffer_fixture f;
    f.buffer->insert(0, U"one\ntwo\nthree\n", true, true);
    f.buffer->set_reference_document(U"one\nthree\n");
    EXPECT_EQ(rows_in_hunks(*f.buffer), (std::set<int64_t>{1}));
    // Erasing the added line leaves the reference text.
    SelectionRegion added(4, 8);
    f.buffer->erase(added);
    EXPECT_TRUE(rows_in_hunks(*f.buffer).empty());
}

// A tracker built away from the buffer fits only the text it was built
// for: after an edit it is refused and the buffer keeps its own.
TEST(ReferenceDocument, a_tracker_built_for_an_older_text_is_refused) {
    buffer_fixture f;
    f.buffer->insert(0, U"one\ntwo\n", true, true);
    std::string const copy = f.buffer->text_utf8();
    uint32_t const count = f.buffer->change_count();
    int fired = 0;
    f.buffer->add_reference_listener(&fired, [&] { ++fired; });
    f.buffer->insert(0, U"x", true, true);
    EXPECT_FALSE(f.buffer->install_reference_tracker(track_reference_changes(U"one\n", substring(copy)), count));
    EXPECT_FALSE(f.buffer->reference_document_set());
    EXPECT_EQ(fired, 0);

    std::string const now = f.buffer->text_utf8();
    EXPECT_TRUE(f.buffer->install_reference_tracker(track_reference_changes(U"one\n", substring(now)),
                                                    f.buffer->change_count()));
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(rows_in_hunks(*f.buffer), (std::set<int64_t>{0, 1}));
}

TEST(ReferenceDocument, changed_lines_match_a_naive_line_diff) {
    std::mt19937 random(3);
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::string> reference;
        for (int n = static_cast<int>(random() % 20); n > 0; --n) {
            reference.push_back((n % 3 ? "line " : "l\u00efgne \u4e2d ") + std::to_string(n));
        }
        // Kept lines keep their order; changed and new lines are new texts,
        // some close to the line they replace.
        std::vector<std::string> current;
        int fresh = 0;
        for (std::string const& line : reference) {
            switch (random() % 6) {
                case 0: break;  // deleted
                case 1: current.push_back(line + (round % 2 ? " edited" : " \u00e9dit\U0001F600")); break;
                case 2: current.push_back("new " + std::to_string(fresh++)); break;
                case 3:
                    current.push_back("inserted " + std::to_string(fresh++));
                    current.push_back(line);
                    break;
                default: current.push_back(line);
            }
        }
        if (random() % 3 == 0) current.push_back("appended " + std::to_string(fresh++));

        buffer_fixture f;
        f.buffer->insert(0, u32(joined(current)), true, true);
        f.buffer->set_reference_document(u32(joined(reference)));
        EXPECT_EQ(changed_rows(*f.buffer), unmatched_rows(reference, current))
            << joined(reference) << "----\n" << joined(current);
        EXPECT_EQ(f.buffer->hunks(SelectionRegion(0, f.buffer->size())).empty(), reference == current);
    }
}

// Text edited by characters, with repeated lines, line feeds and text
// without a final line feed: the tracker's pieces, read against the
// reference, spell the current text.
TEST(ReferenceDocument, the_tracker_pieces_give_the_current_text) {
    std::mt19937 random(17);
    std::u32string const alphabet = U"ab \n\n\u00e9\U0001F600x";
    auto piece = [&](size_t length) {
        std::u32string text;
        for (size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
        return text;
    };
    for (int round = 0; round < change_tracker_testing::property_iterations(200); ++round) {
        std::u32string const reference = piece(random() % 80);
        std::u32string current = reference;
        for (int e = static_cast<int>(random() % 6); e > 0; --e) {
            size_t const at = random() % (current.size() + 1);
            current.replace(at, std::min<size_t>(current.size() - at, random() % 8), piece(random() % 8));
        }
        buffer_fixture f;
        f.buffer->insert(0, current, true, true);
        f.buffer->set_reference_document(reference);
        ChangeTracker const& tracker = f.buffer->change_tracker();
        ASSERT_EQ(change_tracker_testing::check_invariants(tracker, reference), "") << "round " << round;
        ASSERT_EQ(change_tracker_testing::pieces_text(tracker, reference), current) << "round " << round;
    }
}

}  // namespace
