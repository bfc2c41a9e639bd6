// The text control over one view, headless: typing through its commands
// (and the plug-ins' rewrites), composition and focus loss, the input
// client and the primary selection, the settings layers for a syntax, the
// loading bar on a stepped clock, sizes and cursors, context keys, the
// context menu, the HTML copy, results and the jump record.

#include "tandril/text/control/tandril_text_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/command_string.h"
#include "core/read_file.h"
#include "core/settings_loader.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "tandril/text/control/input/input_method_text.h"
#include "tandril/text/syntax/spell_checker.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tests/core/run_queue_until.h"
#include "tests/platform/test_clipboard_backend.h"
#include "tests/support/oracle.h"
#include "tests/support/toolkit/fake_window.h"
#include "tests/support/toolkit/recording_render_context.h"
#include "tests/support/toolkit/settable_clock.h"
#include "tests/tandril/text/services/services_test_loader.h"
#include "tests/tandril/text/token/source/buffer_io_helpers.h"
#include "tests/tandril/text/view/command_rig.h"
#include "ui/commands/command.h"
#include "ui/theme/color_modifier_text.h"
#include "ui/control/ui_clock.h"
#include "ui/menus/menu_item.h"

namespace {

using command_testing::command_rig;

// Records what the control tells it and rewrites as the test asks.
class recording_handler : public plugin_handler {
public:
    // Hands the prepared commands over and empties the list, so a second call does not add the
    // same pointers again.
    void add_commands(std::vector<command*>* out) override {
        for (command* c : extra_commands) out->push_back(c);
        extra_commands.clear();
    }
    // The command is logged under the name and arguments it came with, before any rewrite. An
    // empty result means that the command runs as it is; a rewrite passes a null value for
    // arguments.
    rewritten_command on_text_command(substring name, value const& args) override {
        commands.push_back(format_command_string(name, args));
        if (name == rewrite_from) return {rewrite_to, value()};
        return {};
    }
    // Answers true to whatever it is asked, so a false from the control's query cannot have come
    // from here.
    bool on_query_context(context_query const& query) override {
        queried.push_back(query.key.str());
        return true;
    }
    void on_activated() override { events.push_back("activated"); }
    void on_deactivated() override { events.push_back("deactivated"); }
    // Declines without calling the callback, so no completions come from plug-ins in these tests.
    bool on_query_completions(substring, substring, std::vector<int64_t> const&, bool,
                              function<void(completion_data&&) &&>&&) override {
        return false;
    }

    std::vector<command*> extra_commands;
    std::string rewrite_from, rewrite_to;
    std::vector<std::string> commands;
    std::vector<std::string> queried;
    std::vector<std::string> events;
};

// A stand-in for the plug-in package's "add_jump_record".
class jump_record_command : public command {
public:
    explicit jump_record_command(std::vector<std::string>* runs) : runs(runs) {}
    char const* name() const override { return "add_jump_record"; }
    // Writes name and arguments in one string, which lets a test compare a whole run with one
    // literal.
    void run(value const& args) override { runs->push_back(format_command_string("add_jump_record", args)); }
    std::vector<std::string>* runs;
};

struct control_rig {
    // The order of the members matters: commands is declared before control, so the view exists
    // when the control is built over it and goes away after the control's reference is dropped.
    explicit control_rig(std::u32string const& text, TextServicesContext context = {}) : commands(text) {
        control = SP<tandril_text_control>(new tandril_text_control(commands.view, context));
        control->set_frame({0, 0, 400, 200});
        // The control takes ownership of the handler. The raw pointer kept here stays good as long
        // as the control keeps this handler.
        auto owned = std::make_unique<recording_handler>();
        handler = owned.get();
        control->set_handler(std::move(owned));
    }

    // Sends a character event through on_input, the way a key press would arrive, and returns
    // whether the control consumed it. This goes through the typing path, unlike a direct
    // run_command.
    bool type(char32_t code_point) {
        input_event event;
        event.kind = input_event_kind::character;
        event.data.character.code_point = code_point;
        return control->on_input(event);
    }

    // Replaces the whole selection by the given regions; an empty region such as {1, 1} is a
    // caret.
    void select(std::vector<SelectionRegion> const& regions) {
        SelectionSet set;
        for (SelectionRegion r : regions) set.add(r);
        commands.view->edit_selection() = set;
    }

    std::string text() const { return commands.text(); }

