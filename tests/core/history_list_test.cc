/*
 * Tests the list of past inputs: its rules for duplicates and empty texts, the limit of 128
 * entries, edits laid over entries, listeners, copies and conversion to and from a value. Position
 * 0 is the newest entry, and -1 is the text still being typed. Most tests build a list with some
 * flags, change it and compare entries_of with the expected texts, while a recording_listener
 * notes what listeners heard. The last test runs random steps on the list and on a plain vector,
 * reference_history, and compares the two after each step.
 */
#include "core/history_list.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/value.h"

namespace {

using texts = std::vector<std::string>;

// Reads through the iterators, which show edited texts in place of the entries. With keep_edits
// set, the result can therefore differ from what is stored.
texts entries_of(history_list const& history) {
    texts out;
    for (std::string const& text : history) out.push_back(text);
    return out;
}

// Keeps the argument of each call in order, so the length of `calls` is also the number of
// notifications.
struct recording_listener : history_list::listener {
    void history_changed(bool clear_input) override { calls.push_back(clear_input); }
    std::vector<bool> calls;
};

// One step of a table row: "+text" adds, "-text" removes, "clear" clears.
void apply(history_list& history, std::string const& step) {
    if (step == "clear") {
        history.clear();
    } else if (step[0] == '+') {
        history.add(step.substr(1));
    } else {
        history.remove(step.substr(1));
    }
}

TEST(history_list, adding_removing_and_clearing) {
    struct row {
        int flags;
        texts steps;
        texts entries;             // newest first
        std::vector<bool> calls;   // what a listener heard
    };
    // Adding notifies even when nothing is stored, as with a repeated newest text or a refused
    // empty one; removing does not notify. keep_input turns the argument to false for adding, but
    // clearing still passes true. In the longer remove_duplicates row the list goes from c b a to
    // a c b when a returns, and then to c a b.
    row const rows[] = {
        {0, {"+a", "+b", "+b"}, {"b", "a"}, {true, true, true}},
        {0, {"+a", "+b", "+a"}, {"a", "b", "a"}, {true, true, true}},
        {0, {"+a", "+"}, {"a"}, {true, true}},
        {history_list::allow_empty, {"+a", "+", "+"}, {"", "a"}, {true, true, true}},
        {history_list::remove_duplicates, {"+a", "+b", "+a"}, {"a", "b"}, {true, true, true}},
        {history_list::remove_duplicates, {"+a", "+b", "+c", "+a", "+c"}, {"c", "a", "b"},
         {true, true, true, true, true}},
        {history_list::keep_input, {"+a", "+b", "+b"}, {"b", "a"}, {false, false, false}},
        {history_list::keep_input, {"+a", "clear"}, {}, {false, true}},
        {0, {"+a", "+b", "+a", "-a"}, {"b"}, {true, true, true}},
        {0, {"+a", "+b", "-c"}, {"b", "a"}, {true, true}},
        {0, {"+a", "+b", "clear", "+c"}, {"c"}, {true, true, true, true}},
    };
    for (row const& r : rows) {
        history_list history(r.flags);
        recording_listener listener;
        history.add_listener(&listener);
        for (std::string const& step : r.steps) apply(history, step);
        std::string context = "flags " + std::to_string(r.flags) + ":";
        for (std::string const& step : r.steps) context += " " + step;
        EXPECT_EQ(entries_of(history), r.entries) << context;
        EXPECT_EQ(history.size(), int(r.entries.size())) << context;
        EXPECT_EQ(history.empty(), r.entries.empty()) << context;
        // front() is asked only when there is an entry to return.
        if (!r.entries.empty()) {
            EXPECT_EQ(history.front(), r.entries[0]) << context;
        }
        EXPECT_EQ(listener.calls, r.calls) << context;
    }
}

TEST(history_list, keeps_the_newest_128) {
    history_list history(0);
    // One more than fits: "entry 0" drops out, which leaves "entry 128" at position 0 and "entry
    // 1" at 127.
    for (int k = 0; k < 129; ++k) history.add("entry " + std::to_string(k));
    ASSERT_EQ(history.size(), 128);
    EXPECT_EQ(history.front(), "entry 128");
    EXPECT_EQ(history.at(127), "entry 1");
    // 300 more go round the 128 places more than twice, so the order is also checked after
    // wrapping. The last position then holds "more 172", since 299 - 127 = 172.
    for (int k = 0; k < 300; ++k) history.add("more " + std::to_string(k));
    ASSERT_EQ(history.size(), 128);
    for (int pos = 0; pos < 128; ++pos) EXPECT_EQ(history.at(pos), "more " + std::to_string(299 - pos));
}

TEST(history_list, positions_without_an_entry_read_empty) {
    history_list history(0);
    history.add("a");
    // Just past the single entry; the next two lines try the position of the typed text and one
    // beyond the list's capacity.
    EXPECT_EQ(history.at(1), "");
    EXPECT_EQ(history.at(-1), "");
    EXPECT_EQ(history.at(500), "");
}

TEST(history_list, edits_show_until_the_next_add) {
    history_list history(history_list::keep_edits);
    history.add("a");
    history.add("b");
    history.set_edit(0, "x");
    history.set_edit(-1, "typing");
    EXPECT_EQ(history.at(0), "x");
    EXPECT_EQ(history.at(1), "a");
    EXPECT_EQ(history.at(-1), "typing");
    EXPECT_EQ(*history.begin(), "x");
    EXPECT_EQ(history.front(), "b");  // the entry itself is unchanged

    // An empty edit means not edited.
    history.set_edit(0, "");
    EXPECT_EQ(history.at(0), "b");
    history.set_edit(1, "y");

    // Clearing keeps the edits; adding drops them.
    history.clear();
    EXPECT_EQ(history.at(-1), "typing");
    history.add("c");
    EXPECT_EQ(history.at(-1), "");
    EXPECT_EQ(history.at(0), "c");

    history.set_edit(0, "z");
    // Loading drops the edits as adding does, otherwise "z" would still cover position 0.
    history.from_value(value(value_array{value("p"), value("q")}));
    EXPECT_EQ(history.at(0), "p");
}

TEST(history_list, edits_follow_their_entries_when_one_is_removed) {
    history_list history(history_list::keep_edits);
    for (char const* text : {"a", "b", "c", "d"}) history.add(text);  // d c b a
    // Positions count from the newest entry, so 1 is c and 3 is a.
    history.set_edit(1, "c edited");
    history.set_edit(3, "a edited");
    // b sat at position 2, so a moves from 3 to 2 and its edit must move with it, while c and its
    // edit stay at 1.
    history.remove("b");
    EXPECT_EQ(entries_of(history), (texts{"d", "c edited", "a edited"}));
    // Removing the newest entry shifts both edits, from 1 and 2 to 0 and 1.
    history.remove("d");
    EXPECT_EQ(entries_of(history), (texts{"c edited", "a edited"}));
}

TEST(history_list, edits_are_ignored_without_keep_edits) {
    history_list history(0);
    history.add("a");
    history.set_edit(0, "x");
    history.set_edit(-1, "typing");
    EXPECT_EQ(history.at(0), "a");
    EXPECT_EQ(history.at(-1), "");
}

TEST(history_list, iterators_step_through_positions) {
    history_list history(0);
    for (char const* text : {"a", "b", "c"}) history.add(text);
    history_list::iterator it = history.begin();
    EXPECT_EQ(*it, "c");
    EXPECT_EQ(*(it + 2), "a");
    EXPECT_EQ(*(history.end() - 1), "a");
    ++it;
    EXPECT_EQ(*it, "b");
    // `it` is at position 1, so it + 2 is 3, the end of three entries, and end() - 1 is 2.
    EXPECT_TRUE(it + 2 != history.end() - 1);
    EXPECT_FALSE(it + 2 != history.end());
    // The two iterators belong to different empty lists, so this holds only if the comparison goes
    // by position and not by list.
    EXPECT_FALSE(history_list(0).begin() != history_list(0).end());
}

TEST(history_list, copies_take_entries_and_edits_but_not_listeners) {
    history_list history(history_list::keep_edits | history_list::remove_duplicates);
    // Adds 0 to 149 and then 0 to 49 again. By then the early numbers have dropped out, so the
    // list ends as 49 down to 0 followed by 149 down to 72, which is 50 + 78 = 128 entries.
    for (int k = 0; k < 200; ++k) history.add(std::to_string(k % 150));
    history.set_edit(2, "edited");
    recording_listener listener;
    history.add_listener(&listener);

    history_list copy(history);
    EXPECT_EQ(entries_of(copy), entries_of(history));
    EXPECT_EQ(copy.at(2), "edited");
    copy.add("new");
    // The copy is full and already holds "0" further down. The old one must go first, so the size
    // stays at 128 and exactly one "0" is left.
    copy.add("0");  // still removes duplicates
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_EQ(copy.front(), "0");
    EXPECT_EQ(copy.size(), 128);
    int zeros = 0;
    for (std::string const& text : copy) zeros += text == "0";
    EXPECT_EQ(zeros, 1);
    // The two adds to the copy have not reached the original.
    EXPECT_EQ(history.front(), "49");
}

TEST(history_list, listeners_come_and_go) {
    history_list history(0);
    recording_listener first, second;
    history.add_listener(&first);
    history.add_listener(&second);
    history.add("a");
    history.remove_listener(&first);
    history.add("b");
    EXPECT_EQ(first.calls, (std::vector<bool>{true}));
    EXPECT_EQ(second.calls, (std::vector<bool>{true, true}));
    history.remove("a");  // removing does not notify
    EXPECT_EQ(second.calls.size(), 2u);
}

TEST(history_list, a_listener_may_remove_itself_while_told) {
    // Removes itself, and `also_remove` if set, from inside the notification, which changes the
    // list of listeners while it is being walked. `history` must be set before the first add, as
    // the callback uses it unchecked.
    struct leaving_listener : history_list::listener {
        history_list* history = nullptr;
        history_list::listener* also_remove = nullptr;
        int calls = 0;
        void history_changed(bool) override {
            ++calls;
            history->remove_listener(this);
            if (also_remove) history->remove_listener(also_remove);
        }
    };
    history_list history(0);
    leaving_listener leaving;
    leaving.history = &history;
    recording_listener after, removed;
    history.add_listener(&leaving);
    history.add_listener(&after);
    history.add("a");
    history.add("b");
    EXPECT_EQ(leaving.calls, 1);
    // `after` heard both adds: the removal of the listener before it did not make the walk skip
    // it.
    EXPECT_EQ(after.calls.size(), 2u);

    // One removed by an earlier listener is not told.
    leaving.also_remove = &removed;
    // It removed itself during the first add, so it has to be added again, and ahead of `removed`,
    // so that it is told first.
    history.add_listener(&leaving);
    history.add_listener(&removed);
    history.add("c");
    EXPECT_TRUE(removed.calls.empty());
}

TEST(history_list, value_round_trip) {
    history_list history(0);
    for (char const* text : {"oldest", "", "middle", "n\xC3\xA9west"}) history.add(text);
    value saved = history.to_value();
    // Newest first, and without the empty text, which a list without allow_empty never stored.
    EXPECT_EQ(saved, value(value_array{value("n\xC3\xA9west"), value("middle"), value("oldest")}));

    history_list loaded(history_list::keep_input);
    recording_listener listener;
    loaded.add_listener(&listener);
    EXPECT_TRUE(loaded.from_value(saved));
    EXPECT_EQ(entries_of(loaded), entries_of(history));
    // Loading notifies once for the whole array, not once per entry, and keep_input applies here
    // as well.
    EXPECT_EQ(listener.calls, (std::vector<bool>{false}));
    EXPECT_EQ(loaded.to_value(), saved);
}

TEST(history_list, to_value_leaves_out_entries_of_64_kib_or_more) {
    history_list history(0);
    history.add(std::string(65535, 'k'));
    history.add(std::string(70000, 's'));
    history.add(std::string(65536, 's'));
    history.add("short");
    // The long entries stay in the list and are left out only of the saved value. 65535 bytes is
    // the longest text that is saved.
    EXPECT_EQ(history.size(), 4);
    EXPECT_EQ(history.to_value(), value(value_array{value("short"), value(std::string(65535, 'k'))}));
}

TEST(history_list, from_value_takes_strings_of_an_array) {
    history_list history(0);
    history.add("before");
    recording_listener listener;
    history.add_listener(&listener);

    // The numbers, booleans and nested arrays are passed over without failing the load. The empty
    // string is kept, although add would refuse it with these flags.
    value mixed(value_array{value("a"), value::make_int(3), value(""), value(value_array{value("x")}),
                            value::make_bool(true), value("b")});
    EXPECT_TRUE(history.from_value(mixed));
    EXPECT_EQ(entries_of(history), (texts{"a", "", "b"}));

    // A value that is not an array makes the call return false, but it still empties the list and
    // notifies. Together with the successful load that makes the three calls checked below.
    EXPECT_FALSE(history.from_value(value("not an array")));
    EXPECT_TRUE(history.empty());
    EXPECT_FALSE(history.from_value(value()));
    EXPECT_TRUE(history.empty());
    EXPECT_EQ(listener.calls, (std::vector<bool>{true, true, true}));

    // An empty array is a valid value, so the result is true even though nothing is loaded.
    EXPECT_TRUE(history.from_value(value(value_array{})));
    EXPECT_TRUE(history.empty());
}

// The array is newest first, so the first 128 elements are the ones kept, "entry 0" to "entry
// 127".
TEST(history_list, from_value_keeps_the_newest_128) {
    value_array many;
    for (int k = 0; k < 200; ++k) many.emplace_back("entry " + std::to_string(k));
    history_list history(0);
    EXPECT_TRUE(history.from_value(value(many)));
    ASSERT_EQ(history.size(), 128);
    for (int pos = 0; pos < 128; ++pos) EXPECT_EQ(history.at(pos), "entry " + std::to_string(pos));
}

// A plain newest-first vector with the rules written out once more.
struct reference_history {
    int flags;
    texts entries;

