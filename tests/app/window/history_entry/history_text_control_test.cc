// The history entry: walking older and newer keeps what was typed and
// edited at each position, the "move" command reaches the history only at
// the entry's edges, a line added to the history clears the entry or shows
// the newest line, and the drop-down lists the newest distinct lines.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/window/history_entry/history_menu.h"
#include "app/window/history_entry/history_text_control.h"
#include "core/main_thread_queue.h"
#include "core/notification_manager.h"
#include "core/settings_loader.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/services/text_services.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/widget/plugin_text_widget_control.h"
#include "tests/core/run_queue_until.h"
#include "tests/support/json_values.h"
#include "tests/support/pinned_fonts.h"
#include "tests/tandril/text/services/services_test_loader.h"
#include "ui/commands/command.h"
#include "ui/control/messages.h"
#include "ui/control/routing.h"

namespace {

using strings = std::vector<std::string>;
using test_support::json;

// Queues a marker and runs the main queue until the marker has been reached, which gives work
// already waiting there its turn.
void drain() {
    bool ran = false;
    px_run_on_main_thread([&ran] { ran = true; }, 0);
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&ran] { return ran; }));
}

// The text services start their threads, hence the suite's name.
class history_entry_threads : public ::testing::Test {
protected:
    history_entry_threads() {
        register_plist_keys();
        set_notification_manager(new NotificationManager(true));
        settings_files = std::make_unique<settings_loader>(&resources, nullptr);
        services = std::make_unique<TextServices>(&resources, settings_files.get(), nullptr, nullptr, false);
        drain();
    }
    // Takes things down from the user to the used: the entry works on the services, and the
    // services on the settings files. The queue is drained before the notification manager is
    // destroyed, so that work left by the teardown still finds it.
    ~history_entry_threads() override {
        entry = nullptr;
        services.reset();
        settings_files.reset();
        drain();
        destroy_notification_manager();
    }
    void SetUp() override { SKIP_WITHOUT_PINNED_FONTS(); }

    // The entry gets the address of the fixture's history, so a line added there later reaches the
    // entry without a further call.
    void make(bool multi_line = false) {
        entry = new history_text_control(&history, *services, multi_line);
    }
    // The text is pasted into the JSON unescaped, so it must not contain quotes, backslashes or
    // line breaks.
    void type(std::string const& text) {
        entry->entry_control()->run_command("insert", json((R"({"characters": ")" + text + R"("})").c_str()), nullptr);
    }
    // The command as a key would run it, found on the entry's control.
    bool move(bool forward) {
        value const args = json(forward ? R"({"by": "lines", "forward": true})" : R"({"by": "lines", "forward": false})");
        command* c = entry->find_command("move");
        // The result tells whether the command was found, enabled and run, not whether the text
        // changed: at the typed line a step newer returns true and leaves the text alone.
        if (!c || !c->is_enabled(args, nullptr)) return false;
        c->run(args, nullptr);
        return true;
    }

    services_test::loader resources;
    std::unique_ptr<settings_loader> settings_files;
    std::unique_ptr<TextServices> services;
    // Declared before the entry, so it is destroyed after the entry that points at it.
    history_list history{history_list::keep_edits | history_list::remove_duplicates};
    SP<history_text_control> entry;
};

