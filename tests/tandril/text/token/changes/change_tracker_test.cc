/*
 * Drives the change tracker through small edits and compares its state, written out as short
 * strings, with the expected one. A tracked_text holds a text together with a tracker over the
 * same reference, and its insert, erase and replace take positions in the current text, while the
 * numbers in R[..) count characters of the reference. The first group of tests covers the pieces,
 * the stored reference text and the offsets that are validated lazily. The second covers the
 * queries built on them, which classify lines, find insertions and give the edits that bring the
 * reference back.
 */
#include "tandril/text/token/changes/change_tracker.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "tandril/text/token/selection/selection_set.h"
#include "tests/tandril/text/token/changes/change_tracker_model.h"

namespace {

using change_tracker_testing::apply_reverts;
using change_tracker_testing::ascii;
using change_tracker_testing::check_invariants;
using change_tracker_testing::line_regions;
using change_tracker_testing::pieces_text;
using change_tracker_testing::tracked_text;
using change_tracker_testing::u32;

// R[s,e) for a reference span, I(text) for inserted text.
std::string pieces_of(ChangeTracker const& tracker) {
    std::ostringstream out;
    for (ChangeTracker::Piece const& p : tracker.pieces()) {
        if (!out.str().empty())
            out << " ";
        // Inserted text has no place in the reference and is shown by content; a span is shown by
        // range alone, so a jump between two ranges is the sole sign of erased text.
        if (p.inserted())
            out << "I(" << ascii(p.text) << ")";
        else
            out << "R[" << p.reference_start << "," << p.reference_end() << ")";
    }
    return out.str();
}

// {p: text} for each stored fragment.
std::string store_of(ChangeTracker const& tracker) {
    std::ostringstream out;
    for (ReferenceFragment const& f : tracker.reference_text().fragments())
        out << "{" << f.offset << ": " << ascii(f.text) << "}";
    return out.str();
}

// Goes through the tracker's stream operator, so the tests that use it pin the exact diagnostic
// format, down to the two spaces in front of an erased part.
std::string diagnostic(ChangeTracker const& tracker) {
    std::ostringstream out;
    out << tracker;
    return out.str();
}

TEST(ChangeTracker, InsertingIntoAnEmptyReference) {
    tracked_text t(U"");
    t.insert(0, U"ab");
    EXPECT_EQ(pieces_of(t.tracker), "I(ab)");
    EXPECT_EQ(t.tracker.current_length(), 2u);
}

TEST(ChangeTracker, InsertSplitsASpan) {
    tracked_text t(U"abcd");
    t.insert(2, U"X");
    EXPECT_EQ(pieces_of(t.tracker), "R[0,2) I(X) R[2,4)");
    // Nothing was erased, and neither neighbour of the insertion, b or c, is a line feed, so no
    // reference text has to be kept.
    EXPECT_EQ(store_of(t.tracker), "");
    EXPECT_EQ(diagnostic(t.tracker), "orig:0-2, ins:\"X\", orig:2-4");
}

TEST(ChangeTracker, RetypingErasedTextRestoresTheSpan) {
    tracked_text t(U"abcd");
    t.erase(2, 1);
    // The erased c leaves no piece of its own: it shows as the jump from 2 to 3 between the spans.
    // Its text is stored, since the current text no longer holds it.
    EXPECT_EQ(pieces_of(t.tracker), "R[0,2) R[3,4)");
    EXPECT_EQ(store_of(t.tracker), "{2: c}");
    EXPECT_EQ(diagnostic(t.tracker), "orig:0-2,  [erased:\"c\"] orig:3-4");
    // The typed c equals the stored text of the gap [2,3), so the gap closes and one span remains;
    // the fragment stays in the store.
    t.insert(2, U"c");
    EXPECT_EQ(pieces_of(t.tracker), "R[0,4)");
    EXPECT_EQ(store_of(t.tracker), "{2: c}");
}

TEST(ChangeTracker, EditsAtTheEnds) {
    tracked_text end(U"abcd");
    end.insert(4, U"e");
    EXPECT_EQ(pieces_of(end.tracker), "R[0,4) I(e)");
    tracked_text start(U"abcd");
    start.insert(0, U"x");
    EXPECT_EQ(pieces_of(start.tracker), "I(x) R[0,4)");
}

// Line feeds next to an insertion are stored so lines can be told apart.
TEST(ChangeTracker, LineFeedsNextToInsertionsAreStored) {
    // The first two cases store the same line feed, reference offset 1, from opposite sides: in a
    // LF b LF an insertion at 2 has it as the character before, one at 1 as the character after.
    // In the last case the line feed is the inserted text itself, and its neighbours b and c need
    // no storing.
    struct edit_case {
        char const* name;
        char const* reference;
        uint64_t at;
        char const* inserted;
        char const* pieces;
        char const* store;
    } const cases[] = {
        {"before", "a\nb\n", 2, "x\n", "R[0,2) I(x\n) R[2,4)", "{1: \n}"},
        {"after", "a\nb\n", 1, "\nx", "R[0,1) I(\nx) R[1,4)", "{1: \n}"},
        {"no line feed", "abcd", 2, "\n", "R[0,2) I(\n) R[2,4)", ""},
    };
    for (edit_case const& c : cases) {
        tracked_text t(u32(c.reference));
        t.insert(c.at, u32(c.inserted));
        EXPECT_EQ(pieces_of(t.tracker), c.pieces) << c.name;
        EXPECT_EQ(store_of(t.tracker), c.store) << c.name;
    }
}

TEST(ChangeTracker, ErasedReferenceTextIsStored) {
    tracked_text lines(U"a\nb\nc\n");
    lines.erase(2, 2);
    EXPECT_EQ(pieces_of(lines.tracker), "R[0,2) R[4,6)");
    EXPECT_EQ(store_of(lines.tracker), "{2: b\n}");

    tracked_text tail(U"a\nb");
    tail.erase(1, 2);
    EXPECT_EQ(pieces_of(tail.tracker), "R[0,1)");
    EXPECT_EQ(store_of(tail.tracker), "{1: \nb}");

    tracked_text across(U"abcd");
    across.insert(2, U"X");
    // Erasing three characters of abXcd from 1 takes b, X and c. X is not reference text, so b and
    // c, offsets 1 and 2, end up in one fragment.
    across.erase(1, 3);
    EXPECT_EQ(pieces_of(across.tracker), "R[0,1) R[3,4)");
    EXPECT_EQ(store_of(across.tracker), "{1: bc}");
}

TEST(ChangeTracker, ErasingInsertedTextJoinsTheSpansAgain) {
    tracked_text t(U"abcd");
    t.insert(2, U"XY");
    t.erase(2, 2);
    EXPECT_EQ(pieces_of(t.tracker), "R[0,4)");
    EXPECT_EQ(store_of(t.tracker), "");
}

TEST(ChangeTracker, ErasingASpanBetweenInsertionsJoinsThem) {
    tracked_text t(U"abcd");
    // The later position is edited first, so that 1 still counts the same in the text and in the
    // reference for the next insertion.
    t.insert(3, U"Y");
    t.insert(1, U"X");  // aXbcYd
    t.erase(2, 2);      // aXYd
    EXPECT_EQ(pieces_of(t.tracker), "R[0,1) I(XY) R[3,4)");
    EXPECT_EQ(store_of(t.tracker), "{1: bc}");
}

TEST(ChangeTracker, ReplacingWithTheSameTextChangesNothing) {
    tracked_text t(U"one\ntwo\nthree\n");
    t.replace(2, 7, U"e\ntwo\nt");
    EXPECT_EQ(pieces_of(t.tracker), "R[0,14)");
    t.replace(4, 3, U"TWO");
    EXPECT_EQ(pieces_of(t.tracker), "R[0,4) I(TWO) R[7,14)");
    // The typed text matches the reference in the gap [4,7) that the last replacement left, so
    // both the insertion and the gap vanish.
    t.replace(4, 3, U"two");
    EXPECT_EQ(pieces_of(t.tracker), "R[0,14)");
}

TEST(ChangeTracker, ResetForgetsEverything) {
    tracked_text t(U"abcd");
    t.erase(1, 2);
    t.insert(0, U"zz");
    // reset takes a length and no text: the tracker becomes one unchanged span of 7 characters,
    // whatever it held before. None of its offsets are validated yet, hence a valid count of 0.
    t.tracker.reset(7);
    EXPECT_EQ(pieces_of(t.tracker), "R[0,7)");
    EXPECT_EQ(store_of(t.tracker), "");
    EXPECT_EQ(t.tracker.valid_count(), 0u);
    EXPECT_EQ(t.tracker.reference_length(), 7u);
    t.tracker.reset(0);
    EXPECT_TRUE(t.tracker.pieces().empty());
    EXPECT_EQ(t.tracker.current_length(), 0u);
}

TEST(ChangeTracker, MovesLeaveAnEmptyTracker) {
    tracked_text t(U"abcd");
    t.insert(2, U"X");
    ChangeTracker moved = std::move(t.tracker);
    EXPECT_EQ(pieces_of(moved), "R[0,2) I(X) R[2,4)");
    // A moved-from tracker has to answer queries as an empty one does; find_piece gives 0, which
    // is one past its last piece because there are none.
    EXPECT_TRUE(t.tracker.pieces().empty());
    EXPECT_EQ(t.tracker.reference_length(), 0u);
    EXPECT_EQ(t.tracker.find_piece(0), 0u);
    EXPECT_EQ(t.tracker.current_length(), 0u);
    // The buffer resets by moving a fresh tracker into its own.
    ChangeTracker fresh;
    fresh.reset(3);
    moved = std::move(fresh);
    EXPECT_EQ(pieces_of(moved), "R[0,3)");
    EXPECT_EQ(store_of(moved), "");
}

TEST(ChangeTracker, EmptyEditsDoNothing) {
    tracked_text t(U"abcd");
    std::u32string const none;
    // U'b' and U'c' are the characters on either side of position 2 in abcd. The range has equal
    // ends, and such an insertion must not split the span.
    t.tracker.insert(2, none.data(), none.data(), U'b', U'c');
    t.tracker.erase(2, 0, none.data(), none.data());
    EXPECT_EQ(pieces_of(t.tracker), "R[0,4)");
    EXPECT_EQ(store_of(t.tracker), "");
}

TEST(ChangeTracker, FindPieceGivesBoundariesToTheEarlierPiece) {
    tracked_text t(U"abcd");
    t.insert(2, U"XY");  // R[0,2) I(XY) R[2,4)
    // In the current text the pieces cover 0-2, 2-4 and 4-6. Position 2 ends piece 0 and starts
    // piece 1, and goes to 0; in the same way 4 goes to 1. Position 0 has no earlier piece and
    // goes to 0, and 7, past the end, gives 3, the number of pieces.
    struct lookup {
        uint64_t position;
        size_t piece;
    } const lookups[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 3}};
    for (lookup const& l : lookups)
        EXPECT_EQ(t.tracker.find_piece(l.position), l.piece) << "position " << l.position;
    // From the back, so the lookups must validate forward lazily.
    t.tracker.invalidate_from(0);
    for (size_t i = std::size(lookups); i-- > 0;)
        EXPECT_EQ(t.tracker.find_piece(lookups[i].position), lookups[i].piece) << "position " << lookups[i].position;
    EXPECT_EQ(t.tracker.invalidate_from(1), 1u);
    EXPECT_EQ(t.tracker.valid_count(), 1u);
    // A lookup validates offsets only as far as the piece it returns.
    t.tracker.invalidate_from(0);
    EXPECT_EQ(t.tracker.find_piece(3), 1u);
    EXPECT_EQ(t.tracker.valid_count(), 2u);
    // A lookup inside the valid prefix leaves it as it is: the count stays 2 and does not shrink
    // to the piece found.
    EXPECT_EQ(t.tracker.find_piece(1), 0u);
    EXPECT_EQ(t.tracker.valid_count(), 2u);
}