    command_rig commands;
    SP<tandril_text_control> control;
    recording_handler* handler = nullptr;
};

TEST(TandrilTextControlTest, typed_characters_run_the_typing_commands) {
    // The expected text for the umlaut is written as two literals because in "\xb6b" the b would
    // be read as one more hex digit. A tab is typed like a letter, while other control characters,
    // the line break among them, are passed on unconsumed.
    struct {
        char32_t typed;
        bool consumed;
        char const* text;
    } const cases[] = {
        {U'x', true, "axb"},
        {U'\u00f6', true, "a\xc3\xb6"
                          "b"},
        {U'\t', true, "a\tb"},
        {U'\x01', false, "ab"},
        {U'\n', false, "ab"},
    };
    for (auto const& c : cases) {
        control_rig rig(U"ab");
        rig.select({{1, 1}});
        EXPECT_EQ(rig.type(c.typed), c.consumed) << uint32_t(c.typed);
        EXPECT_EQ(rig.text(), c.text) << uint32_t(c.typed);
        if (c.consumed) {
            // The plug-ins saw the command before it ran.
            ASSERT_EQ(rig.handler->commands.size(), 1u);
            // Finding the text at position 0 is a test for a prefix; the space after "insert"
            // rules out longer command names.
            EXPECT_EQ(rig.handler->commands[0].rfind("insert ", 0), 0u) << rig.handler->commands[0];
        }
    }
}

TEST(TandrilTextControlTest, a_typed_run_undoes_at_once_and_overwrite_names_its_edit) {
    control_rig rig(U"abc");
    rig.select({{0, 0}});
    // Two separate events are sent, yet the single undo below has to remove both letters.
    for (char32_t c : std::u32string(U"hi")) rig.type(c);
    EXPECT_EQ(rig.text(), "hiabc");
    ASSERT_TRUE(rig.control->run_command("undo", value(), nullptr));
    EXPECT_EQ(rig.text(), "abc");

    rig.control->toggle_overwrite();
    rig.type(U'z');
    // The undo put the caret back at 0, so in overwrite mode the z takes the place of the a
    // instead of pushing it along.
    EXPECT_EQ(rig.text(), "zbc");
    EXPECT_EQ(rig.commands.undo_groups().back(), R"(overwrite {"characters": "z"})");
}

TEST(TandrilTextControlTest, a_space_after_a_plain_completion_closes_it_instead_of_typing) {
    struct {
        char const* format;
        char const* text;
    } const cases[] = {
        {"plain", "a x  b x "},
        {"snippet", "a x   b x  "},
    };
    for (auto const& c : cases) {
        control_rig rig(U"a  b ");
        // The carets stand between the two spaces and at the end, so the completion "x " makes "a
        // x  b x ". A typed space is absorbed after the plain format because the completion
        // already ends in one; after a snippet it is added at both carets.
        rig.select({{2, 2}, {5, 5}});
        std::string const args = std::string(R"({"trigger": "", "completion": "x ", "format": ")") + c.format + "\"}";
        value const given = test_support::json(args.c_str());
        ASSERT_TRUE(rig.control->run_command("insert_completion", given, nullptr)) << c.format;
        rig.type(U' ');
        EXPECT_EQ(rig.text(), c.text) << c.format;
    }
}

TEST(TandrilTextControlTest, the_placeholder_shows_until_a_character_is_typed) {
    control_rig rig(U"");
    // An empty buffer is not enough: without a placeholder text there is nothing to show.
    EXPECT_FALSE(rig.control->shows_placeholder());
    rig.control->set_placeholder("Search");
    EXPECT_TRUE(rig.control->shows_placeholder());
    rig.type(U's');
    EXPECT_FALSE(rig.control->shows_placeholder());
}

TEST(TandrilTextControlTest, read_only_swallows_and_command_mode_passes_characters) {
    control_rig rig(U"ab");
    rig.select({{1, 1}});
    rig.commands.buffer->read_only = true;
    // A read-only buffer consumes the character but changes nothing, so the key does not go on to
    // do something else.
    EXPECT_TRUE(rig.type(U'x'));
    EXPECT_EQ(rig.text(), "ab");
    // Read-only is switched off again first, so that the refusal below comes from command mode
    // alone.
    rig.commands.buffer->read_only = false;
    rig.commands.view->get_settings()->set("command_mode", value::make_bool(true));
    // In command mode the character is left unconsumed for others to handle, for instance as a key
    // binding, and composition cannot start either.
    EXPECT_FALSE(rig.type(U'x'));
    EXPECT_EQ(rig.text(), "ab");
    EXPECT_FALSE(rig.control->begin_composition());
}

TEST(TandrilTextControlTest, a_rewritten_command_runs_in_place_of_the_typed_one) {
    control_rig rig(U"ab");
    // Both letters are selected, so "left_delete" empties the text; had the typed "insert" run, an
    // x would be left.
    rig.select({{0, 2}});
    rig.handler->rewrite_from = "insert";
    rig.handler->rewrite_to = "left_delete";
    rig.type(U'x');
    EXPECT_EQ(rig.text(), "");
    // An unknown rewrite answers false and runs nothing.
    control_rig other(U"ab");
    other.select({{0, 0}});
    other.handler->rewrite_from = "insert";
    other.handler->rewrite_to = "no_such_command";
    // The command is run directly here, with the arguments typing would give it, because the
    // answer of run_command itself is to be checked.
    value args;
    args.set_object()["characters"] = value(std::string("x"));
    EXPECT_FALSE(other.control->run_command("insert", args, nullptr));
    EXPECT_EQ(other.text(), "ab");
}

TEST(TandrilTextControlTest, focus_loss_removes_uncommitted_text_and_tells_the_handler) {
    control_rig rig(U"ab");
    rig.select({{1, 1}});
    ASSERT_TRUE(rig.control->begin_composition());
    // Puts a k at the caret as marked text, which is in the buffer but not yet committed.
    set_marked_text(*rig.commands.view, "k", 1, 1);
    EXPECT_EQ(rig.text(), "akb");
    // Focus is gained first so that there is something to lose, and the log can show both calls in
    // their order.
    rig.control->on_focus_gained();
    rig.control->on_focus_lost();
    // The marked k goes with the focus, while the text around it stays.
    EXPECT_EQ(rig.text(), "ab");
    EXPECT_EQ(rig.handler->events, (std::vector<std::string>{"activated", "deactivated"}));
}

TEST(TandrilTextControlTest, the_input_client_reads_and_replaces_ranges) {
    control_rig rig(U"hello world");
    rig.select({{0, 1}, {6, 7}});
    std::vector<px_input_selection> const got = rig.control->selections();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].a, 6);
    EXPECT_EQ(got[1].b, 7);
    // Out of range and reversed: clamped and ordered.
    rig.control->insert_text("X", {{0, 1}, {99, 6}});
    // {99, 6} is ordered and cut to 6 to 11, so "world" is replaced, and {0, 1} replaces the h.
    // Both ranges refer to the text before the change.
    EXPECT_EQ(rig.text(), "Xello X");
}