    void add(std::string const& text) {
        if (flags & history_list::remove_duplicates) {
            // Starts at 1, leaving the newest entry alone: if that one equals the text, the check
            // further down keeps the list as it is. One removal is enough, as under this flag a
            // text occurs at most once.
            for (size_t k = 1; k < entries.size(); ++k) {
                if (entries[k] == text) {
                    entries.erase(entries.begin() + k);
                    break;
                }
            }
        }
        if (text.empty() && !(flags & history_list::allow_empty)) return;
        if (!entries.empty() && entries[0] == text) return;
        entries.insert(entries.begin(), text);
        // Comes after the removal of a duplicate, so adding a text again to a full list goes from
        // 127 back to 128 and drops nothing. A single pop is enough because a call inserts at most
        // one entry.
        if (entries.size() > 128) entries.pop_back();
    }
    // Takes out all copies of the text, which matters without remove_duplicates, where a text can
    // occur several times.
    void remove(std::string const& text) { std::erase(entries, text); }
};

TEST(history_list, follows_a_reference_over_random_use) {
    int const flag_sets[] = {0, history_list::remove_duplicates, history_list::allow_empty,
                             history_list::remove_duplicates | history_list::allow_empty};
    for (int flags : flag_sets) {
        // Each set of flags gets its own fixed seed, so the sequences differ between the sets but
        // a run can be repeated.
        std::mt19937 rng(flags + 11);
        // Few distinct texts, so duplicates and removals from every part of a
        // full, wrapped ring are common.
        std::uniform_int_distribution<int> text(0, 160), operation(0, 19);
        history_list history(flags);
        reference_history model{flags, {}};
        for (int step = 0; step < 4000; ++step) {
            int k = text(rng);
            std::string t = k == 0 ? "" : std::to_string(k);
            int op = operation(rng);
            // Of the 20 operations, 16 add and 3 remove, so the list grows to its limit and stays
            // near it.
            if (op < 16) {
                history.add(std::string(t));
                model.add(t);
            } else if (op < 19) {
                // Mostly texts that are there.
                if (!model.entries.empty()) t = model.entries[k % model.entries.size()];
                history.remove(t);
                // `t` is a copy of the chosen entry, so it stays intact while the model erases the
                // entries equal to it.
                model.remove(t);
            } else if (step % 7 == 0) {
                // Reached by one operation in 20 and then only at every seventh step, about 29
                // times in 4000 steps. Clearing more often would seldom let the list fill up.
                history.clear();
                model.entries.clear();
            }
            // Compares the whole list after every step, so a failure names the first step at which
            // the two part.
            ASSERT_EQ(entries_of(history), model.entries) << "flags " << flags << " step " << step;
        }
    }
}

}  // namespace
