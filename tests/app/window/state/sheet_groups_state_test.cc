/*
 * Saves the sheets of a list as a JSON state and restores them, covering round trips, damaged
 * input, stack order and the order in which buffers are filled. save() turns a list into a value;
 * load() goes the other way, first making the sheets and then inserting them into a list whose
 * groups already exist. The group count must therefore be set before load(), since it decides how
 * the state's groups are spread. layout_of and stack_of put a list into short texts, so
 * expectations can be written as strings.
 */
#include "app/window/state/sheet_groups_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/window/sheets/check_group_invariants.h"
#include "app/window/sheets/sheet_list_group.h"
#include "core/json_reader.h"
#include "tests/app/window/state/state_sheet.h"
#include "tests/support/json_values.h"
#include "tests/support/oracle.h"

namespace {

using state_test::reader_for;
using state_test::state_maker;
using state_test::state_sheet;
using state_test::text_buffer;
using test_support::compact;
using test_support::json;

SP<sheet_list> make_list(int groups) {
    SP<sheet_list> list(new sheet_list(nullptr, nullptr));
    list->set_group_count(groups);
    return list;
}

// A window's sheets read from a state, as the window reads them.
void load(value const& state, sheet_list& list, state_maker& maker) {
    sheet_session_reader const reader = reader_for(state);
    // The first call gathers the sheets for as many groups as the list has; the second inserts
    // them and takes restored over, so nothing may use it afterwards.
    restored_groups restored = read_sheet_groups(state, list.group_count(), maker, reader);
    insert_restored_groups(state, std::move(restored), list, maker);
}

value save(sheet_list const& list) {
    // One writer serves all the groups, and two sheets over the same buffer come out with a single
    // buffer entry, which the round trip test counts.
    sheet_session_writer writer;
    value_map state;
    write_sheet_groups(list, writer, &state);
    return value(std::move(state));
}

// Each group's tabs ("*" selected, "~" semi-transient), then the active group.
std::string layout_of(sheet_list const& list) {
    // "a*,~b | c* @0" is two groups: a is selected and b semi-transient in the first, c is
    // selected in the second, and group 0 is active.
    std::string text;
    for (int32_t k = 0; k < list.group_count(); ++k) {
        sheet_list::group const& g = *list.group_at(k);
        if (k > 0) text += " | ";
        for (int64_t t = 0; t < g.tab_count(); ++t) {
            if (t > 0) text += ",";
            if (g.tab(t)->is_semi_transient()) text += "~";
            text += g.tab(t)->name().str();
            if (g.is_selected(t)) text += "*";
        }
    }
    return text + " @" + std::to_string(list.active_group());
}

std::string stack_of(sheet_list::group const& g) {
    std::string text;
    // The mark stands before the name: "+" for an entry whose continues is set, a blank for one
    // that starts anew. Names may hold blanks themselves, so " a+pic a clone" is three entries: a,
    // pic and "a clone".
    for (stack_entry e : g.stack()) text += (e.continues ? "+" : " ") + g.tab(e.index)->name().str();
    return text;
}

// A 2 x 2 window of text, image and HTML sheets, two clones over one buffer,
// semi-transient and multi-selected tabs and stacks with runs.
SP<sheet_list> rich_window() {
    SP<sheet_list> list = make_list(4);
    // The quotes, line break, tab and accented letter have to survive JSON escaping in both
    // directions.
    SP<text_buffer> shared(new text_buffer("unsaved \"text\"\n\t\u00e9"));
    SP<text_buffer> other(new text_buffer("second"));
    // Each sheet goes to the end of its group and is selected, so the last one added to a group is
    // its selected tab until the code below changes that.
    auto add = [&](int group, SP<sheet> s) { list->insert_sheet(s, group, true, -1); };
    add(0, new state_sheet("text", "a", "/p/a.txt", shared));
    add(0, new state_sheet("image", "pic", "/p/pic.png"));
    add(0, new state_sheet("text", "a clone", "/p/a.txt", shared));
    add(1, new state_sheet("html", "page", ""));
    add(1, new state_sheet("text", "b", "/p/b.txt", other));
    SP<sheet> semi(new state_sheet("text", "peek", "/p/peek.txt"));
    // The flags are set before the insert, so the tab is semi-transient and unlisted from the
    // start.
    semi->set_flags(sheet_semi_transient | sheet_unlisted);
    add(2, semi);
    add(2, new state_sheet("text", "c", "/p/c.txt"));
    add(3, new state_sheet("image", "d", "/p/d.png"));
    // A run of two selected tabs on top of group 0's stack.
    list->group_at(0)->select(0, false, select_focus);
    // Passing true keeps tab 0 selected as well; a and pic then form one run, with "a clone" below
    // it in the stack.
    list->group_at(0)->select(1, true, select_focus);
    // The inserts move the active group along with them. Group 1 is chosen here so that the saved
    // value is neither the first group nor the last.
    list->focus_group(1);
    return list;
}

TEST(sheet_groups_state, a_window_written_read_by_python_and_loaded_writes_the_same_object) {
    SP<sheet_list> const first = rich_window();
    EXPECT_EQ(check_sheet_list_invariants(*first), "");
    value const written = save(*first);

    // Through Python's JSON reader and writer and back.
    std::string const through_python = test_support::run_python(
        "import json, sys\nprint(json.dumps(json.loads(sys.stdin.read())))\n", compact(written));
    value state;
    ASSERT_TRUE(parse_value(through_python, &state, nullptr, nullptr, nullptr)) << through_python;

    // The count equals that of the first window. With fewer groups, sheets would be merged into
    // the last one and the layouts would differ.
    SP<sheet_list> second = make_list(4);
    state_maker maker(second.get());
    load(state, *second, maker);
    EXPECT_EQ(check_sheet_list_invariants(*second), "");
    EXPECT_TRUE(maker.filled.empty());
    EXPECT_EQ(layout_of(*second), layout_of(*first));
    for (int k = 0; k < 4; ++k) EXPECT_EQ(stack_of(*second->group_at(k)), stack_of(*first->group_at(k))) << k;
    // Saving again and comparing the whole text also catches members that the layout and stack
    // texts leave out.
    EXPECT_EQ(compact(save(*second)), compact(written));

    // The clones share one buffer entry and one buffer again.
    EXPECT_EQ(written.as_object().at("buffers").as_array().size(), 2u);
    // Tabs 0 and 2 of group 0 are a and its clone. The cast relies on the maker producing
    // state_sheet objects.
    auto* a = static_cast<state_sheet*>(second->group_at(0)->tab(0));
    auto* clone = static_cast<state_sheet*>(second->group_at(0)->tab(2));
    ASSERT_TRUE(a->buffer && clone->buffer);
    // The pointers are compared and not the texts: two equal copies would look right here but
    // drift apart with the first edit.
    EXPECT_EQ(a->buffer.get(), clone->buffer.get());
    EXPECT_EQ(a->buffer->text, "unsaved \"text\"\n\t\u00e9");
}

// One case: the JSON text, the number of groups in the list that receives it, and the expected
// result in the form layout_of gives. A group that ends up with no restored sheet gets one called
// "new", selected.
struct damaged_row {
    char const* state;
    int groups;
    char const* layout;
};

// Damaged members are skipped one by one; what can be restored is.
TEST(sheet_groups_state, damaged_states_restore_what_they_can) {
    // A group without a selected tab selects its first, and only a real true counts: "selected":
    // "yes" is ignored, and a is selected by that fallback. An active group of 1.0 is read as 1,
    // while "1", 5 and -1 fall back to 0. "views" is read only when "sheets" is absent; a "sheets"
    // of the wrong type does not bring it back.
    std::vector<damaged_row> const rows = {
        {R"({})", 2, "new* | new* @0"},
        {R"({"groups": 5, "selected_group": 1})", 2, "new* | new* @1"},
        {R"({"groups": [5, {"sheets": 3}, {"sheets": [1, null, {"type": 2}, {"name": "x"}]}]})", 3,
         "new* | new* | new* @0"},
        {R"({"groups": [{"sheets": [{"type": "video", "name": "v"}, {"type": "text", "name": "t"}]}]})", 1, "t* @0"},
        // A window of image and HTML sheets has no "buffers".
        {R"({"groups": [{"sheets": [{"type": "image", "name": "i", "selected": true}]},
                        {"sheets": [{"type": "html", "name": "h"}]}], "selected_group": 1})",
         2, "i* | h* @1"},
        {R"({"groups": [{"sheets": [{"type": "text", "name": "a"}]}], "selected_group": 5})", 2, "a* | new* @0"},
        {R"({"groups": [{"sheets": [{"type": "text", "name": "a"}]}], "selected_group": -1})", 2, "a* | new* @0"},
        {R"({"groups": [{"sheets": []}, {"sheets": [{"type": "text", "name": "a"}]}], "selected_group": 1.0})", 2,
         "new* | a* @1"},
        {R"({"groups": [{}, {"sheets": []}], "selected_group": "1"})", 2, "new* | new* @0"},
        // Fewer groups than the layout's cells: every sheet is restored.
        {R"({"groups": [{"sheets": [{"type": "text", "name": "a"}]}, {"sheets": [{"type": "text", "name": "b"}]}]})", 3,
         "a* | b* | new* @0"},
        // More: the rest go into the last group in order.
        {R"({"groups": [{"sheets": [{"type": "text", "name": "a"}]}, {"sheets": [{"type": "text", "name": "b"}]},
                        {"sheets": [{"type": "text", "name": "c", "selected": true}]}]})",
         2, "a* | b,c* @0"},
        {R"({"groups": [{"views": [{"type": "text", "name": "old"}]}]})", 1, "old* @0"},
        {R"({"groups": [{"sheets": 1, "views": [{"type": "text", "name": "old"}]}]})", 1, "new* @0"},
        {R"({"groups": [{"sheets": [{"type": "text", "name": "a", "selected": "yes", "semi_transient": 1},
                                    {"type": "text", "name": "b", "semi_transient": true}]}]})",
         1, "a*,~b @0"},
        {R"({"groups": [{"sheets": [{"type": "text", "name": "a", "selected": true},
                                    {"type": "text", "name": "b", "selected": true}]}]})",
         1, "a*,b* @0"},
    };
    for (damaged_row const& r : rows) {
        // Each row gets a list and a maker of its own, so nothing left from one damaged state can
        // help or spoil the next.
        SP<sheet_list> list = make_list(r.groups);
        state_maker maker(list.get());
        load(json(r.state), *list, maker);
        EXPECT_EQ(layout_of(*list), r.layout) << r.state;
        // However little is restored, the groups must still be consistent.
        EXPECT_EQ(check_sheet_list_invariants(*list), "") << r.state;
    }
}