TEST(TandrilTextControlTest, the_primary_selection_joins_regions_and_balances_its_reference) {
    control_rig rig(U"ab cd");
    rig.select({{0, 2}, {3, 5}});
    // The control is not in a window here: the record is taken when asked.
    rig.commands.view->regions()[region_key_primary].regions = rig.commands.view->selection();
    string_buffer text;
    rig.control->get_selection_text(&text);
    // Regions are joined by a line break, although a space separates them in the buffer.
    EXPECT_EQ(text.str(), "ab\ncd");

    int const before = rig.control->reference_count();
    rig.control->selection_claimed();
    // While the selection is claimed the control holds a reference to itself, so it stays alive as
    // long as others may ask for the text. Losing the selection has to release exactly that one.
    EXPECT_EQ(rig.control->reference_count(), before + 1);
    rig.commands.view->get_settings()->set("clear_selection", value::make_bool(true));
    rig.control->selection_lost();
    EXPECT_EQ(rig.control->reference_count(), before);
    // With "clear_selection" set, losing the claim collapses the regions to carets at their ends,
    // 2 and 5, rather than dropping them.
    EXPECT_EQ(rig.commands.view->selection().regions(), (std::vector<SelectionRegion>{{2, 2}, {5, 5}}));
}

TEST(TandrilTextControlTest, a_syntax_keeps_the_widget_layers_above_its_settings) {
    services_test::loader files;
    // Each layer names itself under "own" and claims the keys of those below.
    files.files["Packages/Default/Base File.corvane-settings"].bytes = R"({"own": "base", "base": "base"})";
    files.files["Packages/User/Preferences.corvane-settings"].bytes =
        R"({"own": "preferences", "base": "preferences", "preferences": "preferences"})";
    files.files["Packages/Default/Commit Message.corvane-settings"].bytes =
        R"({"own": "commit", "preferences": "commit", "commit": "commit"})";
    files.files["Packages/Default/Widget.corvane-settings"].bytes =
        R"({"own": "widget", "commit": "widget", "widget": "widget"})";
    files.files["Packages/Default/Regex Widget.corvane-settings"].bytes =
        R"({"own": "regex", "widget": "regex"})";
    settings_loader loader{&files, nullptr};
    TextServicesContext context;
    context.settings = &loader;
    control_rig rig(U"", context);
    settings& layer = *rig.commands.buffer->get_settings();
    // The widget layers are attached before the syntax is applied. Applying it has to slip the
    // syntax's own settings in below them, not on top.
    layer.add_parent(loader.load("Widget.corvane-settings"));
    layer.add_parent(loader.load("Regex Widget.corvane-settings"));

    rig.control->apply_syntax_settings("Packages/Default/Commit Message.corvane-syntax", true);
    // Reads the key through all layers and gives the name of the layer whose value came out on
    // top, or "(none)" when the key is absent or not a string.
    auto winner = [&](char const* key) {
        value const* v = layer.get(key);
        return v && v->kind() == vkSTRING ? v->as_string() : std::string("(none)");
    };
    // From the strongest down the order is regex, widget, commit, preferences, base. Every key but
    // "own" is claimed by its layer and by the next one above, so each check pins down one
    // neighbouring pair; "preferences", for instance, must come from the commit file.
    EXPECT_EQ(winner("own"), "regex");
    EXPECT_EQ(winner("widget"), "regex");
    EXPECT_EQ(winner("commit"), "widget");
    EXPECT_EQ(winner("preferences"), "commit");
    EXPECT_EQ(winner("base"), "preferences");
    // The path of the syntax itself is written as a setting too.
    EXPECT_EQ(winner("syntax"), "Packages/Default/Commit Message.corvane-syntax");
    EXPECT_TRUE(rig.control->syntax_is("Packages/Default/Commit Message.corvane-syntax"));
}

// The clock is global because the UI clock is set as a plain function, which cannot capture a
// local.
settable_clock test_clock;
double test_clock_now() { return test_clock.now(); }