TEST(ChangeTracker, DiagnosticFormShowsShortStoredTexts) {
    tracked_text t(U"a\"b\\c\nd");
    t.erase(1, 3);  // erases "b\ (quote, b, backslash)
    t.insert(1, U"\t");
    EXPECT_EQ(diagnostic(t.tracker), "orig:0-1, ins:\"\\t\",  [erased:\"\\\"b\\\\\"] orig:4-7");
    // A span whose text is stored shows it after the span.
    tracked_text u(U"abcd");
    u.erase(1, 1);
    u.insert(1, U"b");
    u.erase(0, 1);
    EXPECT_EQ(pieces_of(u.tracker), "R[1,4)");
    EXPECT_EQ(diagnostic(u.tracker), " [erased:\"a\"] orig:1-4");
    std::ostringstream piece;
    // A piece on its own prints just its range; the erased text belongs to the gap between pieces,
    // which the tracker's output adds.
    piece << u.tracker.pieces()[0];
    EXPECT_EQ(piece.str(), "orig:1-4");
}

TEST(ChangeTracker, DiagnosticFormOmitsLongGaps) {
    std::u32string reference(100, U'x');
    tracked_text t(reference);
    // The gap of 64 characters shows merely as the jump from 10 to 74, while the gap of one
    // character made below is spelled out.
    t.erase(10, 64);
    EXPECT_EQ(diagnostic(t.tracker), "orig:0-10, orig:74-100");
    t.erase(5, 1);
    EXPECT_EQ(diagnostic(t.tracker), "orig:0-5,  [erased:\"x\"] orig:6-10, orig:74-100");
}

