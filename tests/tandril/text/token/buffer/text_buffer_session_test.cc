// Undo and redo stacks written to their session form and read into a fresh
// buffer holding the same text: the groups come back with their ids,
// repeats, commands and edits, and undoing and redoing them walks through
// the states the first buffer went through, whichever way the value was
// carried.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "core/command_string.h"
#include "tandril/text/token/buffer/undo_group.h"
#include "tests/support/property_iterations.h"
#include "tests/tandril/text/token/buffer/session_test_helpers.h"

namespace {

using session_testing::carried;
using session_testing::u32;
using session_testing::utf8;
using session_testing::views_fixture;
using text_buffer_testing::random_primitive;
using text_buffer_testing::random_regions;

// Handed to the buffer as its undo clock. Two readings never differ, so the grouping of edits
// cannot depend on how fast the test runs.
int64_t frozen_clock() { return 1000; }

// The text and, by view index, the selection of each view: what undo and redo have to bring back
// exactly.
struct state {
    std::u32string text;
    std::vector<std::vector<SelectionRegion>> selections;
    friend bool operator==(state const&, state const&) = default;
};

std::ostream& operator<<(std::ostream& out, state const& s) {
    out << '"' << utf8(s.text) << '"';
    for (auto const& regions : s.selections) {
        out << " [";
        for (SelectionRegion const& r : regions) out << r;
        out << "]";
    }
    return out;
}

// Selections as adding their regions anew gives them: an edit can leave a
// caret touching a region, which reading a selection back joins.
std::vector<SelectionRegion> joined(SelectionSet const& set) {
    SelectionSet out;
    for (SelectionRegion const& r : set) out.add(r);
    return out.regions();
}

// Selections go through `joined` here for both buffers, so a caret merely touching a region cannot
// make two equal states look different.
state current(views_fixture& f) {
    state s{f.text(), {}};
    for (size_t i = 0; i < f.views.size(); ++i) s.selections.push_back(joined(f.selection(i)));
    return s;
}

// What a group must keep through a session.
struct group_record {
    int32_t id;
    uint32_t repeat;
    std::string command;
    std::vector<std::tuple<int64_t, int64_t, std::string>> modifications;
    std::vector<std::vector<SelectionRegion>> stored_selections;
    friend bool operator==(group_record const&, group_record const&) = default;
};

std::ostream& operator<<(std::ostream& out, group_record const& g) {
    out << "{" << g.id << " x" << g.repeat << " '" << g.command << "'";
    // Only the modifications are listed. The stored selections take part in the comparison but are
    // not printed, so two records can differ and still print alike.
    for (auto const& [a, b, old] : g.modifications) out << " (" << a << "," << b << ",'" << old << "')";
    return out << "}";
}

// `stored_views`: how many per-view entries at the end of the group's
// snapshot came from the session (the original's are all of them).
std::vector<group_record> records_of(undo_stack const& stack, size_t stored_views) {
    std::vector<group_record> out;
    for (size_t i = 0; i < stack.size(); ++i) {
        undo_group const& g = *stack.at(i);
        group_record r{g.id, g.repeat, g.command_text().str(), {}, {}};
        for (undo_modification const& m : g.modifications) r.modifications.emplace_back(m.a, m.b, m.old.utf8());
        size_t const n = g.before.views.size();
        // Takes the last `stored_views` entries. With 6 entries and 3 stored it reads 3, 4 and 5;
        // with 2 entries and 3 stored it reads both, since the minimum keeps the unsigned
        // subtraction from wrapping.
        for (size_t k = n - std::min(n, stored_views); k < n; ++k)
            r.stored_selections.push_back(joined(g.before.views[k].selection));
        out.push_back(std::move(r));
    }
    return out;
}

constexpr int longest_text = 5;

// Commands with and without arguments; a bare one run several times merges
// into one group with a repeat count.
std::string random_command(std::mt19937& rng) {
    switch (rng() % 4) {
    case 0: return "delete_word";
    // A non-ASCII letter, a quote, a backslash and a line feed: characters that an escaping or
    // encoding step in the text and binary forms could damage.
    case 1: return format_command_string("insert", value_map{{"characters", value("é\"\\\n")}});
    case 2: return format_command_string("paste", value_map{{"n", value::make_int(rng() % 100)}});
    default: return format_command_string("run", value(value_array{value::make_bool(true), value::make_double(1.5)}));
    }
}

// Makes one undo step out of one or three runs of the same command. The caller relies on this, as
// it records one state per call and expects one undo to go back by one state.
void random_group(views_fixture& f, std::mt19937& rng) {
    std::string const command = random_command(rng);
    int const runs = rng() % 3 == 0 ? 3 : 1;
    for (int run = 0; run < runs; ++run) {
        f.b().begin_edit(command);
        if (rng() % 2) f.set_selection(rng() % f.views.size(), random_regions(rng, f.b().size()));
        random_primitive(f, rng, longest_text);
        // The flag is true for all runs but the last: true, true, false for three runs, and just
        // false for a single one.
        f.b().end_edit(f.views[0].get(), run + 1 < runs, false);
    }
    // Without this, the next call could draw the same command and merge into this group, and the
    // recorded states would no longer line up with the undo steps.
    f.b().break_undo_merge();
}

TEST(text_buffer_session, undo_and_redo_stacks_survive_the_session) {
    int const cases = token_testing::property_iterations(12);
    bool saw_repeat = false;
    for (carried how : {carried::as_value, carried::json_text, carried::binary}) {
        for (int seed = 0; seed < cases; ++seed) {
            SCOPED_TRACE(testing::Message() << session_testing::name_of(how) << " seed " << seed);
            // Seeded anew for each form, so the three ways of carrying the value are tried on the
            // same histories.
            std::mt19937 rng(seed);
            views_fixture f(3);
            f.b().set_undo_clock(frozen_clock);
            f.b().insert(0, u32("seed text\nsecond line"), true, false);
            // Drops the group made by the seed text. Otherwise one more undo would be possible
            // than there are recorded states.
            f.b().clear_undo_stack();
            for (size_t i = 0; i < 3; ++i) f.set_selection(i, random_regions(rng, f.b().size()));
            // states[k] is what the buffer holds after k groups, so there is one more state than
            // there are groups.
            std::vector<state> states{current(f)};
            int const groups = std::uniform_int_distribution<int>(1, 12)(rng);
            for (int g = 0; g < groups; ++g) {
                random_group(f, rng);
                states.push_back(current(f));
            }
            // Anything from none to all of the groups is undone, so either stack may be empty when
            // written. With 5 groups and 2 undone, 3 are applied, the buffer must be at states[3],
            // and the redo stack holds the other 2.
            int const undone = static_cast<int>(rng() % (groups + 1));
            for (int k = 0; k < undone; ++k) f.b().undo(nullptr);
            int const applied = groups - undone;
            ASSERT_EQ(current(f), states[applied]);

            value const undo_form = session_testing::carry(f.undo_value(), how);
            value const redo_form = session_testing::carry(f.redo_value(), how);

            // The second buffer must have the text and selections of the first as they were when
            // the stacks were written, because the stored edits are positions in that text. Its
            // own insert is cleared from the stack before anything is restored.
            views_fixture g(3);
            g.b().insert(0, f.text(), true, false);
            g.b().clear_undo_stack();
            for (size_t i = 0; i < 3; ++i) g.set_selection(i, f.selection(i).regions());
            g.b().restore_undo_stack(undo_form);
            g.b().restore_redo_stack(redo_form);

            EXPECT_EQ(records_of(g.b().undo_stack_for_session(), 3), records_of(f.b().undo_stack_for_session(), 3));
            EXPECT_EQ(records_of(g.b().redo_stack_for_session(), 3), records_of(f.b().redo_stack_for_session(), 3));
            for (size_t i = 0; i < g.b().undo_stack_for_session().size(); ++i)
                saw_repeat = saw_repeat || g.b().undo_stack_for_session().at(i)->repeat > 1;

            // Redoing to the end comes first, so that the walk back undoes the groups from both
            // stored stacks, down to states[0].
            for (int k = applied; k < groups; ++k) {
                ASSERT_TRUE(g.b().can_redo());
                g.b().redo(nullptr);
                ASSERT_EQ(current(g), states[k + 1]) << "redo to " << k + 1;
            }
            EXPECT_FALSE(g.b().can_redo());
            for (int k = groups; k > 0; --k) {
                ASSERT_TRUE(g.b().can_undo());
                g.b().undo(nullptr);
                ASSERT_EQ(current(g), states[k - 1]) << "undo to " << k - 1;
            }
            EXPECT_FALSE(g.b().can_undo());
        }
    }
    // Guards against a run in which no restored undo stack held a group with a repeat count, which
    // would leave merging untested.
    EXPECT_TRUE(saw_repeat) << "no merged group was restored";
}

TEST(text_buffer_session, commands_come_back_as_their_strings) {
    struct case_t {
        std::string command;
        char const* stored_name;
        bool stored_null_arguments;
        std::string restored;
    };
    std::string const typed = format_command_string("insert", value_map{{"characters", value("a b")}});
    // A bare name is stored with null arguments. "paste {}" is stored with arguments that are not
    // null, yet comes back as the bare "paste". A string that cannot be parsed is stored like an
    // empty command.
    case_t const cases[] = {
        {"delete_word", "delete_word", true, "delete_word"},
        {typed, "insert", false, typed},
        {"paste {}", "paste", false, "paste"},
        {"broken {", "", true, ""},
        {"", "", true, ""},
    };
    for (case_t const& c : cases) {
        SCOPED_TRACE(c.command);
        views_fixture f(1);
        f.insert(c.command, 0, "xy");
        value const stored = f.undo_value();
        ASSERT_EQ(stored.kind(), vkARRAY);
        ASSERT_EQ(stored.as_array().size(), 1u);
        value_array const& entry = stored.as_array()[0].as_array();
        // In a stored group, element 2 is the command's name and element 3 its arguments.
        EXPECT_EQ(entry[2], value(c.stored_name));
        EXPECT_EQ(entry[3].is_null(), c.stored_null_arguments);

        views_fixture g(1);
        g.b().insert(0, u32("xy"), true, false);
        g.b().clear_undo_stack();
        g.b().restore_undo_stack(stored);
        // The group must come back even where its command is lost: the edit in it still has to be
        // undoable.
        ASSERT_EQ(g.b().undo_stack_for_session().size(), 1u);
        EXPECT_EQ(g.b().last_command().command, c.restored);
    }
}

TEST(text_buffer_session, selection_only_groups_are_not_written) {
    views_fixture f(2);
    f.b().insert(0, u32("text"), true, false);
    f.b().clear_undo_stack();
    // Each move becomes a group of its own in the live stack, yet the written form is an empty
    // array, not null.
    for (int64_t p : {1, 2, 3}) {
        f.edit("move", [&] { f.set_selection(0, {{p, p}}); });
    }
    ASSERT_EQ(f.b().undo_stack_for_session().size(), 3u);
    EXPECT_EQ(f.undo_value(), value(value_array{}));

    // Between text changes they are passed over; the text changes stay.
    f.insert("first", 0, "a");
    f.edit("move", [&] { f.set_selection(0, {{0, 0}}); });
    f.insert("second", 0, "b");
    f.edit("move", [&] { f.set_selection(0, {{1, 1}}); });
    value const stored = f.undo_value();
    ASSERT_EQ(stored.as_array().size(), 2u);
    EXPECT_EQ(stored.as_array()[0].as_array()[2], value("first"));
    EXPECT_EQ(stored.as_array()[1].as_array()[2], value("second"));
}

TEST(text_buffer_session, views_the_map_does_not_name_are_left_out) {
    views_fixture f(3);
    f.b().insert(0, u32("0123456789"), true, false);
    f.b().clear_undo_stack();
    f.set_selection(0, {{1, 1}});
    f.set_selection(1, {{2, 4}});
    f.set_selection(2, {{5, 5}, {7, 9}});
    f.insert("type", 0, "x");
    view_index_map map = f.index_map();
    // Leaves the second view out without renumbering, so the third view's selection is still
    // written under its own index.
    map.erase(f.b().view_selections()[1]);
    value const stored = undo_stack_to_value(f.b().undo_stack_for_session(), map, session_undo_budget, nullptr);

    // A later buffer has the first two views only: the entry of the third
    // names an index beyond them and is skipped.
    views_fixture g(2);
    // The text as it stands after the insert, since undoing removes the x at 0. The carets at 11
    // and 6 differ from the stored selections, which lets the checks below tell a restored
    // selection from a kept one.
    g.b().insert(0, u32("x0123456789"), true, false);
    g.b().clear_undo_stack();
    g.set_selection(0, {{11, 11}});
    g.set_selection(1, {{6, 6}});
    g.b().restore_undo_stack(stored);
    ASSERT_TRUE(g.b().can_undo());
    g.b().undo(nullptr);
    EXPECT_EQ(utf8(g.text()), "0123456789");
    // View 0 returns from 11 to the stored caret at 1. View 1 stays at 6 and is not shifted,
    // although the undo takes out a character before it.
    EXPECT_EQ(g.selection(0).regions(), (std::vector<SelectionRegion>{{1, 1}}));
    // Not stored: it gets back what it had when the session was read.
    EXPECT_EQ(g.selection(1).regions(), (std::vector<SelectionRegion>{{6, 6}}));
}

TEST(text_buffer_session, new_groups_take_ids_after_the_restored_ones) {
    views_fixture f(1);
    for (int i = 0; i < 5; ++i) f.insert("type", 0, "a");
    // The five inserts stay five groups, with 5 as the id of the last. That is the id the restored
    // buffer is at when it is marked as saved.
    ASSERT_EQ(f.b().change_id().group_id, 5);

    views_fixture g(1);
    g.b().insert(0, u32("aaaaa"), true, false);
    g.b().clear_undo_stack();
    g.b().restore_undo_stack(f.undo_value());
    g.b().mark_saved_state();
    EXPECT_FALSE(g.b().is_dirty());
    // Back to the third group, then new edits: however many follow, the
    // text differs from the saved one and the buffer must stay dirty.
    g.b().undo(nullptr);
    g.b().undo(nullptr);
    // After two undos the buffer is at group 3. If new groups were numbered from there, the second
    // would get the id 5 and could be mistaken for the saved state, so ids have to go on past the
    // restored ones. Five edits run well beyond that point.
    for (int i = 0; i < 5; ++i) {
        g.insert("type", 0, "b");
        EXPECT_TRUE(g.b().is_dirty()) << "after new edit " << i + 1;
    }
}

TEST(text_buffer_session, restoring_inside_an_edit_changes_nothing) {
    views_fixture other(1);
    other.insert("stored", 0, "q");
    value const stored = other.undo_value();

    views_fixture f(1);
    f.insert("first", 0, "a");
    // Puts "first" on the redo stack, and the next insert empties that stack again. The final
    // check that nothing can be redone therefore shows that the restored redo stack was ignored.
    f.b().undo(nullptr);
    f.insert("second", 0, "b");
    f.b().begin_edit("outer");
    // Both calls fall between `begin_edit` and `end_edit` and must do nothing: the open group goes
    // on to take the insert that follows and ends up on the stack it started from.
    f.b().restore_undo_stack(stored);
    f.b().restore_redo_stack(stored);
    f.b().insert(1, u32("c"), true, false);
    f.b().end_edit(nullptr, false, false);
    EXPECT_EQ(f.b().command_history(0, true).command, "outer");
    EXPECT_EQ(f.b().command_history(-1, true).command, "second");
    // Going back past the oldest group gives an empty command. Had the restore taken effect,
    // "stored" would turn up in this history.
    EXPECT_EQ(f.b().command_history(-2, true).command, "");
    EXPECT_FALSE(f.b().can_redo());
}

}  // namespace
