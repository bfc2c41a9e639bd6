// The buffer's listener lists, refused edits, batched shifting and snippet
// transforms.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tandril/text/uregex/regex_replace.h"
#include "tests/tandril/text/token/buffer/text_buffer_fixture.h"

namespace {

using text_buffer_testing::buffer_fixture;
using text_buffer_testing::u32;
using text_buffer_testing::utf8;

// One list: how to add an entry under an owner, and how to make the buffer
// call the list.
struct list_case {
    // Ends up in the test name, so it has to be unique and use only letters, digits and
    // underscores.
    char const* name;
    // The owner is an opaque address that serves as the key for removing the entry later.
    std::function<void(TextBuffer&, void const*, std::function<void()>)> add;
    // Goes through one of the buffer's fire methods or, for the text and edit lists, makes a real
    // edit.
    std::function<void(TextBuffer&)> fire;
};

// Brings lists with different callback signatures to one shape, so that the same tests run over
// each. Some lists share a trigger: the three load lists are called by fire_load_listeners, the
// two modified lists by fire_modified_listeners and the two selection lists by
// fire_selection_modified. A new list needs an entry here to get the tests for removal and for
// changes during a call.
std::vector<list_case> all_lists() {
    using callback = std::function<void()>;
    return {
        {"early_load", [](TextBuffer& b, void const* o, callback c) { b.add_early_load_listener(o, c); },
         [](TextBuffer& b) { b.fire_load_listeners(); }},
        {"each_load", [](TextBuffer& b, void const* o, callback c) { b.add_each_load_listener(o, c); },
         [](TextBuffer& b) { b.fire_load_listeners(); }},
        {"load", [](TextBuffer& b, void const* o, callback c) { b.add_load_listener(o, c); },
         [](TextBuffer& b) { b.fire_load_listeners(); }},
        {"revert", [](TextBuffer& b, void const* o, callback c) { b.add_revert_listener(o, c); },
         [](TextBuffer& b) { b.fire_revert_listeners(); }},
        {"reload", [](TextBuffer& b, void const* o, callback c) { b.add_reload_listener(o, c); },
         [](TextBuffer& b) { b.fire_reload_listeners(); }},
        {"pre_save", [](TextBuffer& b, void const* o, callback c) { b.add_pre_save_listener(o, c); },
         [](TextBuffer& b) { b.fire_pre_save_listeners(); }},
        {"post_save", [](TextBuffer& b, void const* o, callback c) { b.add_post_save_listener(o, c); },
         [](TextBuffer& b) { b.fire_post_save_listeners(); }},
        {"lines_left", [](TextBuffer& b, void const* o, callback c) { b.add_lines_left_listener(o, c); },
         [](TextBuffer& b) { b.fire_lines_left_listeners(); }},
        {"modified", [](TextBuffer& b, void const* o, callback c) { b.add_modified_listener(o, c); },
         [](TextBuffer& b) { b.fire_modified_listeners(nullptr); }},
        {"modified_view",
         [](TextBuffer& b, void const* o, callback c) {
             // The view argument is dropped, since the shared tests only care whether and in what
             // order callbacks run.
             b.add_modified_view_listener(o, [c](TextBufferView*) { c(); });
         },
         [](TextBuffer& b) { b.fire_modified_listeners(nullptr); }},
        {"selection_modified",
         [](TextBuffer& b, void const* o, callback c) { b.add_selection_modified_listener(o, c); },
         [](TextBuffer& b) { b.fire_selection_modified(nullptr); }},
        {"view_selection",
         [](TextBuffer& b, void const* o, callback c) { b.add_view_selection_listener(o, nullptr, c); },
         [](TextBuffer& b) { b.fire_selection_modified(nullptr); }},
        {"text",
         [](TextBuffer& b, void const* o, callback c) {
             // The change records are dropped too, and an insert at the start is what makes the
             // buffer call this list.
             b.add_text_listener(o, [c](std::vector<text_change> const&) { c(); });
         },
         [](TextBuffer& b) { b.insert(0, U"t", true, true); }},
        {"edit",
         [](TextBuffer& b, void const* o, callback c) {
             b.add_edit_listener(o, [c](std::vector<text_change> const&) { c(); });
         },
         [](TextBuffer& b) { b.insert(0, U"t", true, true); }},
        {"source_changed",
         [](TextBuffer& b, void const* o, callback c) { b.add_source_changed_listener(o, c); },
         [](TextBuffer& b) { b.fire_source_changed_listeners(); }},
        {"load_start", [](TextBuffer& b, void const* o, callback c) { b.add_load_start_listener(o, c); },
         [](TextBuffer& b) { b.fire_load_start_listeners(); }},
        {"info", [](TextBuffer& b, void const* o, callback c) { b.add_info_listener(o, c); },
         [](TextBuffer& b) { b.fire_info_listeners(); }},
        {"phantom", [](TextBuffer& b, void const* o, callback c) { b.add_phantom_listener(o, c); },
         [](TextBuffer& b) { b.fire_phantom_listeners(); }},
        {"reference", [](TextBuffer& b, void const* o, callback c) { b.add_reference_listener(o, c); },
         [](TextBuffer& b) { b.fire_reference_listeners(); }},
    };
}

class text_buffer_list : public ::testing::TestWithParam<list_case> {};

// The owner to be removed has entries on both sides of the kept one, so removal must take out all
// of its entries and not stop at the first.
TEST_P(text_buffer_list, removing_an_owner_reaches_the_list) {
    list_case const& list = GetParam();
    buffer_fixture f;
    int gone = 0, kept = 0;
    list.add(*f.buffer, &gone, [&] { ++gone; });
    list.add(*f.buffer, &kept, [&] { ++kept; });
    list.add(*f.buffer, &gone, [&] { ++gone; });
    f.buffer->remove_listeners(&gone);
    list.fire(*f.buffer);
    EXPECT_EQ(gone, 0);
    EXPECT_EQ(kept, 1);
    // The counters are declared after the fixture and die before it, so no callback that refers to
    // them may stay in the buffer.
    f.buffer->remove_listeners(&kept);
}

// A callback that removes its own owner, one that removes a later entry and
// one that adds an entry, all during one call of the list.
TEST_P(text_buffer_list, callbacks_change_the_list_while_it_runs) {
    list_case const& list = GetParam();
    buffer_fixture f;
    TextBuffer& buffer = *f.buffer;
    std::vector<std::string> calls;
    // Only the addresses of these are used, one for each owner.
    int self = 0, victim = 0, adder = 0, after = 0, added = 0;
    // Drops the very entry that is being called; the walk must still reach the adder next instead
    // of skipping it.
    list.add(buffer, &self, [&] {
        calls.push_back("self");
        buffer.remove_listeners(&self);
    });
    list.add(buffer, &adder, [&] {
        calls.push_back("adder");
        // Registers a new entry in the list that is being walked, then drops one whose turn has
        // not come yet.
        list.add(buffer, &added, [&] { calls.push_back("added"); });
        buffer.remove_listeners(&victim);
    });
    list.add(buffer, &victim, [&] { calls.push_back("victim"); });
    list.add(buffer, &after, [&] { calls.push_back("after"); });
    list.fire(buffer);
    // The victim is missing because a removal takes effect at once, and "added" is missing because
    // an entry made during a call waits for a later one.
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "adder", "after"}));
    buffer.remove_listeners(&adder);
    buffer.remove_listeners(&after);
    buffer.remove_listeners(&added);
}