TEST(TandrilTextControlTest, a_loading_buffer_shows_its_bar_only_after_half_a_second) {
    set_ui_clock(test_clock_now);
    // The clock stands at 100 before the load begins, so the load starts at 100 and the times
    // below count from there.
    test_clock.set(100);
    control_rig rig(U"");
    // This source holds its text back until told to finish, which never happens here, so the
    // buffer stays in the loading state throughout.
    rig.commands.buffer->load(std::make_unique<buffer_io_testing::held_source>("/nowhere/doc.txt"));
    ASSERT_TRUE(rig.commands.buffer->is_loading());
    // Moves the clock to the given time after the load began, draws once and counts the recorded
    // fills.
    auto fills_at = [&](double seconds) {
        test_clock.set(100 + seconds);
        recording_render_context context;
        rig.control->draw(&context, rig.control->bounds());
        return context.lines_starting("fill").size();
    };
    // At time zero no bar is due, so this is the number of fills an ordinary draw makes and the
    // measure for the counts below.
    size_t const background = fills_at(0);
    EXPECT_GE(background, 1u);
    EXPECT_EQ(fills_at(0.4), background);
    // The track and its filled part.
    EXPECT_EQ(fills_at(0.5001), background + 2);
    recording_render_context shown;
    rig.control->draw(&shown, rig.control->bounds());
    // The clock still stands past the half second, so the fills of the background come first and
    // the one at this index is the bar's track.
    std::string const track = shown.lines_starting("fill")[background];
    // The real clock is put back before the work queue runs and before other tests draw.
    set_ui_clock(nullptr);

    // While the buffer loads the control asks for the track to be drawn
    // again, and for nothing else.
    fake_window window;
    window.attach_root(rig.control.get());
    window.invalidations.clear();
    // Runs the main work queue until the control asks for a redraw; the list was cleared after
    // attaching, so the first entry belongs to the loading bar.
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return !window.invalidations.empty(); }));
    rect const asked = window.invalidations.front();
    std::ostringstream track_area;
    track_area << asked.x0 << ' ' << asked.y0 << ' ' << asked.x1 << ' ' << asked.y1;
    // A recorded fill ends with its rectangle. The leading space makes the first number match as a
    // whole, so 0 cannot match the tail of 10.
    EXPECT_TRUE(track.ends_with(" " + track_area.str())) << track << " against " << track_area.str();
    // The window is a local declared after the rig and is destroyed before it, so both sides drop
    // their pointers to each other here.
    window.root = nullptr;
    rig.control->set_window(nullptr);
}

// The area the bar of a load into a fresh rig's control asks to redraw
// first, and when: no sooner than half a second after the load began, when
// the bar shows, or never when the load is finished first.
struct bar_redraw {
    bool asked = false;
    rect area;
    int64_t after_load_ms = 0;
};

// Runs a whole load on the real clock and reports the first redraw asked for after the initial
// draw. With the flag set, the load finishes before the bar is due, and the wait goes on past that
// moment.
bar_redraw first_bar_redraw(bool finish_before_the_bar) {
    control_rig rig(U"");
    fake_window window;
    window.attach_root(rig.control.get());
    bar_redraw found;
    // The load's clock starts after this, so that its bar is due half a
    // second after it at the earliest, however long the steps below take.
    int64_t const before_load = time_now_milliseconds();
    auto source = std::make_unique<buffer_io_testing::held_source>("/nowhere/doc.txt");
    // The buffer takes over the source; the raw pointer is kept to finish the load later.
    buffer_io_testing::held_source* held = source.get();
    rig.commands.buffer->load(std::move(source));
    recording_render_context context;
    // This draw happens while the buffer is still loading, so in both cases the control has seen
    // the load before it may finish.
    rig.control->draw(&context, rig.control->bounds());
    if (finish_before_the_bar) held->finish(U"text\n");
    // Drops the redraws caused by attaching, loading and finishing, so that what is found below
    // was asked for afterwards.
    window.invalidations.clear();
    if (finish_before_the_bar) {
        // Past the moment the bar would have been due, and what was due by then run.
        run_until(&px_main_work_queue(), [&] { return time_now_milliseconds() > before_load + 600; });
        run_due_items(&px_main_work_queue());
    } else {
        EXPECT_TRUE(run_until(&px_main_work_queue(), [&] { return !window.invalidations.empty(); }));
    }
    // The time is counted from before the load started, so it is never shorter than the time since
    // the load began.
    if (!window.invalidations.empty()) found = {true, window.invalidations.front(), time_now_milliseconds() - before_load};
    if (found.asked && !finish_before_the_bar) {
        // It is the bar's track.
        recording_render_context shown;
        rig.control->draw(&shown, rig.control->bounds());
        std::ostringstream area;
        area << found.area.x0 << ' ' << found.area.y0 << ' ' << found.area.x1 << ' ' << found.area.y1;
        std::vector<std::string> const fills = shown.lines_starting("fill");
        EXPECT_TRUE(std::any_of(fills.begin(), fills.end(),
                                [&](std::string const& fill) { return fill.ends_with(" " + area.str()); }))
            << area.str();
    }
    // Window and control let go of each other before the locals are destroyed, the window first.
    window.root = nullptr;
    rig.control->set_window(nullptr);
    return found;
}

TEST(TandrilTextControlTest, a_load_redraws_its_bar_only_once_it_is_due_and_only_while_loading) {
    bar_redraw const loading = first_bar_redraw(false);
    ASSERT_TRUE(loading.asked);
    // A redraw asked for earlier would cost a draw without showing anything, since the bar appears
    // after half a second.
    EXPECT_GE(loading.after_load_ms, 500);
    bar_redraw const finished = first_bar_redraw(true);
    // A finished load may still redraw other areas, so the test fails only if the area asked for
    // is the one the bar had while loading.
    EXPECT_FALSE(finished.asked && finished.area == loading.area) << finished.after_load_ms;
}

