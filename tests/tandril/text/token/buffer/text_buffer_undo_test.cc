// Undo groups of a TextBuffer against models: random grouped edits over
// three views undone and redone whole, a random walk of undo, redo and their
// soft forms against a list of recorded states, merging on a test clock,
// gluing, the compact forms of removed text, and closing views in between.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/command_string.h"
#include "core/value.h"
#include "tandril/text/token/buffer/text_buffer_selection.h"
#include "tests/support/property_iterations.h"
#include "tests/tandril/text/token/buffer/buffer_views_fixture.h"

namespace {

using text_buffer_testing::buffer_fixture;
using text_buffer_testing::random_primitive;
using text_buffer_testing::random_regions;
using text_buffer_testing::u32;
using text_buffer_testing::utf8;

// What undo must give back: the text and every view's selection.
struct state {
    // Holds the whole buffer as code points, so a mismatch in any character fails a comparison,
    // wherever the edit was.
    std::u32string text;
    std::vector<std::vector<SelectionRegion>> selections;

    // Views are compared by their place in the list. Two states can therefore be compared only if
    // the fixture held the same views in the same order when both were taken.
    friend bool operator==(state const& x, state const& y) {
        return x.text == y.text && x.selections == y.selections;
    }
};

// gtest calls this when an ASSERT_EQ on two states fails; without it the failure would show raw
// bytes in place of the text and regions.
std::ostream& operator<<(std::ostream& out, state const& s) {
    out << '"' << utf8(s.text) << "\"";
    for (auto const& regions : s.selections) {
        out << " [";
        for (SelectionRegion const& r : regions) out << r;
        out << "]";
    }
    return out;
}

// The views' fixture with the state undo must give back.
struct views_fixture : text_buffer_testing::views_fixture {
    using text_buffer_testing::views_fixture::views_fixture;

    // Views over a text that undo does not take back.
    views_fixture(int count, std::string const& text) : text_buffer_testing::views_fixture(count) {
        b().insert(0, u32(text), true, false);
        // Dropping the insertion from the history makes this text the bottom: undoing everything
        // ends here and not at an empty buffer.
        b().clear_undo_stack();
    }

    // Copies the text and the regions, so a recorded state stays as it was while the buffer goes
    // on changing.
    state current() {
        state s{text(), {}};
        for (auto const& v : views) s.selections.push_back(v->view_selection->selection.regions());
        return s;
    }
};

constexpr int longest_text = 6;

// Makes one undo group of one to four text edits, about half of them after a new selection in a
// random view. The callers record one state per call, so the group must neither merge with its
// neighbour nor be dropped.
void random_text_group(views_fixture& f, std::mt19937& rng, int n) {
    f.b().begin_edit(format_command_string("random_edit", value_map{}));
    int steps = std::uniform_int_distribution<int>(1, 4)(rng);
    for (int k = 0; k < steps; ++k) {
        // The regions are drawn against the size at this step, since the primitives before it in
        // the same group may have made the text longer or shorter.
        if (rng() % 2) f.set_selection(rng() % f.views.size(), random_regions(rng, f.b().size()));
        random_primitive(f, rng, longest_text);
    }
    // The first false keeps this group apart from the one before, though both carry the same
    // command string. The view passed changes with n, so groups are ended on behalf of different
    // views.
    f.b().end_edit(f.views[n % f.views.size()].get(), false, false);
}

TEST(text_buffer_undo, undo_to_the_bottom_and_redo_to_the_top) {
    int const cases = token_testing::property_iterations(20);
    for (int seed = 0; seed < cases; ++seed) {
        std::mt19937 rng(seed);
        views_fixture f(3, "seed text\nsecond line");
        for (size_t i = 0; i < 3; ++i) f.set_selection(i, random_regions(rng, f.b().size()));
        state const first = f.current();
        // states[g] is the state after g groups, with the starting state at index 0. With 3 groups
        // the undo loop expects states[2], states[1] and states[0], and the redo loop then climbs
        // from states[1] to states[3].
        std::vector<state> states{first};
        int const groups = std::uniform_int_distribution<int>(1, 30)(rng);
        for (int g = 0; g < groups; ++g) {
            random_text_group(f, rng, g);
            states.push_back(f.current());
        }
        for (int g = groups; g > 0; --g) {
            ASSERT_TRUE(f.b().can_undo());
            f.b().undo(f.views[0].get());
            ASSERT_EQ(f.current(), states[g - 1]) << "seed " << seed << " undo to " << g - 1;
        }
        EXPECT_FALSE(f.b().can_undo());
        EXPECT_EQ(f.current(), first);
        for (int g = 1; g <= groups; ++g) {
            ASSERT_TRUE(f.b().can_redo());
            // Redo is asked for through view 1 while undo went through view 0, and neither matches
            // the view that ended most groups. What comes back must not depend on the view that
            // asks.
            f.b().redo(f.views[1].get());
            ASSERT_EQ(f.current(), states[g]) << "seed " << seed << " redo to " << g;
        }
        EXPECT_FALSE(f.b().can_redo());
    }
}

// Everything of a view that undo gives back besides its selection: tracked
// points, the snippet area and the region sets undo does not leave alone.
struct view_extras {
    std::vector<tracked_point> points;
    std::vector<SelectionRegion> field_regions;
    // A key is present only if the view has an entry for it, so equality tells a missing region
    // set from an empty one.
    std::map<uint32_t, std::vector<SelectionRegion>> regions;