// Runs both tests above once for each list, so a failure names the list it belongs to.
INSTANTIATE_TEST_SUITE_P(lists, text_buffer_list, ::testing::ValuesIn(all_lists()),
                         [](::testing::TestParamInfo<list_case> const& info) {
                             return std::string(info.param.name);
                         });

TEST(text_buffer_listeners, one_shot_lists_empty_after_firing) {
    buffer_fixture f;
    int early = 0, each = 0, load = 0;
    std::vector<char> order;
    // The entries are added in the reverse of the order they must run in, so the expected order
    // can only come from the lists themselves and not from the order of adding.
    f.buffer->add_load_listener(&load, [&] {
        ++load;
        order.push_back('l');
    });
    f.buffer->add_each_load_listener(&each, [&] {
        ++each;
        order.push_back('e');
    });
    f.buffer->add_early_load_listener(&early, [&] {
        ++early;
        order.push_back('1');
    });
    f.buffer->fire_load_listeners();
    f.buffer->fire_load_listeners();
    // The first firing gives 1, e, l and the second only e: a firing empties the early and load
    // lists but keeps the each list. That is why only the owner of the each entry has to be
    // removed below.
    EXPECT_EQ(order, (std::vector<char>{'1', 'e', 'l', 'e'}));
    f.buffer->remove_listeners(&each);
}