TEST(TandrilTextControlTest, a_long_loaded_text_measures_its_first_screen_alone_and_the_rest_in_slices_after_a_draw) {
    control_rig rig(U"");
    fake_window window;
    window.attach_root(rig.control.get());
    auto source = std::make_unique<buffer_io_testing::held_source>("/nowhere/long.txt");
    buffer_io_testing::held_source* held = source.get();
    rig.commands.buffer->load(std::move(source));
    int const lines = 200000;
    std::u32string text;
    // Each line is "line ", one letter and a line break, 7 characters, so line n starts at 7 * n.
    for (int i = 0; i < lines; ++i) text += U"line " + std::u32string(1, U'a' + i % 26) + U"\n";
    held->finish(text);
    TokenStorage const& storage = rig.commands.buffer->storage();
    // The text has to span many blocks, or measuring a few of them could not be told from
    // measuring them all.
    ASSERT_GT(storage.blocks().block_count, 256u);
    // A point on the first screen measures a few blocks; the rest waits
    // for the slices a draw starts.
    double const row = rig.commands.view->line_height().first;
    ASSERT_GT(row, 0);
    // 5.5 rows down is the middle of the row with index 5, which avoids the rounding at a row's
    // edge; its first character is at 5 * 7 = 35.
    EXPECT_EQ(rig.commands.view->layout_to_text({0, 5.5 * row}), 5 * 7);
    EXPECT_TRUE(storage.layout_deferred());
    // Only a handful of blocks may have been measured to answer for the first screen.
    EXPECT_LT(storage.layout_recomputations(), 16u);
    recording_render_context first;
    rig.control->draw(&first, rig.control->bounds());
    // The draw starts the deferred measuring, which then goes on in slices on the main work queue
    // until no layout is outstanding.
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return !storage.layout_deferred(); }));
    // Every line one row, and the empty one after the last line break.
    EXPECT_EQ(rig.commands.view->layout_extents().y, (lines + 1) * row);
    // The count has to reach the number of blocks, which means the rest was really measured and
    // not estimated.
    EXPECT_GT(storage.layout_recomputations(), storage.blocks().block_count - 1);
    window.root = nullptr;
    rig.control->set_window(nullptr);
}

TEST(TandrilTextControlTest, set_text_replaces_the_text_and_may_select_it_all) {
    control_rig rig(U"old");
    rig.control->set_text("new text", true);
    EXPECT_EQ(rig.control->text(), "new text");
    // "new text" has 8 characters, so the selection covers the new text and not the range of the
    // old one.
    EXPECT_EQ(rig.commands.view->selection().regions(), (std::vector<SelectionRegion>{{0, 8}}));
    rig.control->set_text("x", false);
    EXPECT_EQ(rig.control->text(), "x");
}

TEST(TandrilTextControlTest, the_loaded_text_decides_the_indentation_unless_the_view_fixes_it) {
    for (bool fixed : {false, true}) {
        control_rig rig(U"");
        settings& view_settings = *rig.commands.view->get_settings();
        // A "tab_size" in the view's own layer counts as fixed, and the loaded text must not
        // override it.
        if (fixed) view_settings.set("tab_size", value::make_int(3));
        auto source = std::make_unique<buffer_io_testing::held_source>("/nowhere/doc.txt");
        buffer_io_testing::held_source* held = source.get();
        rig.commands.buffer->load(std::move(source));
        held->finish(U"if x:\n\tone\n\ttwo\n\tthree\n");
        // The detection runs as an ordinary text command when the load ends, so the handler sees
        // it. With a fixed size the command is not run at all.
        EXPECT_EQ(rig.handler->commands.size(), fixed ? 0u : 1u) << fixed;
        if (!fixed) {
            EXPECT_EQ(rig.handler->commands[0], R"(detect_indentation {"show_message": false})");
        }
    }
}

TEST(TandrilTextControlTest, shadows_follow_the_viewport_unless_draw_shadows_is_off) {
    for (bool shadows : {true, false}) {
        control_rig rig(std::u32string(300, U'x'));
        rig.commands.view->get_settings()->set("draw_shadows", value::make_bool(shadows));
        rig.commands.view->get_settings()->notify_changed();
        // The displayed position is set directly to 40 to the right, so that part of the line is
        // hidden at the left and a shadow is due.
        rig.commands.view->viewport_displayed = {40, 0};
        recording_render_context context;
        rig.control->draw_overlay(&context, rig.control->bounds());
        // Shadows are recorded as gradients: some with the setting on, none with it off.
        EXPECT_EQ(context.lines_starting("gradient").empty(), !shadows) << shadows;
    }
}

TEST(TandrilTextControlTest, the_style_refresh_stops_on_an_unchanged_background) {
    control_rig rig(U"ab");
    fake_window window;
    window.attach_root(rig.control.get());
    // Attaching may ask for redraws, so the list is emptied to leave those of refresh_style alone.
    window.invalidations.clear();
    rig.control->refresh_style();
    EXPECT_TRUE(window.invalidations.empty());
    // Although the refresh stops early, the control must already carry one of the lightness
    // attributes.
    EXPECT_NE(rig.control->attributes() & (attr_file_dark | attr_file_medium_dark | attr_file_medium | attr_file_light),
              0u);
    window.root = nullptr;
    rig.control->set_window(nullptr);
}

TEST(TandrilTextControlTest, the_background_modifier_tints_the_background_and_its_lightness) {
    control_rig rig(U"ab");
    uint64_t const lightness = attr_file_dark | attr_file_medium_dark | attr_file_medium | attr_file_light;
    uint32_t const plain = rig.commands.view->style.background_color();
    // The mask keeps the four lightness bits, and the equality asks that the light one is set and
    // the others are not.
    EXPECT_EQ(rig.control->attributes() & lightness, attr_file_light);
    color_modifier darker;
    // Takes 95% off the lightness, enough to carry the light default background all the way to the
    // dark class.
    ASSERT_TRUE(parse_color_modifier("l(- 95%)", nullptr, &darker));
    rig.control->set_background_modifier(darker);
    EXPECT_NE(rig.commands.view->style.background_color(), plain);
    // The lightness attribute follows the tinted colour, and the light bit has to be gone, not
    // merely joined by the dark one.
    EXPECT_EQ(rig.control->attributes() & lightness, attr_file_dark);
    int cursor = -1;
    ASSERT_TRUE(rig.control->cursor(&cursor, rig.control->text_left_edge() + 50, 150));
    // Over text the cursor depends on the background: 2 on this dark one, while the plain light
    // background gives 1 in the next test.
    EXPECT_EQ(cursor, 2);
}