// The stack read back is kept only when it names every tab once.
TEST(sheet_groups_state, a_stack_is_restored_only_when_every_slot_is_filled_once) {
    // A null stack means the indices are refused as a whole and the stack stays as inserting the
    // sheets left it.
    struct row {
        char const* indices;  // "stack_index" of the sheets a, b, c
        char const* stack;
    };
    // Each index is the sheet's place in the stack: [2, 0, 1] puts a at 2, b at 0 and c at 1,
    // which reads b, c, a. [3, 0, 1] reaches past the last place, and [0, 0, 1] fills place 0
    // twice and leaves 2 empty. A whole number written as 1.0 counts; 1.5 and a string do not.
    std::vector<row> const rows = {
        {"[2, 0, 1]", " b c a"},
        {"[0, 1, 2]", " a b c"},
        {"[-1, 0, 1]", nullptr},  // a negative one wrote before the
                                  // stack
        {"[3, 0, 1]", nullptr},
        {"[0, 0, 1]", nullptr},
        {"[0, \"1\", 2]", nullptr},
        {"[1.0, 2.0, 0]", " c a b"},
        {"[1.5, 2, 0]", nullptr},
    };
    // The stack the sheets get when nothing is read: that of inserting them.
    SP<sheet_list> plain = make_list(1);
    {
        // The sheets and the selected tab are the same as in the cases below, so the stack indices
        // are the only difference between the two lists.
        state_maker maker(plain.get());
        load(
            json(
                R"({"groups": [{"sheets": [{"type": "text", "name": "a"}, {"type": "text", "name": "b", "selected": true},
                                                {"type": "text", "name": "c"}]}]})"),
            *plain, maker);
    }
    for (row const& r : rows) {
        value const indices = json(r.indices);
        value_array sheets;
        char const* names[] = {"a", "b", "c"};
        for (int i = 0; i < 3; ++i) {
            value_map entry;
            entry["type"] = "text";
            entry["name"] = names[i];
            // The value is copied as it stands, whatever its type, so strings, fractions and
            // negative numbers reach the reader unchanged.
            entry["stack_index"] = indices.as_array()[size_t(i)];
            // A selected tab keeps the fallback selection from moving the stack.
            if (i == 1) entry["selected"] = value::make_bool(true);
            sheets.emplace_back(std::move(entry));
        }
        value_map group;
        group["sheets"] = value(std::move(sheets));
        value_map state;
        state["groups"] = value(value_array{value(std::move(group))});
        SP<sheet_list> list = make_list(1);
        state_maker maker(list.get());
        load(value(std::move(state)), *list, maker);
        EXPECT_EQ(check_sheet_list_invariants(*list), "") << r.indices;
        EXPECT_EQ(stack_of(*list->group_at(0)), r.stack ? r.stack : stack_of(*plain->group_at(0))) << r.indices;
    }
}