TEST(text_buffer_listeners, a_load_listener_added_while_loads_fire_waits_for_the_next_load) {
    buffer_fixture f;
    int late = 0;
    // The outer callback runs in the first firing and merely registers the inner one, which does
    // the counting. The new entry must neither run in that same firing nor vanish when the list is
    // emptied.
    f.buffer->add_load_listener(&late, [&] { f.buffer->add_load_listener(&late, [&] { ++late; }); });
    f.buffer->fire_load_listeners();
    EXPECT_EQ(late, 0);
    f.buffer->fire_load_listeners();
    EXPECT_EQ(late, 1);
}

TEST(text_buffer_listeners, load_start_fires_once_after_being_armed) {
    buffer_fixture f;
    int heard = 0;
    // Nothing is registered yet, and firing now must not use up the call that the entry added next
    // is waiting for.
    f.buffer->fire_load_start_listeners();
    f.buffer->add_load_start_listener(&heard, [&] { ++heard; });
    f.buffer->fire_load_start_listeners();
    f.buffer->fire_load_start_listeners();
    EXPECT_EQ(heard, 1);
    // Adding again arms the list for one more firing, which takes the count from 1 to 2.
    f.buffer->add_load_start_listener(&heard, [&] { ++heard; });
    f.buffer->fire_load_start_listeners();
    EXPECT_EQ(heard, 2);
}

// An entry tied to a view is skipped when the selection of another view changes. A null view means
// no particular one, so both entries run, in the order they were added.
TEST(text_buffer_listeners, view_selection_entries_by_view) {
    buffer_fixture f;
    SP<TextBufferView> one = f.buffer->create_view(nullptr, false);
    SP<TextBufferView> two = f.buffer->create_view(nullptr, false);
    std::vector<int> heard;
    int owner = 0;
    f.buffer->add_view_selection_listener(&owner, one.get(), [&] { heard.push_back(1); });
    f.buffer->add_view_selection_listener(&owner, two.get(), [&] { heard.push_back(2); });
    f.buffer->fire_selection_modified(two.get());
    EXPECT_EQ(heard, (std::vector<int>{2}));
    f.buffer->notify_selection_modified(nullptr);
    // The leading 2 is left from the first firing; the second one appended 1 and 2.
    EXPECT_EQ(heard, (std::vector<int>{2, 1, 2}));
    f.buffer->remove_listeners(&owner);
}

TEST(text_buffer_listeners, a_destroyed_view_leaves_every_list) {
    buffer_fixture f;
    SP<TextBufferView> view = f.buffer->create_view(nullptr, false);
    int heard = 0;
    // Taken before the reset, after which view no longer holds the pointer. The view is the owner
    // in both lists and, in the second, also the view the entry is tied to.
    void const* const key = view.get();
    f.buffer->add_modified_listener(key, [&] { ++heard; });
    f.buffer->add_view_selection_listener(key, view.get(), [&] { ++heard; });
    // Gives up the test's reference. The entries must go together with the view, or the two
    // firings below would still call them.
    view.reset();
    f.buffer->fire_modified_listeners(nullptr);
    f.buffer->fire_selection_modified(nullptr);
    EXPECT_EQ(heard, 0);
}