TEST_F(history_entry_threads, walking_keeps_the_typed_line_and_the_edits_until_the_next_line_is_added) {
    for (char const* line : {"first", "second", "third"}) history.add(line);
    make();
    type("typed");
    ASSERT_TRUE(move(false));
    EXPECT_EQ(entry->text(), "third");
    ASSERT_TRUE(move(false));
    EXPECT_EQ(entry->text(), "second");
    // Positions count from the newest line: "third" is 0, "second" is 1 and "first" is 2, while -1
    // is the typed line.
    EXPECT_EQ(entry->index(), 1);
    // The caret stands at the end of the shown line, so the text becomes "second edited". This
    // edit belongs to position 1 and must still be there on the way back.
    type(" edited");
    ASSERT_TRUE(move(true));
    EXPECT_EQ(entry->text(), "third");
    ASSERT_TRUE(move(true));
    EXPECT_EQ(entry->text(), "typed");
    EXPECT_EQ(entry->index(), -1);
    // Newer at the typed line and older past the oldest change nothing.
    ASSERT_TRUE(move(true));
    EXPECT_EQ(entry->text(), "typed");

    // Three steps reach "first"; the fourth has nowhere older to go and must leave the position at
    // 2.
    for (int i = 0; i < 4; ++i) move(false);
    EXPECT_EQ(entry->text(), "first");
    EXPECT_EQ(entry->index(), 2);
    ASSERT_TRUE(move(true));
    EXPECT_EQ(entry->text(), "second edited") << "the edit, not the stored line";

    history.add("fourth");
    EXPECT_EQ(entry->text(), "") << "a resetting list clears the entry";
    EXPECT_EQ(entry->index(), -1);
    // The new line has taken position 0, so three steps pass "fourth" and "third" and end at
    // "second", in its stored form.
    for (int i = 0; i < 3; ++i) move(false);
    EXPECT_EQ(entry->text(), "second") << "adding dropped the edits";
}

TEST_F(history_entry_threads, a_shown_line_replaces_the_text_as_one_edit_with_the_caret_at_its_end) {
    history.add("older line");
    make();
    type("mine");
    ASSERT_TRUE(move(false));
    TextBufferView& view = *entry->entry_view();
    ASSERT_EQ(view.selection().size(), 1u);
    // "older line" is ten characters long, so an empty region at 10 is a caret at its very end.
    EXPECT_EQ(view.selection().regions()[0], SelectionRegion(10, 10));
    // A single undo has to bring "mine" back; had the text been removed and inserted as two edits,
    // one undo would stop halfway.
    view.buffer->undo(&view);
    EXPECT_EQ(entry->text(), "mine");
}

TEST_F(history_entry_threads, the_move_command_reaches_the_history_only_at_the_entry_s_edges) {
    history.add("stored");
    make(true);
    entry->set_text_as_edit("one\ntwo");
    TextBufferView& view = *entry->entry_view();
    struct row {
        SelectionRegion caret;
        bool older, newer;
    };
    // In this text, offsets 0 to 3 are the first row and 4 to 7 the last. Older needs the whole
    // selection on the first row and newer needs it on the last, so the region from 1 to 5, which
    // touches both, gets neither.
    for (row const& r : {row{{0, 3}, true, false}, row{{7, 4}, false, true}, row{{1, 1}, true, false},
                         row{{5, 5}, false, true}, row{{1, 5}, false, false}}) {
        view.edit_selection().clear();
        view.edit_selection().add(r.caret);
        command* c = entry->find_command("move");
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->is_enabled(json(R"({"by": "lines", "forward": false})"), nullptr), r.older) << r.caret;
        EXPECT_EQ(c->is_enabled(json(R"({"by": "lines", "forward": true})"), nullptr), r.newer) << r.caret;
        EXPECT_FALSE(c->is_enabled(json(R"({"by": "characters", "forward": false})"), nullptr));
        // A missing direction is not taken as older or newer; the command is simply disabled.
        EXPECT_FALSE(c->is_enabled(json(R"({"by": "lines"})"), nullptr));
    }
    // Added to the region left by the loop's last case. Offset 6 is on the last row, where a
    // single caret could go newer, so here the number of regions is what is being tested.
    view.edit_selection().add(SelectionRegion(6, 6));
    EXPECT_FALSE(entry->find_command("move")->is_enabled(json(R"({"by": "lines", "forward": true})"), nullptr))
        << "two carets";
}

