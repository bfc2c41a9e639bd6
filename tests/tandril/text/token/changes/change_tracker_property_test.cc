// Random edits on small texts built to make typed text repeat the erased
// reference text (few letters, many line breaks), checked against a plain
// copy of the text and the full reference.

#include <gtest/gtest.h>

#include <random>

#include "tandril/text/token/changes/change_tracker.h"
#include "tandril/text/token/selection/selection_set.h"
#include "tests/tandril/text/token/changes/change_tracker_model.h"

namespace {

using change_tracker_testing::apply_reverts;
using change_tracker_testing::ascii;

// Line feeds shown as \n, for failure messages.
std::string shown(std::u32string const& text) {
    std::string out;
    for (char32_t c : text)
        out += c == U'\n' ? std::string("\\n") : std::string(1, static_cast<char>(c));
    return out;
}
using change_tracker_testing::check_invariants;
using change_tracker_testing::line_regions;
using change_tracker_testing::pieces_text;
using change_tracker_testing::tracked_text;

struct random_editor {
    std::mt19937_64 rng;
    std::u32string last_erased;
    uint64_t last_erased_at = 0;

    explicit random_editor(uint64_t seed) : rng(seed) {}

    uint64_t below(uint64_t n) { return n == 0 ? 0 : rng() % n; }

    std::u32string random_text(uint64_t max_length) {
        static constexpr char32_t alphabet[] = {U'a', U'b', U'\n', U'\n'};
        std::u32string s(1 + below(max_length), U'a');
        for (char32_t& c : s)
            c = alphabet[below(std::size(alphabet))];
        return s;
    }