TEST(sheet_groups_state, selected_text_sheets_buffers_are_filled_first) {
    value const state = json(R"({
        "buffers": [{"contents": "0"}, {"contents": "1"}, {"contents": "2"}, {"contents": "3"}],
        "groups": [{"sheets": [{"type": "text", "name": "a", "buffer": 0},
                               {"type": "text", "name": "b", "buffer": 2, "selected": true}]},
                   {"sheets": [{"type": "text", "name": "c", "buffer": 3, "selected": true},
                               {"type": "image", "name": "i", "buffer": 1, "selected": true},
                               {"type": "text", "name": "d", "buffer": 9, "selected": true}]}]
    })");
    SP<sheet_list> list = make_list(2);
    state_maker maker(list.get());
    // Only the reading half runs here; the sheets are never inserted, and the list is there for
    // the maker.
    restored_groups const restored = read_sheet_groups(state, 2, maker, reader_for(state));
    // The selected text sheets name buffers 2, 3 and 9. 9 is past the four entries and drops out,
    // and 1 gains no precedence from the selected image. So 3 and 2 lead, the later group's first,
    // and the remaining 0 and 1 follow in ascending order.
    EXPECT_EQ(restored.buffer_order, (std::vector<int64_t>{3, 2, 0, 1}));
}

TEST(sheet_groups_state, a_group_entry_names_its_selected_tabs_and_stack_places) {
    SP<sheet_list> const list = rich_window();
    value const written = save(*list);
    value const& group = written.as_object().at("groups").as_array()[0];
    std::string fields;
    for (value const& entry : group.as_object().at("sheets").as_array()) {
        value_map const& m = entry.as_object();
        // at() throws when a key is missing, so every entry must carry its stack place and
        // multiselect mark. "selected" is tested by presence alone, because unselected tabs are
        // written without it.
        fields += m.at("name").as_string() + ":" + std::to_string(m.at("stack_index").as_int()) +
                  (m.at("stack_multiselect").as_bool() ? "+" : "") + (m.count("selected") ? "*" : "") + " ";
    }
    // The stack's top is the run of the two selected tabs.
    EXPECT_EQ(stack_of(*list->group_at(0)), " a+pic a clone");
    // Entries come in tab order and the number is the place in the stack; in this group the two
    // agree. Only pic has the "+", as it continues the run that a begins.
    EXPECT_EQ(fields, "a:0* pic:1+* a clone:2 ");
    // Group 1 is the one rich_window focused last.
    EXPECT_EQ(written.as_object().at("selected_group").as_int(), 1);
}

}  // namespace