    friend bool operator==(view_extras const&, view_extras const&) = default;
};

std::ostream& operator<<(std::ostream& out, view_extras const& e) {
    out << "points";
    for (tracked_point const& p : e.points) out << " " << p.id << "@" << p.position;
    out << " fields";
    for (SelectionRegion const& r : e.field_regions) out << r;
    for (auto const& [key, regions] : e.regions) {
        out << " key " << key << ":";
        for (SelectionRegion const& r : regions) out << r;
    }
    return out;
}

// The extras stand in the same order as the views, so extras[i] belongs to selections[i] of the
// inner state.
struct full_state {
    state text_and_selections;
    std::vector<view_extras> extras;

    friend bool operator==(full_state const&, full_state const&) = default;
};

std::ostream& operator<<(std::ostream& out, full_state const& s) {
    out << s.text_and_selections;
    for (view_extras const& e : s.extras) out << " {" << e << "}";
    return out;
}

// Keys 1 and 2 are undone; key 3 is left alone by undo and so not compared.
constexpr uint32_t undone_keys[] = {1, 2};
constexpr uint32_t ignored_key = 3;

full_state full_current(views_fixture& f) {
    full_state s{f.current(), {}};
    for (auto const& v : f.views) {
        TextBufferSelection const& sel = *v->view_selection;
        view_extras& e = s.extras.emplace_back();
        e.points = sel.tracked_points.points();
        e.field_regions = sel.field_regions.regions();
        for (uint32_t key : undone_keys) {
            // Looks the key up with find, because operator[] on the view's map would add an empty
            // entry and so change the very thing being recorded.
            auto found = sel.regions.find(key);
            if (found != sel.regions.end()) e.regions[key] = found->second.regions.regions();
        }
    }
    return s;
}

// Now and then gives a view region sets, tracked points or a snippet area,
// or takes them away, so that groups see views with and without them.
void random_extras(views_fixture& f, std::mt19937& rng) {
    // Writes straight into the view's selection object, past the buffer. It has to run between
    // begin_edit and end_edit, as the test does, for the change to belong to a group that undo can
    // take back.
    TextBufferSelection& sel = *f.views[rng() % f.views.size()]->view_selection;
    int64_t const size = f.b().size();
    // Two of the six outcomes set a region set, one clears the sets, one adds a point, one adds
    // fields and one does nothing.
    switch (rng() % 6) {
    case 0:
    case 1: {
        region_entry entry;
        for (SelectionRegion const& r : random_regions(rng, size)) entry.regions.add(r);
        // Key 3 comes up about one time in three, otherwise key 1 or 2 with equal chance. The
        // ignored sets thus live beside the undone ones and would show if undo mixed them up.
        uint32_t const key = rng() % 3 == 0 ? ignored_key : undone_keys[rng() % 2];
        entry.undo_ignores = key == ignored_key;
        sel.regions[key] = std::move(entry);
        break;
    }
    case 2: sel.regions.clear(); break;
    // Taking the remainder by size + 1 allows a point at the very end of the text, and keeps the
    // divisor above zero when the text is empty.
    case 3: sel.tracked_points.add({static_cast<int64_t>(rng() % (size + 1))}); break;
    case 4:
        for (SelectionRegion const& r : sel.selection) sel.field_regions.add(r);
        break;
    default: break;
    }
}

TEST(text_buffer_undo, undo_gives_back_region_sets_points_and_fields) {
    int const cases = token_testing::property_iterations(20);
    for (int seed = 0; seed < cases; ++seed) {
        std::mt19937 rng(seed);
        views_fixture f(3, "seed text\nsecond line");
        std::vector<full_state> states{full_current(f)};
        int const groups = std::uniform_int_distribution<int>(1, 30)(rng);
        for (int g = 0; g < groups; ++g) {
            f.b().begin_edit(format_command_string("random_edit", value_map{}));
            // With 0 changes the group is a plain text edit, so the history also holds groups that
            // touch no extras by hand.
            int const changes = std::uniform_int_distribution<int>(0, 2)(rng);
            for (int k = 0; k < changes; ++k) random_extras(f, rng);
            // The primitive comes after the extras, so freshly set regions and points also go
            // through a text edit within the same group. It also gives a group with no extras
            // something to record, which keeps states[g] in step with the history.
            random_primitive(f, rng, longest_text);
            f.b().end_edit(f.views[0].get(), false, false);
            states.push_back(full_current(f));
        }
        for (int g = groups; g > 0; --g) {
            f.b().undo(f.views[0].get());
            ASSERT_EQ(full_current(f), states[g - 1]) << "seed " << seed << " undo to " << g - 1;
        }
        for (int g = 1; g <= groups; ++g) {
            f.b().redo(f.views[1].get());
            ASSERT_EQ(full_current(f), states[g]) << "seed " << seed << " redo to " << g;
        }
    }
}

// The history as a user sees it: states after each applied group, which of
// those groups changed text, how many are applied, and the selection-only
// groups made while a redo was possible.
struct history_model {
    std::vector<state> states;  // states[k]: after k groups
    std::vector<bool> changes_text;  // changes_text[k - 1]: group k
    // Index into states of the present state. Between calls states is one longer than
    // changes_text, and applied is below states.size(); groups after applied are the ones that can
    // be redone.
    size_t applied = 0;
    // Filled only while a redo is possible. The groups here sit on top of states[applied] and
    // leave the redoable groups after it untouched until they are settled or discarded.
    std::vector<state> pending;  // each after its own group

    state const& now() const { return pending.empty() ? states[applied] : pending.back(); }

