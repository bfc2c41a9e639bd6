/*
 * Edits a view the way a plug-in command does: a token is issued, a begin edit binds it to one
 * view, edits under it change the text, and an end edit closes the group. The order matters, since
 * a token that is unbound, bound to another view or already withdrawn changes nothing. Refused
 * inserts answer 0 instead of failing, so the tests check the answers together with the resulting
 * text.
 */
#include "plugin/host/view_edit_requests.h"

#include <gtest/gtest.h>

#include "plugin/host/plugin_view_registry.h"
#include "tests/plugin/host/registered_view_rig.h"

namespace {

using host_testing::registered_view_rig;

// One plug-in command's run as the loader frames it: a fresh token for the
// call, withdrawn when the call returns.
template <typename Body>
void run_plugin_command(Body const& body) {
    uint32_t const token = plugin_views().add_edit_token();
    body(int32_t(token));
    plugin_views().remove_edit_token(token);
}

TEST(view_edit_requests, the_edits_of_one_command_run_undo_as_one_step) {
    registered_view_rig rig("middle");
    run_plugin_command([&](int32_t token) {
        api_view_begin_edit(rig.id, token, "wrap", test_support::json("{\"with\": \"*\"}"));
        EXPECT_TRUE(api_view_is_in_edit(rig.id));
        EXPECT_EQ(api_view_insert(rig.id, token, 0, "<"), 1);
        // The text is "<middle" by now, seven characters, so point 7 is its end.
        EXPECT_EQ(api_view_insert(rig.id, token, 7, ">"), 1);
        api_view_replace(rig.id, token, SelectionRegion(1, 7), "MIDDLE");
        // The region runs backwards and still covers 1 to 4: "<MIDDLE>" loses "MID" and becomes
        // "<DLE>".
        api_view_erase(rig.id, token, SelectionRegion(4, 1));
        EXPECT_EQ(api_view_end_edit(rig.id, token), 0);
    });
    EXPECT_FALSE(api_view_is_in_edit(rig.id));
    EXPECT_EQ(rig.text(), "<DLE>");
    // Four edits leave one group, named by the command and arguments given to the begin edit.
    EXPECT_EQ(rig.undo_groups(), std::vector<std::string>{"wrap {\"with\": \"*\"}"});
    rig.buffer->undo(rig.view.get());
    EXPECT_EQ(rig.text(), "middle");
    EXPECT_FALSE(rig.buffer->can_undo());
}

TEST(view_edit_requests, edits_under_a_token_that_is_not_bound_to_the_view_change_nothing) {
    registered_view_rig rig("text");
    registered_view_rig other("other");
    // Carries the token out of the run, to be tried again once it has been withdrawn.
    int32_t stale = 0;
    run_plugin_command([&](int32_t token) {
        stale = token;
        // Not yet bound by a begin edit.
        EXPECT_EQ(api_view_insert(rig.id, token, 0, "unbound"), 0);
        api_view_begin_edit(rig.id, token, "first", value());
        // A second view cannot take the token over, nor edit under it.
        api_view_begin_edit(other.id, token, "second", value());
        EXPECT_FALSE(api_view_is_in_edit(other.id));
        EXPECT_EQ(api_view_insert(other.id, token, 0, "x"), 0);
        api_view_erase(other.id, token, SelectionRegion(0, 5));
        api_view_replace(other.id, token, SelectionRegion(0, 5), "y");
        EXPECT_EQ(api_view_insert(rig.id, token + 1000, 0, "unknown"), 0);
        // The refused attempts before this must not have disturbed the binding: the view that
        // holds the token can still add to its text.
        EXPECT_EQ(api_view_insert(rig.id, token, 4, "!"), 1);
        api_view_end_edit(other.id, token);
        EXPECT_TRUE(api_view_is_in_edit(rig.id)) << "closed only by its own view";
        api_view_end_edit(rig.id, token);
    });
    // The token of a run that returned.
    EXPECT_EQ(api_view_insert(rig.id, stale, 0, "late"), 0);
    api_view_erase(rig.id, stale, SelectionRegion(0, 5));
    api_view_replace(rig.id, stale, SelectionRegion(0, 1), "T");
    EXPECT_EQ(rig.text(), "text!");
    EXPECT_EQ(other.text(), "other");
    EXPECT_TRUE(other.undo_groups().empty());
}

TEST(view_edit_requests, an_insert_answers_what_it_inserted) {
    registered_view_rig rig("ab");
    rig.set_buffer_setting("translate_tabs_to_spaces", value::make_bool(true));
    rig.set_buffer_setting("tab_size", value::make_int(4));
    run_plugin_command([&](int32_t token) {
        api_view_begin_edit(rig.id, token, "insert", value());
        struct step {
            int64_t point;
            char const* text;
            int64_t inserted;
        } const steps[] = {
            {-1, "x", 0},
            {3, "x", 0},         // past the end
            {1, "\xc3\xa9", 1},  // one character of two bytes
            {0, "\t", 4},        // translated as the settings ask
        };
        for (step const& s : steps) EXPECT_EQ(api_view_insert(rig.id, token, s.point, s.text), s.inserted) << s.point;
        // Even a valid token must not get past a read-only buffer.
        rig.buffer->read_only = true;
        EXPECT_EQ(api_view_insert(rig.id, token, 0, "y"), 0);
        rig.buffer->read_only = false;
        api_view_end_edit(rig.id, token);
    });
    // The literal is split because a hex escape takes in each hex digit that follows, and "b" is
    // one.
    EXPECT_EQ(rig.text(), "    a\xc3\xa9" "b");
}

TEST(view_edit_requests, a_view_that_is_gone_gives_the_empty_answers) {
    uint32_t gone = 0;
    {
        // The rig ends with this block, leaving an id that did belong to a view once.
        registered_view_rig rig("x");
        gone = rig.id;
    }
    run_plugin_command([&](int32_t token) {
        api_view_begin_edit(gone, token, "c", value());
        EXPECT_FALSE(api_view_is_in_edit(gone));
        EXPECT_EQ(api_view_insert(gone, token, 0, "y"), 0);
        EXPECT_EQ(api_view_end_edit(gone, token), 0);
    });
}

}  // namespace