TEST(TandrilTextControlTest, sizes_and_cursors) {
    control_rig rig(U"one\ntwo\n");
    size_constraints_answer const size = rig.control->size_constraints(400, 200);
    EXPECT_EQ(size.minimum.y, rig.control->minimum_height());
    // Even the minimum height leaves room for one line and a pixel more.
    EXPECT_GE(size.minimum.y, rig.commands.view->line_height().first + 1);
    EXPECT_GT(size.preferred.y, 0);
    int cursor = -1;
    ASSERT_TRUE(rig.control->cursor(&cursor, rig.control->text_left_edge() + 50, 150));
    // The default scheme's background is light.
    EXPECT_EQ(cursor, 1);
    // The gutter needs some width, or x = 0 would lie in the text and the next check would test
    // the wrong area.
    ASSERT_GE(rig.control->text_left_edge(), 1);
    ASSERT_TRUE(rig.control->cursor(&cursor, 0, 150));
    EXPECT_EQ(cursor, 0);
}

// Counts the size changes its child reports.
class counting_parent : public control {
public:
    // Replaces the usual handling by counting, so a test sees how often the control reported a new
    // size.
    void child_size_changed(control*) override { ++changes; }
    int changes = 0;
};

TEST(TandrilTextControlTest, the_viewport_width_less_the_gutter_is_where_the_text_wraps) {
    control_rig rig(std::u32string(100, U'x'));
    TextBufferView& view = *rig.commands.view;
    view.get_settings()->set("word_wrap", value::make_bool(true));
    view.get_settings()->notify_changed();
    double const left = rig.control->text_left_edge();
    // The viewport is as wide as the gutter plus 300, which leaves exactly 300 for the text
    // however wide the gutter is.
    rig.control->set_viewport({0, 0, left + 300, 200});
    EXPECT_EQ(view.viewport_size.x, 300);
    EXPECT_EQ(view.viewport_size.y, 200);
    EXPECT_EQ(view.layout_width, 300);
    // Whole rows of characters, each within the width.
    vec2 const second = view.text_to_layout(1);
    vec2 const last = view.text_to_layout(99);
    // Character 1 is still in the first row and character 99 in a later one, so the hundred x do
    // wrap.
    EXPECT_EQ(second.y, 0);
    EXPECT_GT(last.y, 0);
    EXPECT_LT(last.x, 300);
    // A viewport narrower than the gutter leaves no text width.
    rig.control->set_viewport({0, 0, left / 2, 200});
    // The width is held at zero; half the gutter minus the gutter would otherwise be negative.
    EXPECT_EQ(view.layout_width, 0);
}

TEST(TandrilTextControlTest, the_viewport_tells_the_parent_when_the_size_matters) {
    struct step {
        rect visible;
        int changes;
    };
    // Wrapping at the viewport with "scroll_past_end": the first size, a new
    // width and a new height each re-measure; the same viewport does not.
    std::vector<step> const wrapping{{{0, 0, 300, 200}, 1}, {{0, 0, 300, 200}, 1}, {{0, 0, 250, 200}, 2},
                                     {{0, 0, 250, 150}, 3}};
    // Neither wrapping nor scrolling past the end: only the first size.
    std::vector<step> const fixed{{{0, 0, 300, 200}, 1}, {{0, 0, 250, 200}, 1}, {{0, 0, 250, 150}, 1}};
    for (bool wraps : {true, false}) {
        control_rig rig(U"one\ntwo\n");
        settings& own = *rig.commands.view->get_settings();
        own.set("word_wrap", value::make_bool(wraps));
        own.set("scroll_past_end", value::make_bool(wraps));
        own.notify_changed();
        // Starting from an empty viewport makes the first size given below a real change.
        rig.commands.view->viewport_size = {0, 0};
        SP<counting_parent> parent(new counting_parent);
        parent->add_child(rig.control.get());
        // Adding the child may itself report a size, so counting starts after it.
        parent->changes = 0;
        for (step const& s : wraps ? wrapping : fixed) {
            rig.control->set_viewport(s.visible);
            // The expected numbers are running totals: 1, 1, 2, 3 means that the second step
            // reported nothing and the others once each.
            EXPECT_EQ(parent->changes, s.changes) << wraps << " " << s.visible.x1 << "x" << s.visible.y1;
        }
        // The parent is destroyed before the rig, so the control is taken out first.
        parent->remove_child(rig.control.get());
    }
}

TEST(TandrilTextControlTest, unknown_context_keys_go_to_the_handler) {
    control_rig rig(U"ab");
    rig.select({{1, 1}});
    context_query query;
    query.key = "num_selections";
    query.operand = value::make_int(1);
    EXPECT_TRUE(rig.control->query_context(query));
    query.operand = value::make_int(2);
    // A key the control knows is settled by the control even when the answer is false; the empty
    // log below shows that the handler was not asked for a second opinion.
    EXPECT_FALSE(rig.control->query_context(query));
    EXPECT_TRUE(rig.handler->queried.empty());
    query.key = "plugin_key";
    // The operand left from the query before plays no part, since the handler goes by nothing but
    // the key.
    EXPECT_TRUE(rig.control->query_context(query));
    EXPECT_EQ(rig.handler->queried, (std::vector<std::string>{"plugin_key"}));
}