// ---- queries --------------------------------------------------------------

std::vector<LineChange> kinds_of(tracked_text const& t, std::vector<SelectionRegion> const& lines) {
    std::vector<LineChange> out;
    for (SelectionRegion const& r : lines)
        out.push_back(t.tracker.line_change_kind(r));
    return out;
}

TEST(ChangeTrackerQueries, LineKindsAroundInsertedAndDeletedLines) {
    using K = LineChange;
    struct line_case {
        char const* name;
        std::vector<SelectionRegion> lines;
        std::vector<LineChange> kinds;
    };
    // This tracker and the next hold the same text, a LF x LF b LF, and differ in which line feed
    // counts as inserted: here the one after x, there the one before it. The regions leave line
    // feeds out, and {6, 6} is the empty line after the last one.
    tracked_text break_after(U"a\nb\n");
    break_after.insert(2, U"x\n");
    EXPECT_EQ(kinds_of(break_after, {{0, 1}, {2, 3}, {4, 5}, {6, 6}}),
              (std::vector<K>{K::unchanged, K::break_inserted_after, K::unchanged, K::unchanged}));

    tracked_text break_before(U"a\nb\n");
    break_before.insert(1, U"\nx");
    EXPECT_EQ(kinds_of(break_before, {{0, 1}, {2, 3}, {4, 5}}),
              (std::vector<K>{K::unchanged, K::break_inserted_before, K::unchanged}));

    tracked_text deleted_line(U"a\nb\nc\n");
    deleted_line.erase(2, 2);
    EXPECT_EQ(kinds_of(deleted_line, {{0, 1}, {2, 3}, {4, 4}}),
              (std::vector<K>{K::unchanged, K::deleted_before, K::unchanged}));

    tracked_text deleted_tail(U"a\nb");
    deleted_tail.erase(1, 2);
    EXPECT_EQ(kinds_of(deleted_tail, {{0, 1}}), (std::vector<K>{K::deleted_after}));

    tracked_text typed(U"ab\ncd\n");
    typed.insert(1, U"X");
    EXPECT_EQ(kinds_of(typed, {{0, 3}, {4, 6}, {7, 7}}),
              (std::vector<K>{K::modified, K::unchanged, K::unchanged}));

    tracked_text whole(U"a\nb\n");
    // The text is now a LF x LF y LF b LF. In front of x stands a line feed of the reference, so
    // just the break after it is new, while y has inserted breaks on both sides and counts as a
    // whole new line.
    whole.insert(2, U"x\ny\n");  // two new lines at a line start
    EXPECT_EQ(kinds_of(whole, {{0, 1}, {2, 3}, {4, 5}, {6, 7}}),
              (std::vector<K>{K::unchanged, K::break_inserted_after, K::line_inserted, K::unchanged}));
}