    // One edit; returns a description for failure messages.
    std::string edit(tracked_text& t) {
        uint64_t const size = t.text.size();
        uint64_t const at = below(size + 1);
        uint64_t const count = std::min<uint64_t>(size - at, 1 + below(6));
        switch (below(7)) {
        case 0: {
            std::u32string const s = random_text(4);
            t.insert(at, s);
            return "insert " + shown(s) + " at " + std::to_string(at);
        }
        case 1:
            if (count == 0)
                return "nothing";
            last_erased = t.text.substr(at, count);
            last_erased_at = at;
            t.erase(at, count);
            return "erase " + std::to_string(count) + " at " + std::to_string(at);
        case 2: {
            std::u32string const s = random_text(5);
            t.replace(at, count, s);
            return "replace " + std::to_string(count) + " at " + std::to_string(at) + " by " + shown(s);
        }
        case 3: {
            // Erase and type the same text again.
            std::u32string const s = t.text.substr(at, count);
            t.erase(at, count);
            if (!s.empty())
                t.insert(at, s);
            return "retype " + shown(s) + " at " + std::to_string(at);
        }
        case 4: {
            // Put the last erased text back where it was, or close by.
            if (last_erased.empty())
                return "nothing";
            uint64_t const where = std::min<uint64_t>(t.text.size(), last_erased_at + (below(4) == 0 ? 1 : 0));
            t.insert(where, last_erased);
            std::string const done = "restore " + shown(last_erased) + " at " + std::to_string(where);
            last_erased.clear();
            return done;
        }
        case 5: {
            // Type a piece of the reference somewhere.
            if (t.reference.empty())
                return "nothing";
            uint64_t const from = below(t.reference.size());
            std::u32string const s = t.reference.substr(from, 1 + below(6));
            t.insert(at, s);
            return "insert reference " + shown(s) + " at " + std::to_string(at);
        }
        default: {
            // Replace a stretch by the reference text of the same place.
            uint64_t const n = std::min<uint64_t>(count, t.reference.size() > at ? t.reference.size() - at : 0);
            std::u32string const s = t.reference.substr(std::min<uint64_t>(at, t.reference.size()), n + below(2));
            t.replace(at, count, s);
            return "replace " + std::to_string(count) + " at " + std::to_string(at) + " by reference " + shown(s);
        }
        }
    }
};

std::string history_text(std::vector<std::string> const& history) {
    std::string out;
    for (std::string const& h : history)
        out += "  " + h + "\n";
    return out;
}

TEST(ChangeTrackerProperty, PiecesFollowRandomEditsAndKeepTheirInvariants) {
    int const rounds = change_tracker_testing::property_iterations(400);
    for (int round = 0; round < rounds; ++round) {
        random_editor editor(0x5eed0000u + static_cast<uint64_t>(round));
        tracked_text t(editor.random_text(40));
        if (editor.below(8) == 0)
            t = tracked_text(U"");
        std::vector<std::string> history;
        for (int step = 0; step < 40; ++step) {
            history.push_back(editor.edit(t));
            ASSERT_EQ(ascii(pieces_text(t.tracker, t.reference)), ascii(t.text))
                << "round " << round << " reference " << ascii(t.reference) << "\n" << history_text(history);
            std::string const problems = check_invariants(t.tracker, t.reference);
            ASSERT_EQ(problems, "") << "round " << round << " reference " << ascii(t.reference) << "\n"
                                    << history_text(history);
            ASSERT_EQ(t.tracker.current_length(), t.text.size());
        }
    }
}

// Applying the revert records of the whole text, from the last to the
// first, gives the reference back, also when they are replayed as edits
// through the tracker.
TEST(ChangeTrackerProperty, RevertingTheWholeTextRestoresTheReference) {
    int const rounds = change_tracker_testing::property_iterations(400);
    for (int round = 0; round < rounds; ++round) {
        random_editor editor(0xabc00000u + static_cast<uint64_t>(round));
        tracked_text t(editor.random_text(30));
        std::vector<std::string> history;
        int const steps = 1 + static_cast<int>(editor.below(12));
        for (int step = 0; step < steps; ++step)
            history.push_back(editor.edit(t));
        int64_t const total = static_cast<int64_t>(t.text.size());
        std::vector<RevertEdit> const edits = t.tracker.revert_edits(SelectionSet(SelectionRegion(0, total)));
        ASSERT_EQ(ascii(apply_reverts(t.text, edits)), ascii(t.reference))
            << "round " << round << "\n" << history_text(history);

        for (size_t i = edits.size(); i-- > 0;) {
            ASSERT_TRUE(i == 0 || edits[i - 1].region.end() <= edits[i].region.begin()) << "records overlap";
            t.replace(static_cast<uint64_t>(edits[i].region.begin()), static_cast<uint64_t>(edits[i].region.size()),
                      edits[i].text);
            ASSERT_EQ(check_invariants(t.tracker, t.reference), "") << "round " << round;
        }
        ASSERT_EQ(t.text, t.reference);
        // The text is the reference again, though the pieces may still
        // describe it in more than one span; reverting must then be a no-op.
        SelectionRegion const whole(0, static_cast<int64_t>(t.text.size()));
        ASSERT_EQ(ascii(apply_reverts(t.text, t.tracker.revert_edits(SelectionSet(whole)))), ascii(t.reference))
            << "round " << round << "\n" << history_text(history) << t.tracker;
    }
}

// Regions that together cover the text, however they are cut, restore the
// reference too: every deletion belongs to a region that reaches it.
TEST(ChangeTrackerProperty, RevertingAPartitionOfTheTextRestoresTheReference) {
    int const rounds = change_tracker_testing::property_iterations(400);
    for (int round = 0; round < rounds; ++round) {
        random_editor editor(0xc0de0000u + static_cast<uint64_t>(round));
        tracked_text t(editor.random_text(30));
        std::vector<std::string> history;
        int const steps = 1 + static_cast<int>(editor.below(12));
        for (int step = 0; step < steps; ++step)
            history.push_back(editor.edit(t));
        SelectionSet regions;
        int64_t const total = static_cast<int64_t>(t.text.size());
        int64_t start = 0;
        do {
            int64_t const end = std::min<int64_t>(total, start + static_cast<int64_t>(editor.below(5)));
            regions.push_back(SelectionRegion(start, end));
            start = end;
        } while (start < total);
        std::vector<RevertEdit> const edits = t.tracker.revert_edits(regions);
        ASSERT_EQ(ascii(apply_reverts(t.text, edits)), ascii(t.reference))
            << "round " << round << "\n" << history_text(history);
    }
}

// Any set of regions gives records in position order that do not overlap
// and lie inside the text.
TEST(ChangeTrackerProperty, RevertRecordsAreOrderedAndInsideTheText) {
    int const rounds = change_tracker_testing::property_iterations(400);
    for (int round = 0; round < rounds; ++round) {
        random_editor editor(0xbead0000u + static_cast<uint64_t>(round));
        tracked_text t(editor.random_text(30));
        for (int step = 0; step < 10; ++step)
            editor.edit(t);
        int64_t const total = static_cast<int64_t>(t.text.size());
        SelectionSet regions;
        for (int k = 0; k < 4; ++k) {
            int64_t const a = static_cast<int64_t>(editor.below(static_cast<uint64_t>(total) + 1));
            int64_t const b = std::min<int64_t>(total, a + static_cast<int64_t>(editor.below(6)));
            regions.add(SelectionRegion(b, a));
        }
        std::vector<RevertEdit> const edits = t.tracker.revert_edits(regions);
        for (size_t i = 0; i < edits.size(); ++i) {
            SelectionRegion const& r = edits[i].region;
            ASSERT_TRUE(r.a <= r.b && r.b <= total) << "round " << round;
            ASSERT_TRUE(i == 0 || edits[i - 1].region.end() <= r.begin()) << "round " << round;
            ASSERT_TRUE(!r.empty() || !edits[i].text.empty()) << "a record that changes nothing";
        }
    }
}

// Runs of lines whose kind is not unchanged, each with the line break
// after its last line, reverted together give the reference back: every
// change shows up in some line's kind. (A line holds one kind, so these
// runs are wider than the buffer's hunks.)
TEST(ChangeTrackerProperty, RevertingEveryHunkRestoresTheReference) {
    int const rounds = change_tracker_testing::property_iterations(400);
    for (int round = 0; round < rounds; ++round) {
        random_editor editor(0x4a4b0000u + static_cast<uint64_t>(round));
        tracked_text t(editor.random_text(30));
        std::vector<std::string> history;
        int const steps = 1 + static_cast<int>(editor.below(6));
        for (int step = 0; step < steps; ++step)
            history.push_back(editor.edit(t));
        SelectionSet const lines = line_regions(t.text);
        std::vector<LineChange> const kinds = t.tracker.line_change_kinds(lines);
        int64_t const total = static_cast<int64_t>(t.text.size());
        SelectionSet hunks;
        for (size_t i = 0; i < kinds.size();) {
            if (kinds[i] == LineChange::unchanged) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j + 1 < kinds.size() && kinds[j + 1] != LineChange::unchanged)
                ++j;
            int64_t const end = j + 1 < kinds.size() ? lines[j + 1].begin() : total;
            hunks.push_back(SelectionRegion(lines[i].begin(), end));
            i = j + 1;
        }
        std::string marks;
        for (LineChange k : kinds)
            marks += static_cast<char>('0' + static_cast<int>(k));
        ASSERT_EQ(shown(apply_reverts(t.text, t.tracker.revert_edits(hunks))), shown(t.reference))
            << "round " << round << " kinds " << marks << "\n" << history_text(history) << t.tracker;
    }
}