TEST(TandrilTextControlTest, the_context_menu_opens_with_the_file_items_under_the_caret_from_the_keyboard) {
    services_test::loader files;
    files.files["Packages/Default/Context.corvane-menu"].bytes = R"([{"command": "copy"}])";
    TextServicesContext context;
    context.resources = &files;
    control_rig rig(U"one\ntwo", context);
    // Offset 5 is after the t of "two", on the second line, so the menu's position can be told
    // from the top of the text.
    rig.select({{5, 5}});
    std::vector<std::string> shown;
    double at_x = 0, at_y = 0;
    // Takes the menu instead of showing it and notes captions, commands and position.
    rig.control->present_menu = [&](menu_item const& root, double x, double y) {
        for (menu_item const& item : root.children) shown.push_back(item.caption.str() + "=" + item.command.str());
        at_x = x;
        at_y = y;
    };
    // A position of -1, -1 stands for a menu called from the keyboard, which has no pointer
    // position to open at.
    rig.control->show_context_menu(-1, -1);
    ASSERT_EQ(shown.size(), 1u);
    // The menu file gives no caption, so the entry starts with the equals sign. The command has
    // gained an "event" argument that the file does not contain.
    EXPECT_EQ(shown[0].rfind("=copy {\"event\":", 0), 0u) << shown[0];
    vec2 const caret = rig.commands.view->text_to_layout(5);
    EXPECT_DOUBLE_EQ(at_x, rig.control->text_left_edge() + caret.x);
    // The menu opens one pixel above the bottom of the caret's row, so the point still belongs to
    // that row.
    EXPECT_DOUBLE_EQ(at_y, caret.y + rig.commands.view->line_height().first - 1);

    // A menu file that does not load shows nothing.
    files.files.clear();
    shown.clear();
    rig.control->show_context_menu(10, 10);
    EXPECT_TRUE(shown.empty());
}

// Takes every word but "wrng".
class one_bad_word : public SpellChecker {
public:
    bool check_word(u32substring word) const override { return word.str() != U"wrng"; }
    void suggest(u32substring, std::vector<std::u32string>* out) const override { *out = {U"wrong"}; }
};

TEST(TandrilTextControlTest, a_right_click_on_a_misspelled_word_offers_corrections_but_not_in_the_gutter) {
    services_test::loader files;
    files.files["Packages/Default/Context.corvane-menu"].bytes = R"([{"command": "copy"}])";
    TextServicesContext context;
    context.resources = &files;
    control_rig rig(U"good wrng\n", context);
    rig.commands.buffer->storage().set_spelling({SP<SpellChecker>(new one_bad_word)}, "");
    std::vector<std::string> captions;
    rig.control->present_menu = [&](menu_item const& root, double, double) {
        // The callback runs once per menu shown, and clearing keeps the second menu's items from
        // joining the first one's.
        captions.clear();
        for (menu_item const& item : root.children) captions.push_back(item.caption.str());
    };
    // Over the misspelled word, in window coordinates.
    vec2 const word = rig.commands.view->text_to_layout(6);
    double const left = rig.control->text_left_edge();
    // Offset 6 is inside "wrng", which starts at 5, and the small additions move the point clear
    // of the character's edges.
    rig.control->show_context_menu(left + word.x + 1, word.y + 2);
    // The suggestion, the two word commands and their separators come before the file's own item,
    // whose caption is empty.
    EXPECT_EQ(captions, (std::vector<std::string>{"wrong", "-", "Add wrng", "Ignore wrng", "-", ""})) << captions.size();
    // The gutter is on by default.
    ASSERT_GE(left, 1);
    // One pixel left of the text is the gutter. The row is the one with the misspelled word, yet
    // only the file's item is offered.
    rig.control->show_context_menu(left - 1, word.y + 2);
    EXPECT_EQ(captions, (std::vector<std::string>{""}));
}

TEST(TandrilTextControlTest, the_default_context_menu_names_commands_the_control_has) {
    services_test::loader files;
    std::string bytes;
    // Reads the menu file from the source tree, up to 1 << 20 bytes, so this test follows changes
    // to the real menu.
    ASSERT_TRUE(read_file((test_support::source_dir() + "/packages/Default/Context.corvane-menu").c_str(), &bytes,
                          1 << 20, nullptr));
    files.files["Packages/Default/Context.corvane-menu"].bytes = bytes;
    TextServicesContext context;
    context.resources = &files;
    control_rig rig(U"text", context);
    std::vector<std::string> names;
    rig.control->present_menu = [&](menu_item const& root, double, double) {
        for (menu_item const& item : root.children) {
            substring name;
            value args;
            // Items without a command, such as separators, are skipped.
            if (!item.command.empty() && parse_command_string(item.command, &name, &args)) names.push_back(name.str());
        }
    };
    rig.control->show_context_menu(10, 10);
    // Without this check a menu that failed to load would let the loop below pass with nothing
    // compared.
    ASSERT_FALSE(names.empty());
    for (std::string const& name : names) EXPECT_NE(rig.control->find_command(name), nullptr) << name;
}