    void discard_pending() { pending.clear(); }
    // Turns the pending groups into ordinary history, at the price of the redoable groups. With
    // states 0 to 3, applied 1 and two pending, states is cut to 2 entries and grows to 4, and
    // applied becomes 3.
    void settle_pending() {
        // Without this return the resizes below would cut off the redoable groups on each plain
        // soft undo.
        if (pending.empty()) return;
        states.resize(applied + 1);
        changes_text.resize(applied);
        for (state const& s : pending) {
            states.push_back(s);
            changes_text.push_back(false);
        }
        applied = states.size() - 1;
        pending.clear();
    }
    // A selection-only group made while a redo is possible goes to pending and keeps the redo
    // alive. Anything else first settles what is pending, then drops the redoable groups and
    // becomes the newest applied group.
    void edited(state const& after, bool text) {
        if (!text && applied + 1 < states.size()) {
            pending.push_back(after);
            return;
        }
        settle_pending();
        states.resize(applied + 1);
        changes_text.resize(applied);
        states.push_back(after);
        changes_text.push_back(text);
        applied = states.size() - 1;
    }
    // Looks at changes_text[from] up to but not including changes_text[to], which are the groups
    // numbered from + 1 to to. An empty range gives false.
    bool text_changes_between(size_t from, size_t to) const {
        for (size_t k = from; k < to; ++k)
            if (changes_text[k]) return true;
        return false;
    }
    // Pending moves are settled first, so the step back takes away the latest of them. With
    // applied 1 and one pending group, settling makes applied 2 and the step returns it to 1; the
    // old redoable groups are gone by then.
    void soft_undo() {
        settle_pending();
        if (applied > 0) --applied;
    }
    void soft_redo() {
        discard_pending();
        if (applied + 1 < states.size()) ++applied;
    }
    // Goes back over selection-only groups until one text group has been taken back too. For
    // changes_text {true, false} and applied 2, the loop passes index 1, stops at index 0 and
    // leaves applied at 0.
    void undo() {
        discard_pending();
        // The loop below has no bound of its own. If no applied group changed text, applied would
        // run below zero and wrap, so this check must come first.
        if (!text_changes_between(0, applied)) return;
        while (!changes_text[--applied]) {
        }
    }
    // Mirror of undo: from applied 1 over {true, false, true} it passes the selection-only group
    // at index 1, applies the text group at index 2 and ends at 3. Selection-only groups after
    // that one stay redoable.
    void redo() {
        discard_pending();
        if (!text_changes_between(applied, changes_text.size())) return;
        while (!changes_text[applied++]) {
        }
    }
};

TEST(text_buffer_undo, random_walk_matches_the_history_model) {
    int const cases = token_testing::property_iterations(20);
    for (int seed = 0; seed < cases; ++seed) {
        std::mt19937 rng(1000 + seed);
        views_fixture f(3, "walk\n");
        history_model model;
        // The model needs its starting state before the first operation, since now() reads
        // states[applied] with applied at 0.
        model.states.push_back(f.current());
        std::string trail;
        for (int step = 0; step < 120; ++step) {
            // Seven values for six operations: 5 and 6 both fall to the default, so soft_redo is
            // drawn twice as often as the others.
            int op = static_cast<int>(rng() % 7);
            TextBufferView* view = f.views[rng() % 3].get();
            switch (op) {
            case 0:
                random_text_group(f, rng, step);
                model.edited(f.current(), true);
                trail += " edit";
                break;
            case 1: {
                state const before = f.current();
                f.b().begin_edit("move {\"by\": \"lines\"}");
                f.set_selection(rng() % 3, random_regions(rng, f.b().size()));
                f.b().end_edit(view, false, false);
                // The random selection may equal the old one. The buffer then drops the group, so
                // the model must not hear of it, or its count of groups would run ahead.
                if (!(f.current() == before)) model.edited(f.current(), false);
                trail += " move";
                break;
            }
            case 2: f.b().undo(view), model.undo(), trail += " undo"; break;
            case 3: f.b().redo(view), model.redo(), trail += " redo"; break;
            case 4: f.b().soft_undo(view), model.soft_undo(), trail += " soft_undo"; break;
            default: f.b().soft_redo(view), model.soft_redo(), trail += " soft_redo"; break;
            }
            // The trail lists the operations so far, so a failure shows the whole walk that led to
            // it along with its seed.
            ASSERT_EQ(f.current(), model.now()) << "seed " << seed << ":" << trail;
            // Both checks read applied and ignore pending: caret moves waiting there neither make
            // an undo possible nor take the soft redo away.
            ASSERT_EQ(f.b().can_undo(), model.text_changes_between(0, model.applied)) << trail;
            ASSERT_EQ(f.b().can_soft_redo(), model.applied + 1 < model.states.size()) << trail;
        }
    }
}

// A clock the tests move by hand.
int64_t test_now = 0;
// Nothing sets test_now back, so time runs on from one test to the next. The tests depend on the
// gaps between commands and not on the hour they start at.
int64_t test_clock() { return test_now; }

// Builds the command string of a typed insertion, with the text under "characters"; characters_of
// reads the same member back.
std::string typed(std::string const& characters) {
    value_map args;
    args["characters"] = value(characters);
    return format_command_string("insert", value(std::move(args)));
}

// Types each character as its own command at the caret of view 0, `step`
// milliseconds apart.
void type(views_fixture& f, std::string const& text, int64_t step) {
    for (char32_t c : u32(text)) {
        // The clock moves before the first character too, so a second call of type() starts one
        // step after the last character of the call before.
        test_now += step;
        std::u32string const one(1, c);
        f.b().begin_edit(typed(utf8(one)));
        // The caret is read again for each character, because the insertion before has moved it.
        // Passing true to end_edit afterwards lets the command merge with the group before it.
        f.b().insert(f.selection(0)[0].b, one, true, true);
        f.b().end_edit(f.views[0].get(), true, false);
    }
}

// The expectations do not stop the test: a command that cannot be parsed or has no "characters"
// records a failure and gives an empty string.
std::string characters_of(std::string const& command) {
    substring name;
    value args;
    std::string characters;
    EXPECT_TRUE(parse_command_string(command, &name, &args)) << command;
    EXPECT_TRUE(args.get_member("characters", &characters)) << command;
    return characters;
}

// Every group of the undo history, oldest first, by its typed characters.
std::vector<std::string> typed_groups(TextBuffer& b) {
    std::vector<std::string> out;
    // Index 0 is the newest applied group and negative ones are older. A record with repeat 0
    // means the history has run out, which ends the loop. Each group met must be a typed
    // insertion, or characters_of reports a failure.
    for (int32_t i = 0;; --i) {
        undo_command_record r = b.command_history(i, false);
        if (r.repeat == 0) break;
        out.insert(out.begin(), characters_of(r.command));
    }
    return out;
}

TEST(text_buffer_undo, typing_merges_into_words_within_the_time_window) {
    struct case_t {
        char const* text;
        int64_t step_ms;
        std::vector<std::string> groups;
    };
    // The window is counted from the first character of a group and includes 2000 ms. At 300 ms a
    // step, "g" comes 1800 ms after "a" and still joins, "h" comes at 2100 and starts anew. At 500
    // ms the last letter of "héllo" arrives at exactly 2000 and joins. Spaces or newlines after a
    // word open a new group, which the next word joins.
    case_t const cases[] = {
        {"word word", 100, {"word", " word"}},
        {"word  word", 100, {"word", "  word"}},
        {"a\n\nb", 100, {"a", "\n\nb"}},
        {"abcdefghij", 300, {"abcdefg", "hij"}},
        {"héllo", 500, {"héllo"}},
        {"ab", 2001, {"a", "b"}},
    };
    for (auto const& c : cases) {
        views_fixture f(1);
        f.b().set_undo_clock(test_clock);
        type(f, c.text, c.step_ms);
        EXPECT_EQ(utf8(f.text()), c.text);
        EXPECT_EQ(typed_groups(f.b()), c.groups) << c.text;
        // One undo per expected group must empty the buffer, so this checks that the groups are
        // real undo steps and not merely separate names in the history.
        for (size_t i = 0; i < c.groups.size(); ++i) f.b().undo(nullptr);
        EXPECT_EQ(utf8(f.text()), "") << c.text;
        EXPECT_FALSE(f.b().can_undo());
    }
}

TEST(text_buffer_undo, a_moved_caret_breaks_the_merge) {
    views_fixture f(1);
    f.b().set_undo_clock(test_clock);
    type(f, "ab", 10);
    // No caret moves here; the break is asked for directly. At 10 ms a step four letters would
    // otherwise be one group, "abcd".
    f.b().break_undo_merge();
    type(f, "cd", 10);
    EXPECT_EQ(typed_groups(f.b()), (std::vector<std::string>{"ab", "cd"}));
}

// A command that moves every caret one character to the right, as one edit.
void move_right(views_fixture& f) {
    f.b().begin_edit("move {\"by\": \"characters\", \"forward\": true}");
    std::vector<SelectionRegion> moved;
    for (SelectionRegion const& r : f.selection(0)) {
        // A caret at the end stays there: for "ab" and a caret at 2, min(3, 2) gives 2. When no
        // caret can move, the edit changes nothing, which one test below relies on.
        int64_t p = std::min(r.end() + 1, f.b().size());
        moved.emplace_back(p, p);
    }
    f.set_selection(0, moved);
    f.b().end_edit(f.views[0].get(), true, false);
}

TEST(text_buffer_undo, a_repeated_command_counts_its_repeats) {
    views_fixture f(1);
    f.b().set_undo_clock(test_clock);
    f.b().insert(0, u32("abcdef"), true, false);
    f.set_selection(0, {SelectionRegion(0, 0)});
    f.b().begin_macro_recording();
    for (int i = 0; i < 3; ++i) move_right(f);
    undo_command_record const last = f.b().last_command();
    EXPECT_EQ(last.command, "move {\"by\": \"characters\", \"forward\": true}");
    EXPECT_EQ(last.repeat, 3u);
    // The three moves are one group with repeat 3, yet the recording gives the command three
    // times, so that playing the list repeats the moves one for one.
    EXPECT_EQ(f.b().end_macro_recording(), std::vector<std::string>(3, last.command));
    EXPECT_FALSE(f.b().is_recording_macro());
    // One soft undo takes the three moves back together.
    f.b().soft_undo(nullptr);
    EXPECT_EQ(f.selection(0)[0], SelectionRegion(0, 0));
    EXPECT_EQ(utf8(f.text()), "abcdef");
}

TEST(text_buffer_undo, a_merged_command_that_changes_nothing_keeps_the_group) {
    views_fixture f(1);
    f.b().set_undo_clock(test_clock);
    f.b().insert(0, u32("ab"), true, false);
    f.set_selection(0, {SelectionRegion(0, 0)});
    for (int i = 0; i < 4; ++i) move_right(f);  // the last two find the end
    EXPECT_EQ(f.selection(0)[0], SelectionRegion(2, 2));
    // The caret goes 0, 1, 2, 2, 2. The two moves that had an effect are counted and the two at
    // the end are not, and the group still remembers where it began.
    EXPECT_EQ(f.b().last_command().repeat, 2u);
    f.b().soft_undo(nullptr);
    EXPECT_EQ(f.selection(0)[0], SelectionRegion(0, 0));
}

TEST(text_buffer_undo, an_edit_that_changes_nothing_is_dropped) {
    views_fixture f(1);
    f.b().insert(0, u32("x"), true, false);
    f.b().mark_saved_state();
    f.b().begin_edit("noop");
    // Nothing was edited and the last argument is false, so the group is dropped and the insertion
    // stays the last command. The same empty edit with true, below, is kept in the history but
    // does not make the buffer dirty.
    f.b().end_edit(nullptr, false, false);
    EXPECT_EQ(f.b().last_command().command, "insertCharacters");
    EXPECT_FALSE(f.b().is_dirty());
    f.b().begin_edit("kept");
    f.b().end_edit(nullptr, false, true);
    EXPECT_EQ(f.b().last_command().command, "kept");
    EXPECT_FALSE(f.b().is_dirty());
}

TEST(text_buffer_undo, a_caret_move_after_undo_waits_on_the_pending_stack) {
    views_fixture f(1);
    f.b().insert(0, u32("abc"), true, false);
    f.set_selection(0, {SelectionRegion(3, 3)});
    f.b().insert(3, u32("d"), true, true);
    f.b().undo(nullptr);
    ASSERT_TRUE(f.b().can_redo());
    f.b().begin_edit("move");
    f.set_selection(0, {SelectionRegion(1, 1)});
    f.b().end_edit(nullptr, false, false);
    EXPECT_TRUE(f.b().can_redo());
    EXPECT_EQ(f.b().last_command().command, "move");
    // Redo throws away the waiting caret move and goes on from the undone insertion, so the caret
    // ends after "d" at 4 and not where the move had put it.
    f.b().redo(nullptr);
    EXPECT_EQ(utf8(f.text()), "abcd");
    EXPECT_EQ(f.selection(0)[0], SelectionRegion(4, 4));
}

TEST(text_buffer_undo, undo_over_a_caret_move_fires_modified_twice) {
    views_fixture f(1);
    int modified = 0;
    f.b().add_modified_listener(&modified, [&modified] { ++modified; });
    f.b().insert(0, u32("abc"), true, false);
    f.b().begin_edit("move");
    f.set_selection(0, {SelectionRegion(1, 1)});
    f.b().end_edit(nullptr, false, false);
    // Forgets the calls made while setting up, so that the count is of the undo alone. That undo
    // crosses two groups, the move and the insertion.
    modified = 0;
    f.b().undo(nullptr);
    EXPECT_EQ(utf8(f.text()), "");
    EXPECT_EQ(modified, 2);
    // The listener holds a reference to the local counter, which is destroyed before the fixture,
    // so it has to be taken off the buffer first.
    f.b().remove_listeners(&modified);
}

TEST(text_buffer_undo, gluing_makes_one_sequence_group) {
    views_fixture f(1);
    f.b().set_undo_clock(test_clock);
    f.b().insert(0, u32("start"), true, false);
    f.set_selection(0, {SelectionRegion(5, 5)});
    // Marks the present depth of the history: the groups made from here on are glued, and "start"
    // below the mark stays a group of its own.
    f.b().mark_undo_groups_for_gluing();
    type(f, "ab", 10);
    f.b().break_undo_merge();
    f.b().begin_edit("left_delete");
    SelectionRegion last(f.b().size() - 1, f.b().size());
    f.b().erase(last);
    f.b().end_edit(nullptr, false, false);
    f.b().begin_edit("move");
    f.set_selection(0, {SelectionRegion(0, 0)});
    f.b().end_edit(nullptr, false, false);
    f.b().glue_marked_undo_groups();

    undo_command_record const glued = f.b().last_command();
    EXPECT_EQ(glued.repeat, 1u);
    substring name;
    value args;
    ASSERT_TRUE(parse_command_string(glued.command, &name, &args)) << glued.command;
    EXPECT_EQ(name.str(), "sequence");
    value_array const* list = nullptr;
    ASSERT_TRUE(args.get_array_member("commands", &list));
    std::vector<std::string> names;
    // Each entry of "commands" is an array of the command's name and its arguments. The two typed
    // letters had merged before the gluing, so they appear as one "insert" with "ab".
    for (value const& pair : *list) names.push_back(pair.as_array()[0].as_string());
    EXPECT_EQ(names, (std::vector<std::string>{"insert", "left_delete", "move"}));
    EXPECT_TRUE(list->front().as_array()[1] == value(value_map{{"characters", value("ab")}}));
    EXPECT_EQ(f.b().command_history(-1, false).command, "insertCharacters");

    // One undo takes back the typing, the deletion and the move together. Redo replays the three,
    // so "startab" loses its last letter and the caret ends at 0.
    f.b().undo(nullptr);
    EXPECT_EQ(utf8(f.text()), "start");
    f.b().redo(nullptr);
    EXPECT_EQ(utf8(f.text()), "starta");
    EXPECT_EQ(f.selection(0)[0], SelectionRegion(0, 0));
}

// A single group since the mark is left as it is and not wrapped in a "sequence" of one.
TEST(text_buffer_undo, gluing_one_plain_group_changes_nothing) {
    views_fixture f(1);
    f.b().mark_undo_groups_for_gluing();
    f.b().insert(0, u32("x"), true, false);
    f.b().glue_marked_undo_groups();
    EXPECT_EQ(f.b().last_command().command, "insertCharacters");
}

TEST(text_buffer_undo, a_composed_group_joins_the_typing_before_it) {
    views_fixture f(1);
    f.b().set_undo_clock(test_clock);
    type(f, "ab", 10);
    // The mark also stops merging: "c" comes 10 ms after "b" and would otherwise have joined "ab"
    // at once. merge_marked_group then makes the two groups one undo step.
    f.b().mark_for_merge();
    type(f, "c", 10);
    EXPECT_EQ(typed_groups(f.b()), (std::vector<std::string>{"ab", "c"}));
    f.b().merge_marked_group();
    EXPECT_EQ(typed_groups(f.b()), (std::vector<std::string>{"abc"}));
    f.b().undo(nullptr);
    EXPECT_EQ(utf8(f.text()), "");
    EXPECT_FALSE(f.b().can_undo());
}

TEST(text_buffer_undo, a_composition_is_undone_without_a_redo) {
    views_fixture f(1);
    f.b().set_undo_clock(test_clock);
    type(f, "ab", 10);
    f.b().break_undo_merge();
    f.b().mark_for_merge();
    // The space splits this typing into two groups, "xy" and " z", so going back to the mark has
    // to take away more than one group.
    type(f, "xy z", 10);
    f.b().undo_to_merge_mark(f.views[0].get());
    EXPECT_EQ(utf8(f.text()), "ab");
    EXPECT_FALSE(f.b().can_redo());
    EXPECT_EQ(typed_groups(f.b()), (std::vector<std::string>{"ab"}));
    // The mark is gone: a second call changes nothing.
    type(f, "q", 10);
    f.b().undo_to_merge_mark(nullptr);
    EXPECT_EQ(utf8(f.text()), "abq");
}

// Inside an edit nothing can be undone: the call returns at once, and the
// mark still serves once the edit is over.
TEST(text_buffer_undo, undoing_to_the_merge_mark_waits_for_the_edit_to_end) {
    views_fixture f(1);
    f.b().set_undo_clock(test_clock);
    type(f, "ab", 10);
    f.b().break_undo_merge();
    f.b().mark_for_merge();
    type(f, "xy", 10);
    f.b().begin_edit("outer");
    f.b().undo_to_merge_mark(nullptr);
    EXPECT_EQ(utf8(f.text()), "abxy");
    // The outer edit changed nothing and is dropped as it closes, so the groups above the mark are
    // the same as before it opened.
    f.b().end_edit(nullptr, false, false);
    f.b().undo_to_merge_mark(nullptr);
    EXPECT_EQ(utf8(f.text()), "ab");
}

TEST(text_buffer_undo, command_history_counts_both_ways_from_the_present) {
    views_fixture f(1);
    // Appends "t" if text is set and moves the caret in either case, so each call makes one group
    // under the given command. The carets passed differ from the current one in the moves, or
    // those groups would be dropped.
    auto edit = [&f](char const* command, bool text, int64_t caret) {
        f.b().begin_edit(command);
        if (text) f.b().insert(f.b().size(), u32("t"), true, false);
        f.set_selection(0, {SelectionRegion(caret, caret)});
        f.b().end_edit(nullptr, false, false);
    };
    edit("first", true, 1);
    edit("move_one", false, 0);
    edit("second", true, 2);
    edit("move_two", false, 0);
    f.b().undo(nullptr);  // back over move_two and second

    struct case_t {
        int32_t index;
        bool modifying_only;
        char const* command;  // "" for none
    };
    // Taken with first and move_one applied, second and move_two undone. Index 0 is the newest
    // applied group, negative ones go back and positive ones go into the redo. With modifying_only
    // the moves are skipped, so 1 is still "second" but 2 finds nothing.
    case_t const cases[] = {
        {0, false, "move_one"}, {-1, false, "first"}, {-2, false, ""},     {0, true, "first"},
        {-1, true, ""},         {1, false, "second"}, {2, false, "move_two"}, {3, false, ""},
        {1, true, "second"},    {2, true, ""},
    };
    for (auto const& c : cases) {
        undo_command_record const r = f.b().command_history(c.index, c.modifying_only);
        EXPECT_EQ(r.command, c.command) << c.index << " " << c.modifying_only;
        // A repeat of 0 says there is no such group, which is how typed_groups knows where to
        // stop.
        EXPECT_EQ(r.repeat, *c.command ? 1u : 0u) << c.index;
    }
    EXPECT_EQ(f.b().last_command().command, "move_one");
    EXPECT_EQ(f.b().next_redo_command().command, "second");
    EXPECT_EQ(f.b().last_modifying_command().command, "first");
    EXPECT_EQ(f.b().next_modifying_redo_command().command, "second");

    // A caret move now waits on the pending stack and counts as the newest.
    edit("move_three", false, 1);
    EXPECT_EQ(f.b().last_command().command, "move_three");
    EXPECT_EQ(f.b().command_history(-1, false).command, "move_one");
    EXPECT_EQ(f.b().command_history(0, true).command, "first");
}

TEST(text_buffer_undo, undoing_below_a_mark_unsets_it) {
    views_fixture f(1);
    f.b().insert(0, u32("a"), true, false);
    f.b().begin_macro_recording();
    f.b().mark_undo_groups_for_gluing();
    f.b().insert(1, u32("b"), true, false);
    f.b().soft_undo(nullptr);
    EXPECT_TRUE(f.b().is_recording_macro());
    // The first soft undo took "b" back and stopped exactly at the depth where both marks were
    // set, which keeps them. This one takes "a", from below the marks, and so unsets them.
    f.b().soft_undo(nullptr);
    EXPECT_FALSE(f.b().is_recording_macro());
    EXPECT_TRUE(f.b().end_macro_recording().empty());
    // The glue mark went too: these two groups stay apart.
    f.b().insert(0, u32("x"), true, false);
    f.b().insert(0, u32("y"), true, false);
    f.b().glue_marked_undo_groups();
    f.b().undo(nullptr);
    EXPECT_EQ(utf8(f.text()), "x");
}

// Erases and replaces texts of different length and make-up, and expects undo to give back the
// exact characters. The sizes 12 and 13, and 63 and 64, differ by one character; the mixed text
// has 64 bytes in UTF-8 but 58 characters.
TEST(text_buffer_undo, removed_texts_of_every_size_come_back) {
    std::string const sizes_text[] = {
        std::string(12, 'a'),
        std::string(13, 'b'),
        std::string(63, 'c'),
        std::string(64, 'd'),
        "é€😀" + std::string(55, 'e'),
        std::string(1 << 20, 'f'),
    };
    std::mt19937 rng(5);
    std::string random_megabyte(1 << 20, ' ');
    // Random letters hardly repeat, unlike the megabyte of one letter above, so the two large
    // texts differ greatly in how far they can be packed.
    for (char& c : random_megabyte) c = static_cast<char>('a' + rng() % 26);
    std::vector<std::string> texts(std::begin(sizes_text), std::end(sizes_text));
    texts.push_back(random_megabyte);
    for (std::string const& removed : texts) {
        views_fixture f(1);
        std::u32string const whole = u32("<" + removed + ">");
        f.b().insert(0, whole, true, false);
        SelectionRegion inner(1, f.b().size() - 1);
        f.b().erase(inner);
        EXPECT_EQ(utf8(f.text()), "<>");
        f.b().undo(nullptr);
        // Compared with EXPECT_TRUE and reported by size, so that a failure does not print a
        // megabyte of text.
        EXPECT_TRUE(f.text() == whole) << removed.size();
        f.b().redo(nullptr);
        EXPECT_EQ(utf8(f.text()), "<>");
        // Replaced text too.
        f.b().undo(nullptr);
        SelectionRegion all(0, f.b().size());
        f.b().replace(all, u32("new"), true);
        f.b().undo(nullptr);
        EXPECT_TRUE(f.text() == whole) << removed.size();
    }
}

// "TWO" is as long as "two", so the remaining views' regions keep their positions through the
// replacement and can be checked by plain numbers.
TEST(text_buffer_undo, a_view_closed_before_undo_is_left_alone) {
    views_fixture f(3);
    f.b().insert(0, u32("one two three"), true, false);
    f.set_selection(0, {SelectionRegion(0, 3)});
    f.set_selection(1, {SelectionRegion(4, 7)});
    f.set_selection(2, {SelectionRegion(8, 13)});
    f.b().begin_edit("upper");
    SelectionRegion r(4, 7);
    f.b().replace(r, u32("TWO"), true);
    f.set_selection(1, {SelectionRegion(0, 0)});
    f.b().end_edit(nullptr, false, false);

    // Closing the view at index 1 moves the third view down to index 1. The checks after the undo
    // therefore look for (8, 13) there, and for the new view at index 2.
    f.views.erase(f.views.begin() + 1);
    // A new view may take the closed one's memory; undo must not take it
    // for the old one.
    f.views.push_back(f.b().create_view(nullptr, false));
    f.set_selection(2, {SelectionRegion(2, 2)});
    f.b().undo(nullptr);
    EXPECT_EQ(utf8(f.text()), "one two three");
    EXPECT_EQ(f.selection(0)[0], SelectionRegion(0, 3));
    EXPECT_EQ(f.selection(1)[0], SelectionRegion(8, 13));
    EXPECT_EQ(f.selection(2)[0], SelectionRegion(2, 2));
    f.b().redo(nullptr);
    EXPECT_EQ(utf8(f.text()), "one TWO three");
    // With no view left there are no selections to restore, but the text must still go back.
    f.views.clear();
    f.b().undo(nullptr);
    EXPECT_EQ(utf8(f.text()), "one two three");
}

TEST(text_buffer_undo, clearing_keeps_a_modified_buffer_dirty) {
    views_fixture f(1);
    f.b().insert(0, u32("abc"), true, false);
    EXPECT_TRUE(f.b().is_dirty());
    // The saved text can no longer be reached through the history once it is cleared, so the
    // buffer must go on saying it is modified.
    f.b().clear_undo_stack();
    EXPECT_TRUE(f.b().is_dirty());
    EXPECT_FALSE(f.b().can_undo());
    f.b().mark_saved_state();
    EXPECT_FALSE(f.b().is_dirty());
    f.b().insert(0, u32("x"), true, false);
    f.b().undo(nullptr);
    // Here the undo has brought the buffer back to its saved state before the clearing, so it must
    // come out unmodified.
    f.b().clear_undo_stack();
    EXPECT_FALSE(f.b().is_dirty());
}

TEST(text_buffer_undo, clearing_inside_an_edit_is_refused) {
    views_fixture f(1);
    f.b().insert(0, u32("abc"), true, false);
    f.b().begin_edit("command");
    f.b().clear_undo_stack();
    // The empty edit is dropped as it ends, so the undo below reaches the insertion, which is
    // there because the clearing was refused.
    f.b().end_edit(nullptr, false, false);
    EXPECT_TRUE(f.b().can_undo());
    f.b().undo(nullptr);
    EXPECT_EQ(utf8(f.text()), "");
}

TEST(text_buffer_undo, read_only_buffers_neither_undo_nor_redo) {
    views_fixture f(1);
    f.b().insert(0, u32("abc"), true, false);
    f.b().read_only = true;
    f.b().undo(nullptr);
    f.b().soft_undo(nullptr);
    EXPECT_EQ(utf8(f.text()), "abc");
    f.b().read_only = false;
    // Undone while writing is allowed, so that there is something to redo when the buffer is
    // read-only again; otherwise the last two calls would prove nothing.
    f.b().undo(nullptr);
    f.b().read_only = true;
    f.b().redo(nullptr);
    f.b().soft_redo(nullptr);
    EXPECT_EQ(utf8(f.text()), "");
}

TEST(text_buffer_undo, regions_follow_edits_since_a_change_id) {
    // Edits that keep clear of a region leave its text as it was, and the
    // whole text stays the whole text; restoring at the change id gives the
    // text of that moment back.
    std::mt19937 rng(77);
    for (int round = 0; round < 100; ++round) {
        views_fixture f(1);
        // One round in four takes the change id before the first edit, when the history is empty
        // and the id equals a default one.
        bool const from_start = round % 4 == 0;
        if (!from_start) f.b().insert(0, u32("0123456789abcdefghij"), true, false);
        undo_change_id const id = f.b().change_id();
        if (from_start) {
            EXPECT_EQ(id, undo_change_id{});
            f.b().insert(0, u32("0123456789abcdefghij"), true, false);
        }
        std::u32string const text_then = from_start ? std::u32string() : f.text();
        // s lies in 5 to 9 and e at most 5 after it, so e is 14 at the most and the region sits
        // well inside the 20 characters.
        int64_t s = 5 + static_cast<int64_t>(rng() % 5), e = s + 1 + static_cast<int64_t>(rng() % 5);
        std::u32string const inside = f.text().substr(static_cast<size_t>(s), static_cast<size_t>(e - s));
        // Given back to front on purpose: the result must come out with its start in a, as the
        // substr below takes moved.a as the beginning.
        SelectionRegion const original = from_start ? SelectionRegion(0, 0) : SelectionRegion(e, s);
        int edits = 1 + static_cast<int>(rng() % 6);
        for (int k = 0; k < edits; ++k) {
            bool before = rng() % 2 == 0;
            if (rng() % 2) {
                // Insertions stay at least one character away from the region: before it p is at
                // most s - 1, after it at least e + 1. Text put right at an edge could count as
                // inside or outside.
                int64_t p = before ? static_cast<int64_t>(rng() % static_cast<uint64_t>(s))
                                   : e + 1 + static_cast<int64_t>(rng() % static_cast<uint64_t>(f.b().size() - e));
                if (p > f.b().size()) continue;
                f.b().insert(p, u32("xy"), true, false);
                // s and e follow the two added characters, so that the next edit is again placed
                // clear of the region.
                if (before) s += 2, e += 2;
            } else if (before && s >= 2) {
                // Leaves one character between the erased one and the region. It needs s to be at
                // least 2 and so leaves it at least 1, which keeps the remainder by s above valid.
                SelectionRegion r(s - 2, s - 1);
                f.b().erase(r);
                --s, --e;
            } else if (!before && f.b().size() >= e + 2) {
                // Runs only if the text reaches e + 2, so at least one character stays after the
                // region and size - e never becomes zero as a divisor.
                SelectionRegion r(e + 1, e + 2);
                f.b().erase(r);
            }
        }
        SelectionRegion const moved = f.b().transform_region_from(original, id);
        if (!from_start) {
            EXPECT_EQ(f.text().substr(static_cast<size_t>(moved.a), static_cast<size_t>(moved.b - moved.a)), inside)
                << round;
        }
        int64_t const old_size = static_cast<int64_t>(text_then.size());
        // The old whole text, also back to front, must map to the new whole text even after edits
        // at its ends. From an empty history it is (0, 0) and must grow to cover what was
        // inserted.
        EXPECT_EQ(f.b().transform_region_from(SelectionRegion(old_size, 0), id), SelectionRegion(0, f.b().size()));
        // The empty history's id names no group to restore to.
        std::u32string const expected = from_start ? f.text() : text_then;
        f.b().restore_text_at_change(id);
        EXPECT_TRUE(f.text() == expected) << round;
    }
}

TEST(text_buffer_undo, a_change_id_of_an_undone_group_names_nothing) {
    views_fixture f(1);
    f.b().insert(0, u32("abc"), true, false);
    f.b().insert(3, u32("def"), true, false);
    undo_change_id const id = f.b().change_id();
    EXPECT_EQ(id, (undo_change_id{1, 2, 1}));
    f.b().undo(nullptr);
    // (-1, -1) is the answer for an id whose group is no longer applied.
    EXPECT_EQ(f.b().transform_region_from(SelectionRegion(0, 1), id), SelectionRegion(-1, -1));
    // Puts a new group where the undone one was. The old id must not be taken for it, so the
    // transform still gives (-1, -1) and the restore leaves the text alone.
    f.b().insert(0, u32("xyz"), true, false);
    EXPECT_EQ(f.b().transform_region_from(SelectionRegion(0, 1), id), SelectionRegion(-1, -1));
    f.b().restore_text_at_change(id);
    EXPECT_EQ(utf8(f.text()), "xyzabc");

    undo_change_id back;
    ASSERT_TRUE(from_value(to_value(id), &back));
    EXPECT_EQ(back, id);
    // An id survives the trip through a value, but an array of two numbers is refused, as an id is
    // made from three.
    EXPECT_FALSE(from_value(value(value_array{value::make_int(1), value::make_int(2)}), &back));
}

}  // namespace