// One insert reaches three lists in a fixed order. It is made without a view, so the modified view
// listener is given null and records "modified".
TEST(text_buffer_listeners, an_edit_fires_modified_with_the_view_and_selection_lists) {
    buffer_fixture f;
    std::vector<std::string> order;
    int owner = 0;
    f.buffer->add_text_listener(&owner, [&](std::vector<text_change> const&) { order.push_back("text"); });
    f.buffer->add_modified_view_listener(&owner, [&](TextBufferView* v) {
        order.push_back(v ? "modified view" : "modified");
    });
    f.buffer->add_selection_modified_listener(&owner, [&] { order.push_back("selection"); });
    f.buffer->insert(0, u32("abc"), true, true);
    EXPECT_EQ(order, (std::vector<std::string>{"text", "modified", "selection"}));
    f.buffer->remove_listeners(&owner);
}

TEST(text_buffer_listeners, an_erase_in_a_command_named_revert_is_heard) {
    // Only a real revert hides its erasure (its listeners hear of the load);
    // a command that merely has the name is an ordinary edit.
    buffer_fixture f;
    f.buffer->insert(0, U"abc", true, true);
    std::vector<text_change> heard;
    int owner = 0;
    // Each call replaces what was heard before, so the checks below see the last batch of changes.
    f.buffer->add_text_listener(&owner, [&](std::vector<text_change> const& c) { heard = c; });
    f.buffer->begin_edit("revert");
    SelectionRegion all(0, 3);
    f.buffer->erase(all);
    f.buffer->end_edit(nullptr, false, false);
    // A single change is expected, covering 0 to 3 in the text as it was before the erasure.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].a, 0);
    EXPECT_EQ(heard[0].b, 3);
    f.buffer->remove_listeners(&owner);
}

// Modified listeners hear of the step from clean to dirty. The second call finds the buffer dirty
// already and must stay silent.
TEST(text_buffer_listeners, mark_modified_makes_the_buffer_dirty_once) {
    buffer_fixture f;
    int heard = 0;
    f.buffer->add_modified_listener(&heard, [&] { ++heard; });
    EXPECT_FALSE(f.buffer->is_dirty());
    f.buffer->mark_modified(nullptr);
    f.buffer->mark_modified(nullptr);
    EXPECT_TRUE(f.buffer->is_dirty());
    EXPECT_EQ(heard, 1);
    f.buffer->remove_listeners(&heard);
}

// Every refused edit: the text, the change counter, the caller's region and
// the listeners are left alone, and the result is 0.
struct refusal_case {
    char const* name;
    bool read_only;
    // Takes the region by reference because an edit may write to it; the insert cases use only its
    // start.
    std::function<int64_t(TextBuffer&, SelectionRegion&)> edit;
    SelectionRegion region;
};

class text_buffer_refusal : public ::testing::TestWithParam<refusal_case> {};

TEST_P(text_buffer_refusal, changes_nothing) {
    refusal_case const& c = GetParam();
    buffer_fixture f;
    TextBuffer& buffer = *f.buffer;
    buffer.insert(0, u32("0123456789"), true, true);
    SP<TextBufferView> view = buffer.create_view(nullptr, false);
    view->view_selection->selection = SelectionSet(SelectionRegion(3, 3));
    // Set only after the digits are in place, since a read-only buffer would refuse that insert as
    // well.
    buffer.read_only = c.read_only;
    int heard = 0;
    buffer.add_text_listener(&heard, [&](std::vector<text_change> const&) { ++heard; });
    buffer.add_modified_listener(&heard, [&] { ++heard; });
    buffer.add_selection_modified_listener(&heard, [&] { ++heard; });
    // Taken after the setup, because its own insert counts as a change; the checks below compare
    // with these values rather than with zero and false.
    uint32_t const count = buffer.change_count();
    bool const dirty = buffer.is_dirty();

    SelectionRegion region = c.region;
    EXPECT_EQ(c.edit(buffer, region), 0);
    EXPECT_EQ(utf8(f.text()), "0123456789");
    EXPECT_EQ(buffer.change_count(), count);
    EXPECT_EQ(buffer.is_dirty(), dirty);
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(view->view_selection->selection, SelectionSet(SelectionRegion(3, 3)));
    // On a writable buffer erase normalises the region in place, so only the read-only cases check
    // that the caller gets it back unchanged.
    if (c.read_only) {
        EXPECT_EQ(region, c.region);
    }
    buffer.remove_listeners(&heard);
}