// A line that starts right after inserted text at the start of the text
// still sees the deletion in front of its own reference span.
TEST(ChangeTrackerQueries, ALineAfterALeadingInsertionSeesItsDeletedStart) {
    tracked_text t(U"ab\ncd\ne");
    t.replace(0, 4, U"x\n");  // x LF d LF e: the line cd lost its c
    EXPECT_EQ(pieces_of(t.tracker), "I(x\n) R[4,7)");
    EXPECT_EQ(t.tracker.line_change_kind(SelectionRegion(2, 3)), LineChange::modified);
    EXPECT_EQ(t.tracker.line_change_kind(SelectionRegion(4, 5)), LineChange::unchanged);
}

TEST(ChangeTrackerQueries, SmoothingOfNeighbouringKinds) {
    using K = LineChange;
    // The raw kinds are given by hand, and the lines matter for being empty or not. Break after
    // followed by break before becomes modified twice for {0, 1} and {2, 3}, but with an empty
    // first line {0, 0} that line turns unchanged and the second keeps its kind. Inserted kinds in
    // a run next to a modified line become modified too, and the run ends at an unchanged line or
    // a deletion.
    struct smoothing_case {
        char const* name;
        std::vector<SelectionRegion> lines;
        std::vector<K> raw;
        std::vector<K> smoothed;
    } const cases[] = {
        {"whole line then break after", {{0, 1}, {2, 3}}, {K::line_inserted, K::break_inserted_after},
         {K::modified, K::modified}},
        {"break after then break before", {{0, 1}, {2, 3}}, {K::break_inserted_after, K::break_inserted_before},
         {K::modified, K::modified}},
        {"empty line then break before", {{0, 0}, {1, 2}}, {K::break_inserted_after, K::break_inserted_before},
         {K::unchanged, K::break_inserted_before}},
        {"empty whole line then break after", {{0, 0}, {1, 2}}, {K::line_inserted, K::break_inserted_after},
         {K::unchanged, K::break_inserted_before}},
        {"run after a modified line",
         {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}},
         {K::modified, K::break_inserted_before, K::line_inserted, K::break_inserted_after, K::unchanged},
         {K::modified, K::modified, K::modified, K::modified, K::unchanged}},
        {"run before a modified line",
         {{0, 1}, {2, 3}, {4, 5}, {6, 7}},
         {K::deleted_before, K::break_inserted_after, K::line_inserted, K::modified},
         {K::deleted_before, K::modified, K::modified, K::modified}},
        {"deletions stay", {{0, 1}, {2, 3}}, {K::modified, K::deleted_after}, {K::modified, K::deleted_after}},
        {"one line", {{0, 1}}, {K::line_inserted}, {K::line_inserted}},
    };
    for (smoothing_case const& c : cases) {
        std::vector<K> kinds = c.raw;
        SelectionSet lines;
        for (SelectionRegion const& r : c.lines)
            lines.push_back(r);
        smooth_line_changes(&kinds, lines);
        EXPECT_EQ(kinds, c.smoothed) << c.name;
    }
    std::vector<K> none;
    smooth_line_changes(&none, SelectionSet());
    EXPECT_TRUE(none.empty());
}

