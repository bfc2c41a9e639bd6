// The whole window written into its state object and rebuilt from it: what
// each keep mode writes, a state read back by Python's JSON and loaded into
// a fresh window writing the same object, and damaged states read member by
// member.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/window/folders/folder_list.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "app/window/sheets/check_group_invariants.h"
#include "core/json_reader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tests/app/window/window_fixture.h"
#include "tests/support/json_values.h"
#include "tests/support/oracle.h"
#include "ui/panes/grid_layout.h"

namespace {

using strings = std::vector<std::string>;
using test_support::compact;
using test_support::json;

// Three boundaries on each axis make two rows and two columns, so the four cells are the groups
// that fill focuses as 0 to 3.
constexpr char two_by_two[] =
    R"({"rows": [0, 0.5, 1], "cols": [0, 0.5, 1], "cells": [[0, 0, 1, 1], [1, 0, 2, 1], [0, 1, 1, 2], [1, 1, 2, 2]]})";

class window_state_threads : public window_test::made_window_fixture {
protected:
    // Wraps the map that save_session fills in a value, the form that load_session takes and
    // compact prints for comparing.
    value saved(edit_window& w, int mode) {
        value_map state;
        w.save_session(&state, mode);
        return value(std::move(state));
    }
    // A 2 × 2 window with files, a clone, unsaved text (with_unsaved),
    // folders, histories, both settings layers and a stored output panel
    // state.
    void fill(bool with_unsaved) {
        // The layout comes first because the steps below focus groups 1 to 3, which exist only
        // once it is set.
        grid_layout layout;
        layout.from_value(json(two_by_two));
        window->set_layout(layout, true);
        window->focus_group_at(0);
        open_text("a.txt", "alpha\n");
        if (with_unsaved) {
            auto* unsaved = dynamic_cast<text_sheet*>(window->new_file(-1, 0, {}));
            unsaved->buffer()->insert(0, U"typed, never saved", true, true);
        }
        window->focus_group_at(1);
        open_text("b.txt", "beta\n");
        window->clone_sheet(1, 0, -1, false, false, false);
        window->focus_group_at(2);
        open_text("c.txt", "gamma\n");
        window->focus_group_at(3);
        open_text("d.txt", "delta\n");
        // A test that calls fill twice finds src already there the second time. The result of
        // mkdir is not looked at, so the repeat does no harm.
        mkdir((folder.path() + "/src").c_str(), 0700);
        window->add_folder(folder.path(), false);
        window->add_folder(folder.path() + "/src", true);
        // old.txt is never opened or made on disk. It stands for an entry that is in the history
        // and nowhere else.
        window->file_history().add(folder.path() + "/old.txt");
        window->auto_complete_memory().selected_items.add("pri", "print");
        window->auto_complete_memory().selected_items.add("le", "length");
        window->window_settings()->set("word_wrap", value::make_bool(true));
        window->template_settings()->set("tab_size", value::make_int(3));
        // This flips the bar instead of setting it, so two calls of fill on one window leave it in
        // opposite states, and a test has to compare with the window rather than with a fixed
        // value.
        window->toggle_status_bar();
    }
    // Undo entries are compared by count: a restored buffer stores its
    // steps' selections in another encoding.
    void remove_ids(value* v) {
        // Walks the whole tree, so an id is dropped at any depth. Both states of a comparison have
        // to go through here.
        if (v->kind() == vkOBJECT) {
            v->as_object().erase("id");
            // The stack becomes its length before the loop below runs, so a stack of one entry
            // turns into the number 1 and the walk does not go into its steps.
            if (auto undo = v->as_object().find("undo_stack"); undo != v->as_object().end())
                undo->second = value::make_int(int64_t(undo->second.as_array().size()));
            for (auto& [key, member] : v->as_object()) remove_ids(&member);
        } else if (v->kind() == vkARRAY) {
            for (value& element : v->as_array()) remove_ids(&element);
        }
    }
};

TEST_F(window_state_threads, each_keep_mode_read_by_python_and_loaded_writes_the_same_object_again) {
    // Loaded once, ahead of both rounds, for a panel that the test itself never makes.
    value state_in = json(R"({"output.later": {"height": 120}})");
    window->panels().load_state(state_in.as_object());
    for (int mode : {1, 2}) {
        // The same window serves both modes, so the sheets of the round before have to go before
        // fill opens its own.
        window->sheet_list()->clear();
        // Mode 1 keeps no unsaved text: the window's close asks about it.
        fill(mode == 2);
        value written = saved(*window, mode);
        // Python hands the keys back sorted and writes non-ASCII characters as escapes, so the
        // load cannot lean on the member order or the spelling that this program writes.
        std::string const through_python = test_support::run_python(
            "import json, sys\nprint(json.dumps(json.loads(sys.stdin.read()), sort_keys=True))\n", compact(written));
        value read;
        ASSERT_TRUE(parse_value(through_python, &read, nullptr, nullptr, nullptr)) << through_python;

        SP<edit_window> fresh = new_window();
        fresh->load_session(read);
        drain();
        EXPECT_EQ(check_sheet_list_invariants(*fresh->sheet_list()), "") << mode;
        EXPECT_EQ(fresh->group_count(), 4) << mode;
        EXPECT_EQ(fresh->status_bar_shown(), window->status_bar_shown()) << mode;
        value again = saved(*fresh, mode);
        // The ids go only now, after written has been through Python and into the fresh window, so
        // the load still saw them.
        remove_ids(&written);
        remove_ids(&again);
        EXPECT_EQ(compact(again), compact(written)) << "mode " << mode;
        if (mode == 2) {
            // One flag covers two conditions: text that came back but could be closed without a
            // prompt leaves it false, just as missing text does.
            bool found = false;
            for (SP<sheet> const& s : fresh->sheets()) {
                auto* t = dynamic_cast<text_sheet*>(s.get());
                if (t && t->buffer()->text_utf8() == "typed, never saved") found = !t->can_close_without_prompt();
            }
            EXPECT_TRUE(found) << "the unsaved text comes back unsaved";
        }
        fresh->sheet_list()->clear();
    }
}

TEST_F(window_state_threads, mode_0_writes_no_sheets_and_a_layout_only_when_remembered) {
    fill(true);
    value const plain = saved(*window, 0);
    for (char const* absent : {"groups", "buffers", "selected_group", "folders", "expanded_folders", "project", "layout"})
        EXPECT_FALSE(plain.kind() == vkOBJECT && plain.as_object().count(absent) > 0) << absent;
    strings history;
    // Only old.txt was put into the history by hand. The four open files must be listed as well,
    // since a mode 0 state has no sheets to name them.
    for (value const& entry : plain.as_object().at("file_history").as_array()) history.push_back(entry.as_string());
    for (char const* name : {"a.txt", "b.txt", "c.txt", "d.txt", "old.txt"}) {
        EXPECT_NE(std::find(history.begin(), history.end(), folder.path() + "/" + name), history.end()) << name;
    }
    // The window is written again with this preference as the only change, so the layout that
    // appears is due to it alone.
    preferences->set("remember_layout", value::make_bool(true));
    value const remembered = saved(*window, 0);
    ASSERT_TRUE(remembered.kind() == vkOBJECT && remembered.as_object().count("layout") > 0);
    EXPECT_EQ(compact(remembered.as_object().at("layout")), compact(window->saved_layout().to_value()));
}

TEST_F(window_state_threads, a_new_windows_state_leaves_out_the_layout_the_settings_and_the_build_system) {
    fill(true);
    SP<settings> layer(new settings);
    window->store_new_window_settings(layer.get());
    value const* stored = layer->get("new_window_settings");
    // Stops the test here on null, because stored is dereferenced below.
    ASSERT_NE(stored, nullptr);
    // The expectation is a mode 0 state less three members. Erasing a key that is not there does
    // nothing, which is the case for layout while remember_layout is unset.
    value expected = saved(*window, 0);
    for (char const* key : {"layout", "settings", "build_system"}) expected.as_object().erase(key);
    EXPECT_EQ(compact(*stored), compact(expected));
    // A window without a native window has no size to pass on.
    EXPECT_EQ(layer->get("new_window_width"), nullptr);
}

TEST_F(window_state_threads, damaged_members_are_skipped_one_by_one) {
    fill(true);
    // Each round damages one member of a fresh copy of this state, so a failure points at that
    // member alone.
    value const good = saved(*window, 1);
    struct damage {
        char const* key;
        char const* bad;
    };
    // Most rows give a member the wrong kind of value. 1e300 is a number but no usable width, and
    // the last row damages the inside of a list: a pair with one element, then a bare number.
    for (damage const& d : {damage{"layout", "[1]"}, damage{"side_bar_width", "1e300"}, damage{"side_bar_width", "\"wide\""},
                            damage{"show_minimap", "3"}, damage{"distraction_free", "true"},
                            damage{"selected_group", "5"}, damage{"groups", "{}"}, damage{"buffers", "7"},
                            damage{"folders", "\"x\""}, damage{"expanded_folders", "{}"}, damage{"project", "[]"},
                            damage{"file_history", "1"}, damage{"settings", "[]"},
                            damage{"select_project", "\"s\""}, damage{"command_palette", "[1]"},
                            damage{"auto_complete", "{\"selected_items\": [[\"pri\"], 2]}"}}) {
        value state = good;
        // Assigning through the key replaces the member or adds it, so the bad value reaches the
        // load even where mode 1 writes no such member.
        state.as_object()[d.key] = json(d.bad);
        SP<edit_window> fresh = new_window();
        fresh->load_session(state);
        drain();
        EXPECT_EQ(check_sheet_list_invariants(*fresh->sheet_list()), "") << d.key << " " << d.bad;
        EXPECT_GE(fresh->group_count(), 1) << d.key;
        // Tabs and transient sheets count together: a window that comes back with four groups
        // needs at least four sheets between the two lists.
        EXPECT_GE(fresh->sheets().size() + fresh->sheet_list()->transient_sheets().size(), size_t(fresh->group_count()))
            << d.key << ": every group shows a sheet";
        // This holds for the row that stores true under distraction_free as well: that value must
        // not switch the mode on.
        EXPECT_FALSE(fresh->is_distraction_free()) << d.key;
        fresh->sheet_list()->clear();
    }
}

}  // namespace