TEST(TandrilTextControlTest, copy_as_html_puts_exactly_the_selected_characters_on_the_clipboard) {
    // The clipboard is made before the rig, so the copy goes to this test object, from which the
    // text and its type are read back.
    test_support::test_clipboard_backend clipboard;
    control_rig rig(U"abcdef");
    rig.select({{1, 3}});
    ASSERT_TRUE(rig.control->run_command("copy_as_html", value(), nullptr));
    std::string const html = clipboard.last(px_clipboard).text;
    EXPECT_EQ(clipboard.last(px_clipboard).mime_type, "text/html");
    EXPECT_NE(html.find("bc"), std::string::npos) << html;
    // The search covers the whole HTML, markup included, so a tag or style that contains an a or a
    // d would fail here just like a character copied too many.
    EXPECT_EQ(html.find('a'), std::string::npos) << html;
    EXPECT_EQ(html.find('d'), std::string::npos) << html;
}

struct opened {
    std::string path;
    int32_t row = 0, column = 0;
    uint32_t modifiers = 0;
};

TEST(TandrilTextControlTest, results_open_from_the_caret_line_and_the_double_click) {
    control_rig rig(U"src/a.c:12:5: bad\nplain line\n");
    settings& view_settings = *rig.commands.view->get_settings();
    std::vector<opened> calls;
    // Records what would be opened instead of opening it, together with the modifiers held during
    // the click.
    rig.control->opener = [&](result_location const& result, uint32_t modifiers) {
        calls.push_back({result.path, result.row, result.column, modifiers});
    };

    // A double click with the first button, two pixels into the text and two down, which is on the
    // first line.
    input_event click;
    click.kind = input_event_kind::mouse_button;
    click.data.mouse_button.button = 1;
    click.data.mouse_button.clicks = 2;
    click.data.mouse_button.x = rig.control->text_left_edge() + 2;
    click.data.mouse_button.y = 2;
    // Without a file pattern the click falls through to word selection.
    EXPECT_FALSE(rig.control->on_input(click));
    EXPECT_TRUE(calls.empty());

    // The four groups are the path, the row, the column and the message; the first three turn up
    // in the recorded calls.
    view_settings.set("result_file_regex", value(std::string("^([^:]+):([0-9]+):([0-9]+): (.*)$")));
    view_settings.set("result_base_dir", value(std::string("/base")));
    rig.select({{3, 3}});
    EXPECT_TRUE(rig.control->goto_result_on_line());
    ASSERT_EQ(calls.size(), 1u);
    // The line holds the relative path "src/a.c", which is joined to the base directory.
    EXPECT_EQ(calls[0].path, "/base/src/a.c");
    EXPECT_EQ(calls[0].row, 12);
    EXPECT_EQ(calls[0].column, 5);

    // The same click now matches a result, so it is consumed and opens the location, and the
    // modifier is passed on to the opener.
    click.data.mouse_button.modifiers = key_modifier::ctrl;
    EXPECT_TRUE(rig.control->on_input(click));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].modifiers, key_modifier::ctrl);
    // With a modifier the click also leaves one caret where it was.
    ASSERT_EQ(rig.commands.view->selection().size(), 1u);
    // The caret is empty, so the double click did not select the word under it.
    EXPECT_TRUE(rig.commands.view->selection()[0].empty());

    // The first line takes 18 characters with its break, so offset 20 is in "plain line", which
    // the pattern does not match.
    rig.select({{20, 20}});
    EXPECT_FALSE(rig.control->goto_result_on_line());
    EXPECT_EQ(rig.control->find_all_results(false).size(), 1u);
}

TEST(TandrilTextControlTest, commit_jump_record_runs_the_package_command_with_the_pending_region) {
    std::vector<std::string> runs;
    control_rig rig(U"abcdef");
    rig.handler->extra_commands.push_back(new jump_record_command(&runs));
    // Drops the command table, so that it is built anew and picks up the command the handler now
    // has to offer.
    rig.control->clear_commands();

    // Nothing pending: nothing runs.
    rig.control->commit_jump_record();
    EXPECT_TRUE(runs.empty());

    rig.commands.view->regions()[region_key_jump_last_ignored].regions = SelectionSet(SelectionRegion(1, 3));
    rig.control->commit_jump_record();
    ASSERT_EQ(runs.size(), 1u);
    // A single pending region is passed as a pair of its two ends.
    EXPECT_EQ(runs[0], R"(add_jump_record {"selection": [1, 3]})");
    // The entry went with it.
    rig.control->commit_jump_record();
    // Committing uses the pending entry up, so a second commit has nothing to run.
    EXPECT_EQ(runs.size(), 1u);

    SelectionSet two;
    two.add(SelectionRegion(0, 1));
    two.add(SelectionRegion(4, 5));
    rig.commands.view->regions()[region_key_jump_last_ignored].regions = two;
    rig.control->commit_jump_record();
    ASSERT_EQ(runs.size(), 2u);
    // Two regions do not fit the single pair, so the command runs with a null selection rather
    // than with the first region.
    EXPECT_EQ(runs[1], R"(add_jump_record {"selection": null})");
}

TEST(TandrilTextControlTest, without_the_package_command_a_jump_record_runs_nothing) {
    control_rig rig(U"abc");
    rig.commands.view->regions()[region_key_jump_last_ignored].regions = SelectionSet(SelectionRegion(1, 2));
    rig.control->commit_jump_record();
    // The pending entry is removed even though no command was there to take it, so it cannot turn
    // up in a later commit.
    EXPECT_EQ(rig.commands.view->regions().count(region_key_jump_last_ignored), 0u);
}

}  // namespace