// Kinds of all lines at once resume from the pieces the previous line
// reached, with the same answers as one line at a time where smoothing has
// nothing to change.
TEST(ChangeTrackerQueries, KindsOfAllLinesMatchOneLineAtATime) {
    tracked_text t(U"one\ntwo\nthree\nfour\nfive\nsix");
    // Each offset builds on the edits before it: without three LF, four starts at 8 and five ends
    // at 17, where LF new goes in ahead of five's own line feed. So new has an inserted break
    // before it and a reference one after it.
    t.erase(8, 6);           // one two four five six: three LF erased
    t.replace(1, 1, U"N");   // oNe
    t.insert(17, U"\nnew");  // a new line after five
    t.tracker.invalidate_from(0);
    SelectionSet const lines = line_regions(t.text);
    std::vector<LineChange> const all = t.tracker.line_change_kinds(lines);
    // The loop below indexes both lists with the same i, so a difference in size has to stop the
    // test here.
    ASSERT_EQ(all.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(all[i], t.tracker.line_change_kind(lines[i])) << "line " << i;
    EXPECT_EQ(all, (std::vector<LineChange>{LineChange::modified, LineChange::unchanged, LineChange::deleted_before,
                                            LineChange::unchanged, LineChange::break_inserted_before,
                                            LineChange::unchanged}));
}

TEST(ChangeTrackerQueries, AnEmptyTrackerReportsNoChanges) {
    ChangeTracker tracker;
    // A region of (0, 0) is the answer for nothing found. This tracker was never reset and has no
    // pieces, which the queries must cope with.
    EXPECT_EQ(tracker.find_modification(0, true), SelectionRegion(0, 0));
    EXPECT_EQ(tracker.find_modification(0, false), SelectionRegion(0, 0));
    EXPECT_EQ(tracker.line_change_kind(SelectionRegion(0, 0)), LineChange::unchanged);
    EXPECT_TRUE(tracker.revert_edits(SelectionSet(SelectionRegion(0, 0))).empty());
}

TEST(ChangeTrackerQueries, FindModificationAroundAnInsertion) {
    tracked_text t(U"abcd");
    t.insert(2, U"X");  // R[0,2) I(X) R[2,4)
    // X occupies [2,3). An insertion that touches the position counts in both directions, so 2 and
    // 3 find it forward and backward. From 4 forward and from 1 backward there is just reference
    // text, and the answer is (0, 0).
    struct search {
        int64_t position;
        bool forward;
        SelectionRegion expected;
    } const searches[] = {
        {3, true, {2, 3}},  {3, false, {2, 3}}, {2, true, {2, 3}}, {2, false, {2, 3}},
        {1, true, {2, 3}},  {4, false, {2, 3}}, {4, true, {0, 0}}, {5, false, {2, 3}},
        {1, false, {0, 0}}, {0, true, {2, 3}},
    };
    for (search const& s : searches) {
        SelectionRegion const found = t.tracker.find_modification(s.position, s.forward);
        EXPECT_EQ(found, s.expected) << s.position << (s.forward ? " forward" : " backward");
        EXPECT_EQ(found.xpos, -1.0);
    }
    // Deletions are not modifications for this search.
    tracked_text erased(U"abcd");
    erased.erase(1, 1);
    EXPECT_EQ(erased.tracker.find_modification(0, true), SelectionRegion(0, 0));
}

TEST(ChangeTrackerQueries, FindModificationReadsOffsetsPastTheValidPrefix) {
    tracked_text t(U"abcdefgh");
    t.insert(6, U"Y");
    t.insert(2, U"X");  // ab X cdef Y gh
    // Y went in at 6 and was pushed to 7 by X at 2. With no valid offsets left, the search from 4
    // has to work out those up to Y itself. The second search starts at 100, past the ten
    // characters, and takes the last insertion.
    t.tracker.invalidate_from(0);
    EXPECT_EQ(t.tracker.find_modification(4, true), SelectionRegion(7, 8));
    t.tracker.invalidate_from(0);
    EXPECT_EQ(t.tracker.find_modification(100, false), SelectionRegion(7, 8));
}

TEST(ChangeTrackerQueries, RevertPutsAnErasedCharacterBack) {
    tracked_text t(U"abcd");
    t.erase(2, 1);
    // An empty region at the place of the deletion is enough to select it, and the edit it gives
    // is a pure insertion of c.
    std::vector<RevertEdit> edits = t.tracker.revert_edits(SelectionSet(SelectionRegion(2, 2)));
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].region, SelectionRegion(2, 2));
    EXPECT_EQ(edits[0].region.xpos, -1.0);
    EXPECT_EQ(ascii(edits[0].text), "c");
    EXPECT_EQ(ascii(apply_reverts(t.text, edits)), "abcd");
    // The c is in the text again, so there is nothing to revert before, at or around its place,
    // although its fragment is still stored.
    t.insert(2, U"c");
    for (SelectionRegion r : {SelectionRegion(0, 0), SelectionRegion(2, 2), SelectionRegion(0, 4)})
        EXPECT_TRUE(t.tracker.revert_edits(SelectionSet(r)).empty()) << r;
}