int64_t insert_at(TextBuffer& b, SelectionRegion& r) { return b.insert(r.a, U"x", false, false); }
// Erase reports no length, so 0 is returned to fit the shared signature, and the checks on text,
// counter and listeners carry these cases.
int64_t erase_region(TextBuffer& b, SelectionRegion& r) {
    b.erase(r);
    return 0;
}
int64_t replace_region(TextBuffer& b, SelectionRegion& r) { return b.replace(r, U"x", false); }
// With an empty region this takes nothing out and puts nothing in, which must not count as a
// change.
int64_t replace_by_nothing(TextBuffer& b, SelectionRegion& r) { return b.replace(r, U"", false); }
int64_t insert_nothing(TextBuffer& b, SelectionRegion& r) { return b.insert(r.a, U"", false, false); }

// The text is ten characters long, so -1 and 11 are the nearest positions outside 0 to 10, and 12
// to 20 lies wholly past the end. The read-only cases use valid positions, so only the flag can be
// what refuses them.
INSTANTIATE_TEST_SUITE_P(
    cases, text_buffer_refusal,
    ::testing::Values(refusal_case{"insert_before_start", false, insert_at, {-1, -1}},
                      refusal_case{"insert_past_end", false, insert_at, {11, 11}},
                      refusal_case{"insert_read_only", true, insert_at, {3, 3}},
                      refusal_case{"insert_nothing", false, insert_nothing, {3, 3}},
                      refusal_case{"erase_empty", false, erase_region, {7, 7}},
                      refusal_case{"erase_outside", false, erase_region, {12, 20}},
                      refusal_case{"erase_read_only", true, erase_region, {2, 5}},
                      refusal_case{"replace_read_only", true, replace_region, {2, 5}},
                      refusal_case{"replace_nothing_by_nothing", false, replace_by_nothing, {4, 4}}),
    [](::testing::TestParamInfo<refusal_case> const& info) { return std::string(info.param.name); });

// While a load runs, every edit is refused the same way.
TEST(text_buffer_refusal, while_loading) {
    buffer_fixture f;
    TextBuffer& buffer = *f.buffer;
    // The source's load returns without finishing, which keeps the buffer in the loading state for
    // the rest of the test.
    buffer.load(std::make_unique<text_buffer_testing::named_source>("/tmp/never.txt", "never.txt"));
    ASSERT_TRUE(buffer.is_loading());
    int heard = 0;
    buffer.add_text_listener(&heard, [&](std::vector<text_change> const&) { ++heard; });
    buffer.add_modified_listener(&heard, [&] { ++heard; });
    uint32_t const count = buffer.change_count();
    for (auto edit : {insert_at, erase_region, replace_region}) {
        // 0 to 0 is a valid place in the empty buffer, so inserting or replacing there would
        // succeed if the load did not forbid it.
        SelectionRegion region(0, 0);
        EXPECT_EQ(edit(buffer, region), 0);
    }
    EXPECT_EQ(buffer.size(), 0);
    EXPECT_EQ(buffer.change_count(), count);
    EXPECT_EQ(heard, 0);
    buffer.remove_listeners(&heard);
}

struct clamp_case {
    char const* name;
    SelectionRegion given;
    // What the caller's region must read after the erase, as erase writes back the range it used.
    SelectionRegion erased;
    char const* left;
};

class text_buffer_erase : public ::testing::TestWithParam<clamp_case> {};

// Erase puts the ends in order and cuts them to the text before it removes anything. With ten
// characters, {8, 30} becomes {8, 10} and leaves the first eight.
TEST_P(text_buffer_erase, normalises_the_region) {
    clamp_case const& c = GetParam();
    buffer_fixture f;
    f.buffer->insert(0, u32("0123456789"), true, true);
    SelectionRegion region = c.given;
    f.buffer->erase(region);
    EXPECT_EQ(region, c.erased);
    // xpos has to be cleared too: the past_end case comes in with 4.0 and must leave with -1.
    EXPECT_EQ(region.xpos, -1.0);
    EXPECT_EQ(utf8(f.text()), c.left);
}