// The nearest inserted piece, worked out from the pieces' spans alone.
TEST(ChangeTrackerProperty, FindModificationFindsTheNearestInsertedPiece) {
    int const rounds = change_tracker_testing::property_iterations(200);
    for (int round = 0; round < rounds; ++round) {
        random_editor editor(0xf00d0000u + static_cast<uint64_t>(round));
        tracked_text t(editor.random_text(30));
        for (int step = 0; step < 8; ++step)
            editor.edit(t);
        std::vector<SelectionRegion> inserted;
        int64_t offset = 0;
        for (ChangeTracker::Piece const& p : t.tracker.pieces()) {
            int64_t const size = static_cast<int64_t>(p.size());
            if (p.inserted())
                inserted.push_back(SelectionRegion(offset, offset + size));
            offset += size;
        }
        for (int64_t pos = 0; pos <= offset; ++pos) {
            SelectionRegion forward(0, 0), backward(0, 0);
            for (SelectionRegion const& r : inserted) {
                if (r.end() >= pos && forward == SelectionRegion(0, 0))
                    forward = r;
                if (r.begin() <= pos)
                    backward = r;
            }
            t.tracker.invalidate_from(editor.below(t.tracker.pieces().size() + 1));
            EXPECT_EQ(t.tracker.find_modification(pos, true), forward) << "round " << round << " at " << pos;
            EXPECT_EQ(t.tracker.find_modification(pos, false), backward) << "round " << round << " at " << pos;
        }
    }
}

}  // namespace