TEST_F(history_entry_threads, up_and_down_sent_as_keys_send_them_walk_the_history_only_at_the_edges) {
    history.add("stored");
    make(true);
    entry->set_text_as_edit("one\ntwo");
    TextBufferView& view = *entry->entry_view();
    // The messages below start from the focused control, so the entry's control must have the
    // focus first.
    entry->entry_control()->focus(nullptr);
    auto const press = [&](bool forward) {
        value const args = json(forward ? R"({"by": "lines", "forward": true})" : R"({"by": "lines", "forward": false})");
        command_message message{"move", &args, nullptr};
        // Someone in the focus chain has to take the command either way, whether the history moves
        // or the caret does.
        EXPECT_NE(send_to_focus_chain(message_run_command, &message, entry.get()), nullptr);
    };
    // On the last row up is the entry's own.
    view.edit_selection() = SelectionSet(SelectionRegion(5, 5));
    press(false);
    EXPECT_EQ(entry->text(), "one\ntwo");
    EXPECT_EQ(entry->index(), -1);
    view.edit_selection() = SelectionSet(SelectionRegion(1, 1));
    press(false);
    EXPECT_EQ(entry->text(), "stored");
    // "stored" is a single row, its first and last at once, so down walks the history straight
    // away and brings the two typed rows back.
    press(true);
    EXPECT_EQ(entry->text(), "one\ntwo");
}

TEST_F(history_entry_threads, a_list_that_keeps_its_input_shows_the_newest_line_after_an_add) {
    history_list kept(history_list::keep_input);
    history.add("unused");
    make();
    // Switching lists must also stop the entry from following the old one, which the next add to
    // it checks.
    entry->set_history(&kept);
    history.add("not followed any more");
    EXPECT_EQ(entry->text(), "");
    kept.add("newest");
    EXPECT_EQ(entry->text(), "newest");
    // Following the add has moved the entry to position 0, so the typed line is now one step
    // newer.
    EXPECT_EQ(entry->index(), 0);
    ASSERT_TRUE(move(true));
    EXPECT_EQ(entry->text(), "") << "newer from the newest is the typed line";
    // The second list is a local of this test, while the entry lasts until the fixture is torn
    // down, so it is detached first.
    entry->set_history(nullptr);
}

TEST_F(history_entry_threads, clear_empties_the_entry_and_goes_back_to_the_typed_line) {
    for (char const* line : {"first", "second"}) history.add(line);
    make();
    ASSERT_TRUE(move(false));
    ASSERT_TRUE(move(false));
    // Called from position 1, two steps back, so both the text and the position have something to
    // reset.
    entry->clear();
    EXPECT_EQ(entry->text(), "");
    EXPECT_EQ(entry->index(), -1);
    ASSERT_TRUE(move(false));
    EXPECT_EQ(entry->text(), "second") << "browsing starts again at the newest line";
}

TEST(history_menu, at_most_eight_distinct_lines_newest_first_with_line_breaks_as_spaces) {
    history_list history(history_list::keep_edits);
    // This list is not told to remove duplicates, so both "a" lines are stored and it is the menu
    // that has to leave one out.
    for (char const* line : {"a", "b", "c", "two\nrows", "d", "a", "e", "f", "g", "h", "i"}) history.add(line);
    // Position 1 ("h") edited to equal the newest line.
    history.set_edit(1, "i");
    strings captions, commands;
    for (px_menu_entry const& e : history_menu_entries(history)) {
        captions.push_back(e.caption);
        commands.push_back(e.command);
    }
    // Position 1 now reads "i" like the newest line and is skipped, as is the oldest "a". Eight
    // entries are full at "c", so "b" is left out as well.
    EXPECT_EQ(captions, (strings{"i", "g", "f", "e", "a", "d", "two rows", "c"}));
    // Only the caption has its line break replaced; the command keeps the line as it was stored.
    EXPECT_EQ(commands[6], "two\nrows");
    EXPECT_TRUE(history_menu_entries(history_list()).empty());
}

}  // namespace