INSTANTIATE_TEST_SUITE_P(cases, text_buffer_erase,
                         ::testing::Values(clamp_case{"reversed", {10, 5}, {5, 10}, "01234"},
                                           clamp_case{"before_start", {-3, 2}, {0, 2}, "23456789"},
                                           clamp_case{"past_end", {8, 30, 4.0}, {8, 10}, "01234567"}),
                         [](::testing::TestParamInfo<clamp_case> const& info) {
                             return std::string(info.param.name);
                         });

// The result is the change in length: one character for three gives 1 - 3 = -2, and two for an
// empty region give 2. After the first step the text is "xdef", so the second puts "yz" right
// behind the x.
TEST(text_buffer_edits, replace_results) {
    buffer_fixture f;
    f.buffer->insert(0, u32("abcdef"), true, true);
    SelectionRegion three(0, 3);
    EXPECT_EQ(f.buffer->replace(three, u32("x"), true), -2);
    SelectionRegion empty(1, 1);
    EXPECT_EQ(f.buffer->replace(empty, u32("yz"), true), 2);
    EXPECT_EQ(utf8(f.text()), "xyzdef");
    EXPECT_EQ(f.buffer->insert(6, u32("!"), true, true), 1);
    EXPECT_EQ(utf8(f.text()), "xyzdef!");
}

struct tab_case {
    char const* name;
    bool tab_stops;
    char const* before;
    // The number of spaces that take the place of the tab, which is also what insert must return.
    int64_t expected;
};

class text_buffer_tabs : public ::testing::TestWithParam<tab_case> {};

// Types a tab at the end of the given text. With stops every 4 columns, column 6 needs 2 spaces to
// reach 8; without stops a tab is a full 4 spaces wherever it falls.
TEST_P(text_buffer_tabs, translate_at_the_column) {
    tab_case const& c = GetParam();
    buffer_fixture f;
    // Set on the layer directly so that one notice covers all three keys; the fixture's set would
    // announce each of them.
    f.layer->set("translate_tabs_to_spaces", value::make_bool(true));
    f.layer->set("use_tab_stops", value::make_bool(c.tab_stops));
    f.layer->set("tab_size", value::make_int(4));
    f.layer->notify_changed();
    f.buffer->insert(0, u32(c.before), true, true);
    int64_t const end = f.buffer->size();
    // False as the third argument lets the buffer translate tabs, and the result counts the
    // characters really put in, not the one that was passed.
    EXPECT_EQ(f.buffer->insert(end, u32("\t"), false, true), c.expected);
    EXPECT_EQ(utf8(f.text()), std::string(c.before) + std::string(static_cast<size_t>(c.expected), ' '));
    // Asking for no translation keeps the tab.
    EXPECT_EQ(f.buffer->insert(f.buffer->size(), u32("\t"), true, true), 1);
}

// Column 4 is itself a stop, so the tab takes all 4 spaces to the next one. In after_line_break
// the column counts from the line break, so "ab" ends at column 2 and needs 2 spaces, though the
// tab goes in at offset 9.
INSTANTIATE_TEST_SUITE_P(cases, text_buffer_tabs,
                         ::testing::Values(tab_case{"column_6_stops", true, "abcdef", 2},
                                           tab_case{"column_6_no_stops", false, "abcdef", 4},
                                           tab_case{"column_4_stops", true, "abcd", 4},
                                           tab_case{"after_line_break", true, "abcdef\nab", 2}),
                         [](::testing::TestParamInfo<tab_case> const& info) {
                             return std::string(info.param.name);
                         });