TEST(ChangeTrackerQueries, RevertOfAReplacementIsOneRecord) {
    tracked_text t(U"abcd");
    t.replace(2, 1, U"X");  // R[0,2) I(X) R[3,4)
    std::vector<RevertEdit> edits = t.tracker.revert_edits(SelectionSet(SelectionRegion(2, 3)));
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].region, SelectionRegion(2, 3));
    EXPECT_EQ(ascii(edits[0].text), "c");
}

// Deletions at a region's end belong to it: a hunk that ends at the start
// of a line after deleted lines, or at a line end whose tail was deleted,
// must put that text back.
TEST(ChangeTrackerQueries, RevertIncludesDeletionsAtTheRegionEnd) {
    struct revert_case {
        char const* name;
        char const* reference;
        std::function<void(tracked_text&)> edit;
        SelectionRegion region;
    };
    // In the first case the text becomes X LF c LF, and {0, 2} ends exactly where b LF was cut
    // out, so both the replaced a and the deleted line have to come back. In the last case the
    // text is aXb, with the insertion inside {0, 3} and the deletion at its end.
    revert_case const cases[] = {
        {"deleted line after a modified one", "a\nb\nc\n",
         [](tracked_text& t) {
             t.erase(2, 2);
             t.replace(0, 1, U"X");
         },
         {0, 2}},
        {"deleted line end", "abc\nd", [](tracked_text& t) { t.erase(2, 1); }, {0, 2}},
        {"deleted tail", "abcd", [](tracked_text& t) { t.erase(2, 2); }, {0, 2}},
        {"deleted tail after an insertion", "abcd",
         [](tracked_text& t) {
             t.erase(2, 2);
             t.insert(1, U"X");
         },
         {0, 3}},
    };
    for (revert_case const& c : cases) {
        tracked_text t(u32(c.reference));
        c.edit(t);
        std::vector<RevertEdit> const edits = t.tracker.revert_edits(SelectionSet(c.region));
        EXPECT_EQ(ascii(apply_reverts(t.text, edits)), c.reference) << c.name;
    }
}

// Two regions that meet at one deletion put it back once; two deletions of
// the same text are both put back.
TEST(ChangeTrackerQueries, RevertRecordsEachDeletionOnce) {
    tracked_text t(U"a\nb\nc\nd");
    t.erase(5, 1);
    t.erase(1, 1);  // ab\nc d
    // The two deletions sit at 1 and 4 of the current text, and each of these positions ends one
    // region and starts the next.
    SelectionSet regions;
    regions.push_back(SelectionRegion(0, 1));
    regions.push_back(SelectionRegion(1, 4));
    regions.push_back(SelectionRegion(4, 5));
    std::vector<RevertEdit> const edits = t.tracker.revert_edits(regions);
    EXPECT_EQ(ascii(apply_reverts(t.text, edits)), "a\nb\nc\nd");
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[0].region, SelectionRegion(1, 1));
    EXPECT_EQ(edits[1].region, SelectionRegion(4, 4));
}

}  // namespace