// Edits made from the last selection to the first inside a batch move each
// view's selection once, to where shifting edit by edit puts it.
TEST(text_buffer_batched_shift, ends_where_single_shifts_end) {
    SelectionSet const start(std::vector<SelectionRegion>{{1, 1}, {4, 6}, {9, 9}});
    // Works from the end of the text to its start, so positions taken from the original text stay
    // valid for each later edit.
    auto edit_all = [](TextBuffer& b) {
        b.insert(9, U"XY", true, true);
        SelectionRegion middle(4, 6);
        b.replace(middle, U"Q", true);
        SelectionRegion first(0, 1);
        b.erase(first);
    };
    buffer_fixture single;
    single.buffer->insert(0, U"0123456789", true, true);
    SP<TextBufferView> single_view = single.buffer->create_view(nullptr, false);
    single_view->view_selection->selection = start;
    edit_all(*single.buffer);

    buffer_fixture batched;
    batched.buffer->insert(0, U"0123456789", true, true);
    SP<TextBufferView> batched_view = batched.buffer->create_view(nullptr, false);
    batched_view->view_selection->selection = start;
    batched.buffer->begin_batched_shift();
    edit_all(*batched.buffer);
    // The text has changed by now, but the selection still holds its old positions; they match the
    // text again only once the batch has ended.
    EXPECT_EQ(batched_view->view_selection->selection, start);
    batched.buffer->end_batched_shift();

    EXPECT_EQ(utf8(batched.text()), utf8(single.text()));
    EXPECT_EQ(batched_view->view_selection->selection, single_view->view_selection->selection);
    // The last caret goes behind the "XY" inserted at it, from 9 to 11, then back by one for the
    // shortened middle and by one for the erased start, which gives 9. The middle region shrinks
    // from {4, 6} to {4, 5} and slides to {3, 4}.
    EXPECT_EQ(single_view->view_selection->selection,
              SelectionSet(std::vector<SelectionRegion>{{0, 0}, {3, 4}, {9, 9}}));
}

// "ab = ab" with the second field mirroring the first.
struct transform_fixture : buffer_fixture {
    transform_fixture() {
        // The source is the "ab" at 0 to 2 and the target the one at 5 to 7. The expression
        // captures the whole source and the replacement adds brackets, so a rewritten target
        // cannot be mistaken for the old text.
        buffer->insert(0, U"ab = ab", true, true);
        buffer->add_transform(SelectionRegion(0, 2), SelectionRegion(5, 7), uregex::parse(U"^(.*)$", 0).value(), U"[$1]",
                              REGEX_FIRST_ONLY);
    }
};

TEST(text_buffer_transforms, typing_at_the_end_of_the_source_rewrites_the_target_once) {
    transform_fixture f;
    std::vector<text_change> heard;
    int owner = 0;
    f.buffer->add_text_listener(&owner, [&](std::vector<text_change> const& c) { heard = c; });
    f.buffer->begin_edit("insert");
    // Both inserts fall exactly on the end of the source and must extend it, first to 3 and then
    // to 4.
    f.buffer->insert(2, U"c", false, true);
    f.buffer->insert(3, U"d", false, true);
    // Until the command ends the target keeps its old text; end_edit then does the rewriting, once
    // for both characters.
    EXPECT_EQ(utf8(f.text()), "abcd = ab");
    f.buffer->end_edit(nullptr, false, false);
    EXPECT_EQ(utf8(f.text()), "abcd = [abcd]");
    ASSERT_EQ(f.buffer->transform_count(), 1u);
    active_transform const& t = f.buffer->active_transforms()[0];
    EXPECT_EQ(t.source, SelectionRegion(0, 4));
    // The two typed characters push the target's start from 5 to 7, and "[abcd]" is six characters
    // long, so it ends at 13.
    EXPECT_EQ(t.target, SelectionRegion(7, 13));
    EXPECT_FALSE(t.pending);
    // Two typed characters, the rewritten target and the old target's erasure.
    EXPECT_EQ(heard.size(), 4u);
    f.buffer->remove_listeners(&owner);
}

TEST(text_buffer_transforms, editing_the_target_drops_the_transform) {
    transform_fixture f;
    SelectionRegion inside_target(6, 7);
    f.buffer->erase(inside_target);
    EXPECT_EQ(f.buffer->transform_count(), 0u);
    // Typing at the start of the first field no longer reaches the second one, which keeps the "a"
    // that the erasure left.
    f.buffer->insert(0, U"z", false, true);
    EXPECT_EQ(utf8(f.text()), "zab = a");
}

TEST(text_buffer_transforms, an_edit_away_from_the_source_rewrites_nothing) {
    transform_fixture f;
    // 3 lies between the source and the target, so neither is edited: the transform stays, and its
    // target merely slides from {5, 7} to {6, 8}.
    f.buffer->insert(3, U"=", false, true);
    EXPECT_EQ(utf8(f.text()), "ab == ab");
    ASSERT_EQ(f.buffer->transform_count(), 1u);
    EXPECT_EQ(f.buffer->active_transforms()[0].target, SelectionRegion(6, 8));
}

TEST(text_buffer_transforms, a_failing_expression_stays_pending) {
    buffer_fixture f;
    f.buffer->insert(0, U"ab = ab", true, true);
    // A default-made uregex has no expression to run, so the rewrite fails as soon as the source
    // changes.
    f.buffer->add_transform(SelectionRegion(0, 2), SelectionRegion(5, 7), uregex(), U"$1", 0);
    f.buffer->insert(1, U"x", false, true);
    EXPECT_EQ(utf8(f.text()), "axb = ab");
    ASSERT_EQ(f.buffer->transform_count(), 1u);
    // After a failed rewrite the target keeps its old text, and the transform stays in the list,
    // still marked, instead of being dropped.
    EXPECT_TRUE(f.buffer->active_transforms()[0].pending);
}

TEST(text_buffer_transforms, clear) {
    transform_fixture f;
    f.buffer->clear_transforms();
    EXPECT_EQ(f.buffer->transform_count(), 0u);
}

}  // namespace

namespace {

// The inline diff's region sets follow edits with carets kept in front of
// text inserted at them, whatever the edit asked for.
TEST(text_buffer_inline_diff_regions, follow_edits) {
    buffer_fixture f;
    // Only its address matters: it is the key the regions are stored under.
    int key = 0;
    f.buffer->insert(0, U"0123456789", true, true);
    f.buffer->set_regions_of(&key, SelectionSet(std::vector<SelectionRegion>{{2, 4}, {6, 6}}));
    // The caret stays at 6, in front of the new text, while a view's caret in the batched test
    // above moves behind text inserted at it.
    f.buffer->insert(6, U"ab", true, true);
    EXPECT_EQ(f.buffer->regions_of(&key), SelectionSet(std::vector<SelectionRegion>{{2, 4}, {6, 6}}));
    // 2 is the start of a region that is not empty: the region moves as a whole to {3, 5}, and the
    // caret goes from 6 to 7.
    f.buffer->insert(2, U"x", true, true);
    EXPECT_EQ(f.buffer->regions_of(&key), SelectionSet(std::vector<SelectionRegion>{{3, 5}, {7, 7}}));
    // 4 to 8 cuts the first region short at 4 and takes in the caret at 7, which falls back to 4.
    SelectionRegion erased(4, 8);
    f.buffer->erase(erased);
    // Shifting merges nothing: the caret stays beside the region it reached.
    EXPECT_EQ(f.buffer->regions_of(&key).regions(), (std::vector<SelectionRegion>{{3, 4}, {4, 4}}));
}

TEST(text_buffer_inline_diff_regions, follow_a_batch_once) {
    buffer_fixture f;
    int key = 0;
    f.buffer->insert(0, U"0123456789", true, true);
    f.buffer->set_regions_of(&key, SelectionSet(std::vector<SelectionRegion>{{1, 1}, {4, 6}, {9, 9}}));
    f.buffer->begin_batched_shift();
    f.buffer->insert(9, U"XY", true, true);
    SelectionRegion middle(4, 6);
    f.buffer->replace(middle, U"Q", true);
    // As with view selections, the stored regions keep their old positions until the batch ends,
    // although the text has already changed.
    EXPECT_EQ(f.buffer->regions_of(&key), SelectionSet(std::vector<SelectionRegion>{{1, 1}, {4, 6}, {9, 9}}));
    f.buffer->end_batched_shift();
    // The last caret stays at 9, in front of "XY", and then drops to 8 because the middle lost one
    // character. The caret at 1 lies before both edits and does not move.
    EXPECT_EQ(f.buffer->regions_of(&key), SelectionSet(std::vector<SelectionRegion>{{1, 1}, {4, 5}, {8, 8}}));
}

}  // namespace
