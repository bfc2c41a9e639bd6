// The clipboard commands through the control's command table, with the
// clipboard kept in the process: whole-line copies and their record, cut,
// the status texts, pastes in line mode, one line per selection and the
// whole text in each, paste_and_indent, the first paste into an empty
// buffer (its syntax and indentation), single-line controls, the primary
// selection, foreign records, undo, macros and copy as HTML.

#include "tandril/text/view/commands/clipboard_commands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/binary_stream.h"
#include "core/notification_manager.h"
#include "plugin/plugin_loader.h"
#include "tandril/text/syntax/syntax_catalogue.h"
#include "tandril/text/view/clipboard_extra_record.h"
#include "tests/platform/test_clipboard_backend.h"
#include "ui/commands/edit_command_string.h"
#include "tests/tandril/text/syntax/catalogue_test_loader.h"
#include "tests/tandril/text/token/buffer/text_buffer_fixture.h"
#include "tests/tandril/text/control/control_command_rig.h"

using namespace command_testing;
using test_support::test_clipboard_backend;

namespace {

// The real control, recording the syntaxes assigned to it; its styled HTML
// is "<html flags=F>" then "[a,b]" and the text of each region, to show
// which regions and flags the command gave.
class recording_text_control : public rig_text_control {
public:
    using rig_text_control::rig_text_control;
    // Notes the path and then passes the call on, so the real assignment still happens and the
    // view's syntax setting can be read afterwards.
    void apply_syntax_settings(substring syntax_path, bool notify) override {
        assigned_syntaxes.push_back(syntax_path.str());
        rig_text_control::apply_syntax_settings(syntax_path, notify);
    }
    // Replaces the real rendering with a plain trace, so expected strings depend on the regions
    // and flags passed in and not on colours or fonts.
    std::string styled_text_html(TextBufferView& shown, SelectionSet const& regions, uint32_t flags) override {
        std::string html = "<html flags=" + std::to_string(flags) + ">";
        for (SelectionRegion const& region : regions)
            html += "[" + std::to_string(region.begin()) + "," + std::to_string(region.end()) + "]" +
                    shown.buffer->substr_utf8(region);
        return html;
    }

    // In the order of the calls, so a test sees a second assignment as well as the final one.
    std::vector<std::string> assigned_syntaxes;
};

// The base rig is built first; its show_in then puts the recording control in place and the result
// is kept as a reference. Commands run through the rig thus reach the overrides above.
struct clip_rig : control_command_rig {
    explicit clip_rig(std::u32string const& text, control_rig_options const& options = {})
        : control_command_rig(text, options), recording(show_in<recording_text_control>()) {}
    recording_text_control& recorder() { return recording; }
    recording_text_control& recording;
};

// The paths are compared as text throughout. The fixtures hold the JSON syntax, while the commit
// and links paths are added by the syntax fixture further down.
constexpr char json_syntax[] = "Packages/JSON/JSON.corvane-syntax";
constexpr char bash_syntax[] = "Packages/ShellScript/Bash.corvane-syntax";
constexpr char commit_syntax[] = "Packages/Default/Commit Message.corvane-syntax";
constexpr char links_syntax[] = "Packages/Default/Plain Text with Links.corvane-syntax";

// Replaces the whole selection. The direction of each region is kept as given, so {4, 2} makes a
// reversed one.
void select(clip_rig& rig, std::vector<SelectionRegion> const& regions) {
    rig.view->edit_selection() = SelectionSet(regions);
}

std::vector<SelectionRegion> selection_of(clip_rig const& rig) { return rig.view->selection().regions(); }

// A missing setting and one that is not a string both read as empty, so an expected "" means that
// no syntax was taken.
std::string syntax_of(clip_rig const& rig) {
    value const* syntax = rig.view->get_settings()->get("syntax");
    return syntax && syntax->kind() == vkSTRING ? syntax->as_string() : std::string();
}

// Sets the value and then announces it, so whatever listens to the settings has heard of the
// change before the next command runs.
void set_view_setting(clip_rig& rig, char const* key, value v) {
    rig.view->get_settings()->set(key, std::move(v));
    rig.view->get_settings()->notify_changed();
}

// Counts its runs; stands in for the view command of that name.
struct counting_command : command {
    // The counter belongs to the plugin, so the plugin has to outlive every run of this command.
    explicit counting_command(int* runs) : runs(runs) {}
    char const* name() const override { return "detect_indentation"; }
    void run(value const&) override { ++*runs; }
    int* runs;
};

// Adds the counting command to a control's table and keeps the count, which a test can read once
// the commands have run.
struct detect_indentation_plugin : plugin_loader {
    void create_text_commands(text_control_interface&, std::vector<command*>* out) override {
        out->push_back(new counting_command(&runs));
    }
    int runs = 0;
};

// Gives each test a notification manager of its own, where the commands leave their status texts,
// and a clipboard in the process. Because the clipboard belongs to the test and not to a rig, text
// copied in one rig can be pasted in another.
struct ClipboardCommands : ::testing::Test {
    ClipboardCommands() { set_notification_manager(new NotificationManager(true)); }
    ~ClipboardCommands() override { destroy_notification_manager(); }

    static std::string status() { return notification_manager()->current_status(); }

    // Runs the command and lets the clipboard answer.
    void paste(clip_rig& rig, char const* name = "paste", char const* args = "null") {
        // A paste has two halves: the command asks for the text, and the buffer changes when the
        // clipboard answers. A test that ran the command alone would see the old text.
        ASSERT_TRUE(rig.run(name, args));
        ASSERT_TRUE(clipboard.answer_pending());
    }

    // The text with that record, as a copy from a view would leave it.
    void put(std::string const& text, clipboard_extra_record const& record) {
        // Lets a test choose the record freely, including combinations that no copy in the test
        // has to produce first.
        clipboard.set_text(px_clipboard, text, "", clipboard_extra_type, write_clipboard_extra(record));
    }

    test_clipboard_backend clipboard;
};

TEST_F(ClipboardCommands, three_carets_copy_their_lines_as_whole_lines) {
    clip_rig rig(U"a\nb\nc");
    // The carets stand at the start of "a", at the end of "b" and at the end of "c"; where a caret
    // stands in its line makes no difference to what is copied.
    select(rig, {{0, 0}, {3, 3}, {5, 5}});
    ASSERT_TRUE(rig.run("copy"));
    EXPECT_EQ(clipboard.last(px_clipboard).text, "a\nb\nc\n");
    clipboard_extra_record const record = read_clipboard_extra(clipboard.extra_data());
    EXPECT_TRUE(record.whole_lines);
    EXPECT_EQ(record.indentation, "");  // three regions
    // The buffer has five characters. The last line lacks a newline, and the copy adds one and
    // counts it, which makes six.
    EXPECT_EQ(status(), "Copied 6 characters");
    EXPECT_EQ(rig.text(), "a\nb\nc");
    // Copies change nothing but keep their group.
    EXPECT_EQ(rig.undo_groups(), std::vector<std::string>{"copy"});
}

TEST_F(ClipboardCommands, copies_report_their_characters_and_record_what_precedes_them) {
    struct {
        std::u32string text;
        std::vector<SelectionRegion> selection;
        char const* copied;
        char const* status;
        char const* indentation;
    } const cases[] = {
        {U"  xy", {{2, 3}}, "x", "Copied 1 character", "  "},
        {U"\t xy", {{4, 2}}, "xy", "Copied 2 characters", "\t "},
        {U"a xy", {{2, 4}}, "xy", "Copied 2 characters", ""},
        {U"xy\nz", {{0, 1}, {3, 4}}, "x\nz", "Copied 3 characters", ""},
        {U"ab\n\ncd", {{3, 3}}, "\n", "Copied 1 character", ""},  // an empty line
    };
    for (auto const& c : cases) {
        // A new rig for each text; the clipboard is shared, and each copy replaces what the one
        // before it left.
        clip_rig rig(c.text);
        select(rig, c.selection);
        ASSERT_TRUE(rig.run("copy"));
        EXPECT_EQ(clipboard.last(px_clipboard).text, c.copied) << c.copied;
        EXPECT_EQ(status(), c.status) << c.copied;
        EXPECT_EQ(read_clipboard_extra(clipboard.extra_data()).indentation, c.indentation) << c.copied;
    }
}

TEST_F(ClipboardCommands, copy_records_the_syntax_and_obeys_copy_with_empty_selection) {
    clip_rig rig(U"one\ntwo");
    set_view_setting(rig, "syntax", value(json_syntax));
    select(rig, {{5, 5}});
    ASSERT_TRUE(rig.run("copy"));
    EXPECT_EQ(read_clipboard_extra(clipboard.extra_data()).syntax, json_syntax);
    // With the setting off, a lone caret has nothing to copy, so copy and cut are both refused. As
    // soon as a character is selected, copy works again.
    set_view_setting(rig, "copy_with_empty_selection", value::make_bool(false));
    EXPECT_FALSE(rig.run("copy"));
    EXPECT_FALSE(rig.run("cut"));
    select(rig, {{0, 1}});
    EXPECT_TRUE(rig.run("copy"));
}

TEST_F(ClipboardCommands, cut_removes_whole_lines_with_their_newlines) {
    clip_rig rig(U"a\nbb\nc\nd");
    // 3 is inside "bb" and 8 is the end of the text, after "d".
    select(rig, {{3, 3}, {8, 8}});
    ASSERT_TRUE(rig.run("cut"));
    // The last line has no newline of its own. The clipboard gets one all the same, so the status
    // says five characters although four leave the buffer.
    EXPECT_EQ(clipboard.last(px_clipboard).text, "bb\nd\n");
    EXPECT_EQ(rig.text(), "a\nc\n");
    EXPECT_EQ(status(), "Cut 5 characters");
}

TEST_F(ClipboardCommands, cut_and_paste_are_disabled_on_a_read_only_buffer) {
    clip_rig rig(U"text");
    select(rig, {{0, 2}});
    // Cut and both pastes would change the buffer and are refused; copy just reads it and still
    // runs.
    rig.buffer->read_only = true;
    EXPECT_FALSE(rig.run("cut"));
    EXPECT_FALSE(rig.run("paste"));
    EXPECT_FALSE(rig.run("paste_and_indent"));
    EXPECT_TRUE(rig.run("copy"));
    EXPECT_EQ(rig.text(), "text");
}

TEST_F(ClipboardCommands, whole_lines_go_above_each_caret_or_all_above_one) {
    clip_rig source(U"a\nb\nc");
    // One caret per line makes a record of three whole lines, which both targets below then paste.
    select(source, {{0, 0}, {2, 2}, {4, 4}});
    ASSERT_TRUE(source.run("copy"));

    clip_rig three(U"x1\ny1\nz1");
    // Three lines meet three carets, so each caret gets one line above its own. Each caret keeps
    // its place in its line and moves by what went in before it: 1 + 2 = 3, 4 + 4 = 8 and 7 + 6 =
    // 13.
    select(three, {{1, 1}, {4, 4}, {7, 7}});
    paste(three);
    EXPECT_EQ(three.text(), "a\nx1\nb\ny1\nc\nz1");
    EXPECT_EQ(selection_of(three), (std::vector<SelectionRegion>{{3, 3}, {8, 8}, {13, 13}}));

    clip_rig one(U"x1\ny1\nz1");
    // A single caret takes all three lines above its line. Six characters go in before it, so it
    // moves from 4 to 10 and stays after the "1" of "y1".
    select(one, {{4, 4}});
    paste(one);
    EXPECT_EQ(one.text(), "x1\na\nb\nc\ny1\nz1");
    EXPECT_EQ(selection_of(one), (std::vector<SelectionRegion>{{10, 10}}));
}

TEST_F(ClipboardCommands, lines_are_shared_out_when_their_count_matches_the_selections) {
    // Foreign text has no record, so the sharing out below rests on the number of lines alone.
    clipboard.set_foreign_text(px_clipboard, "L1\nL2");
    clip_rig two(U"aa bb");
    // Two lines for two selections: each selection is replaced by its own line, and a caret is
    // left after it.
    select(two, {{0, 2}, {3, 5}});
    paste(two);
    EXPECT_EQ(two.text(), "L1 L2");
    EXPECT_EQ(selection_of(two), (std::vector<SelectionRegion>{{2, 2}, {5, 5}}));

    clip_rig three(U"aa bb cc");
    // Two lines cannot be shared among three selections, so each one gets the whole text.
    select(three, {{0, 2}, {3, 5}, {6, 8}});
    paste(three);
    EXPECT_EQ(three.text(), "L1\nL2 L1\nL2 L1\nL2");
}

TEST_F(ClipboardCommands, the_text_lands_only_when_the_clipboard_answers) {
    clipboard.set_foreign_text(px_clipboard, "later");
    clip_rig rig(U"");
    // The run succeeds while the clipboard's answer is still outstanding, so the buffer must still
    // be empty at this point.
    ASSERT_TRUE(rig.run("paste"));
    EXPECT_EQ(rig.text(), "");
    ASSERT_TRUE(clipboard.answer_pending());
    EXPECT_EQ(rig.text(), "later");
}

TEST_F(ClipboardCommands, paste_and_indent_moves_the_block_to_the_target_indentation) {
    clip_rig source(U"{\n        if (x) {\n            y();\n        }\n}");
    // The selection starts at "if", after the eight spaces of its line. The copied text therefore
    // lacks the first line's indentation, and the record has to carry it.
    select(source, {{10, 45}});
    ASSERT_TRUE(source.run("copy"));
    ASSERT_EQ(clipboard.last(px_clipboard).text, "if (x) {\n            y();\n        }");

    clip_rig target(U"f() {\n    \n}");
    // The caret stands after the four spaces of an otherwise empty line. The block moves from
    // eight spaces to four, so the inner line goes from twelve to eight and the closing brace from
    // eight to four.
    select(target, {{10, 10}});
    paste(target, "paste_and_indent");
    EXPECT_EQ(target.text(), "f() {\n    if (x) {\n        y();\n    }\n}");

    // A plain paste keeps the lines as they were.
    clip_rig plain(U"f() {\n    \n}");
    select(plain, {{10, 10}});
    paste(plain);
    EXPECT_EQ(plain.text(), "f() {\n    if (x) {\n            y();\n        }\n}");
}

TEST_F(ClipboardCommands, paste_and_indent_after_text_inserts_the_block_unchanged) {
    clipboard.set_foreign_text(px_clipboard, "    a\n      b");
    clip_rig rig(U"x = ");
    // With "x = " before the caret the line is not blank, so the block has no target indentation
    // to move to, and its own leading spaces stay.
    select(rig, {{4, 4}});
    paste(rig, "paste_and_indent");
    EXPECT_EQ(rig.text(), "x =     a\n      b");
    value_map const context;
    EXPECT_EQ(rig.find_command("paste_and_indent")->caption(value(), &context), "Paste and Indent");
}

TEST_F(ClipboardCommands, single_line_controls_stop_at_the_first_newline) {
    // The record claims whole lines, which would normally go above the caret's line. In a
    // single-line control the text up to the first newline goes in at the caret instead.
    put("first\nsecond\n", {true, "", ""});
    clip_rig rig(U"[]", {.multi_line = false});
    select(rig, {{1, 1}});
    paste(rig);
    EXPECT_EQ(rig.text(), "[first]");
}

TEST_F(ClipboardCommands, clipboard_selection_pastes_the_primary_selection) {
    clipboard.set_foreign_text(px_clipboard, "board");
    clipboard.set_foreign_text(px_primary_selection, "primary");
    clip_rig rig(U"");
    // The two clipboards hold different words, so the result shows which one was read. "selection"
    // names the primary selection; a name that is not known falls back to the ordinary clipboard.
    paste(rig, "paste", R"({"clipboard":"selection"})");
    EXPECT_EQ(rig.text(), "primary");
    paste(rig, "paste", R"({"clipboard":"other"})");
    EXPECT_EQ(rig.text(), "primaryboard");
}

TEST_F(ClipboardCommands, foreign_or_other_version_records_paste_plain_text) {
    binary_output_stream version_two;
    // The record starts with its version. The rest has a well-formed shape with the whole-lines
    // flag set, so if the version were ignored the text would land above the line.
    version_two << 2 << true << std::string() << std::string();
    std::string const records[] = {
        "",
        std::string(version_two.begin, version_two.end),
        "whole lines, honestly",
    };
    // An empty record, one of another version and one that is no record at all must each be
    // ignored without stopping the paste.
    for (std::string const& extra : records) {
        clipboard.set_text(px_clipboard, "line\n", "", clipboard_extra_type, extra);
        clip_rig rig(U"ab");
        select(rig, {{1, 1}});
        paste(rig);
        EXPECT_EQ(rig.text(), "aline\nb") << extra;  // at the caret, not above its line
    }
}

TEST_F(ClipboardCommands, an_empty_clipboard_inserts_nothing) {
    clipboard.set_foreign_text(px_clipboard, "");
    clip_rig rig(U"keep");
    paste(rig);
    EXPECT_EQ(rig.text(), "keep");
    // Nothing was inserted, so there must be no group either; otherwise the next undo would seem
    // to do nothing.
    EXPECT_TRUE(rig.undo_groups().empty());
}

TEST_F(ClipboardCommands, the_paste_undoes_as_paste_and_repeats) {
    clipboard.set_foreign_text(px_clipboard, "ab");
    clip_rig rig(U"");
    paste(rig);
    EXPECT_EQ(rig.undo_groups(), std::vector<std::string>{"paste"});
    value_map const context;
    EXPECT_EQ(rig.find_command("undo")->caption(value(), &context), "Undo Paste");
    // The time step keeps the repeated paste from joining the group of the first, so the undo
    // below takes back one "ab" and not both.
    clock_ms += 5000;
    // The repeat runs the command again, so it asks the clipboard again and needs an answer of its
    // own.
    ASSERT_TRUE(rig.run("repeat"));
    ASSERT_TRUE(clipboard.answer_pending());
    EXPECT_EQ(rig.text(), "abab");
    ASSERT_TRUE(rig.run("undo"));
    EXPECT_EQ(rig.text(), "ab");
}

TEST_F(ClipboardCommands, a_recording_with_a_paste_replays_the_paste) {
    clipboard.set_foreign_text(px_clipboard, "P");
    clip_rig rig(U"");
    ASSERT_TRUE(rig.run("start_record_macro"));
    paste(rig);
    clock_ms += 5000;
    ASSERT_TRUE(rig.run("insert", R"({"characters":"-"})"));
    ASSERT_TRUE(rig.run("stop_record_macro"));
    // The paste and the typed character each count as one recorded command.
    EXPECT_EQ(status(), "Recorded macro with 2 commands");
    ASSERT_EQ(rig.text(), "P-");
    // Changing the clipboard between recording and replay shows what the macro holds: it pastes
    // the new "Q", so it keeps the command and not the text it once inserted.
    clipboard.set_foreign_text(px_clipboard, "Q");
    ASSERT_TRUE(rig.run("run_macro"));
    ASSERT_TRUE(clipboard.answer_pending());
    // The replayed paste lands when the clipboard answers, after the steps
    // that followed it.
    EXPECT_EQ(rig.text(), "P--Q");
}

// A catalogue that knows JSON, Bash and the two syntaxes a copy never
// passes on.
struct ClipboardSyntax : ClipboardCommands {
    // The commit and links paths get the content of a working syntax, so the catalogue knows them
    // like any other. When a paste does not take them, the reason is their path and not a missing
    // or broken file.
    ClipboardSyntax() {
        resources.add_fixtures();
        std::string const json = resources.files["Packages/JSON/JSON.corvane-syntax"].bytes;
        resources.files[commit_syntax] = {json, 1};
        resources.files[links_syntax] = {json, 1};
        // The catalogue is given a plain pointer to the resources, so they are declared before it
        // and are destroyed after it. The added files are in place before it is built.
        catalogue = std::make_unique<SyntaxCatalogue>(&resources, nullptr, nullptr);
    }

    // A copy from a view whose syntax is `syntax`, pasted into `target`.
    void copy_and_paste(char const* syntax, clip_rig& target, char const* text = "value") {
        // The whole-lines flag is off, so the text goes in at the caret and the record carries
        // nothing but the syntax.
        put(text, {false, syntax, ""});
        paste(target);
    }

    catalogue_test::loader resources;
    std::unique_ptr<SyntaxCatalogue> catalogue;
};

TEST_F(ClipboardSyntax, an_empty_unsaved_buffer_takes_the_copied_syntax_the_catalogue_knows) {
    // Makes sure the empty result for this path below does not come from a catalogue that never
    // heard of it.
    ASSERT_TRUE(catalogue->describe_syntax(commit_syntax).has_value());
    struct {
        char const* copied;
        char const* taken;
    } const cases[] = {
        {json_syntax, json_syntax},
        {commit_syntax, ""},
        {links_syntax, ""},
        {"Packages/Nowhere/Unknown.corvane-syntax", ""},
        {"", ""},
    };
    for (auto const& c : cases) {
        // The buffer has to be empty again for each row, since the first paste fills it.
        clip_rig rig(U"", {.context = {.catalogue = catalogue.get()}});
        copy_and_paste(c.copied, rig);
        EXPECT_EQ(rig.text(), "value");
        EXPECT_EQ(syntax_of(rig), c.taken) << c.copied;
    }
}

TEST_F(ClipboardSyntax, only_an_empty_editor_buffer_takes_the_copied_syntax) {
    // Each of the three rigs breaks one condition: the first already has text, the second is a
    // widget, and the third has a file as its source.
    clip_rig with_text(U"x", {.context = {.catalogue = catalogue.get()}});
    copy_and_paste(json_syntax, with_text);
    EXPECT_EQ(syntax_of(with_text), "");

    clip_rig widget(U"", {.widget = true, .context = {.catalogue = catalogue.get()}});
    copy_and_paste(json_syntax, widget);
    EXPECT_EQ(syntax_of(widget), "");

    clip_rig with_file(U"", {.context = {.catalogue = catalogue.get()}});
    with_file.buffer->set_source(std::make_unique<text_buffer_testing::named_source>("/tmp/a.txt", "a.txt"));
    // The copied record says JSON while the text starts with a Bash line, so the outcome shows
    // which of the two was used.
    copy_and_paste(json_syntax, with_file, "#!/bin/bash\necho");
    EXPECT_EQ(syntax_of(with_file), bash_syntax);  // the first line still names one
    // A single entry shows that JSON was not assigned first and then replaced.
    EXPECT_EQ(with_file.recorder().assigned_syntaxes, std::vector<std::string>{bash_syntax});
}

TEST_F(ClipboardSyntax, the_first_line_chooses_a_syntax_only_for_an_empty_buffer) {
    struct {
        std::u32string text;
        bool widget;
        char const* pasted;
        std::vector<std::string> assigned;
    } const cases[] = {
        {U"", false, "\n#!/usr/bin/env bash\nls", {bash_syntax}},  // the first non-empty line
        {U"", false, "plain words", {}},
        {U"", true, "#!/bin/sh", {}},
        {U"x", false, "#!/bin/sh", {}},
    };
    // The assignments are compared as a list, so an empty list means no syntax was assigned at
    // all, not even one that was later undone.
    for (auto const& c : cases) {
        clip_rig rig(c.text, {.widget = c.widget, .context = {.catalogue = catalogue.get()}});
        clipboard.set_foreign_text(px_clipboard, c.pasted);
        paste(rig);
        EXPECT_EQ(rig.recorder().assigned_syntaxes, c.assigned) << c.pasted;
    }
}

TEST_F(ClipboardCommands, a_first_paste_detects_indentation_when_the_view_asks) {
    struct {
        std::u32string text;
        bool setting;
        char const* args;
        int runs;
    } const cases[] = {
        {U"", true, "null", 1},
        {U"", false, "null", 0},
        {U"", true, R"({"clipboard":"selection"})", 0},
        {U"x", true, "null", 0},
    };
    // Both clipboards hold the same indented text, so the difference between the rows comes from
    // their arguments, setting and starting text.
    clipboard.set_foreign_text(px_clipboard, "\tindented");
    clipboard.set_foreign_text(px_primary_selection, "\tindented");
    for (auto const& c : cases) {
        // Declared before the rig and so destroyed after it, because the rig's counting command
        // points at this plugin's counter.
        detect_indentation_plugin plugin;
        clip_rig rig(c.text, {.plugins = &plugin});
        // The setting has to be in place before the paste, which reads it when the text arrives in
        // the empty buffer.
        set_view_setting(rig, "detect_indentation", value::make_bool(c.setting));
        paste(rig, "paste", c.args);
        EXPECT_EQ(plugin.runs, c.runs) << c.args << " " << c.setting;
    }
}

TEST_F(ClipboardCommands, copy_as_html_renders_the_regions_with_the_flags) {
    struct {
        std::vector<SelectionRegion> selection;
        char const* args;
        char const* html;
    } const cases[] = {
        {{{3, 3}}, "null", "<html flags=0>[2,4]b\n"},
        {{{0, 1}, {4, 5}}, R"({"enclosing_tags":true,"minihtml":true})", "<html flags=3>[0,1]a[4,5]c"},
        {{{0, 0}, {1, 1}}, R"({"font_size":false,"font_family":false})", "<html flags=12>[0,2]a\n"},
    };
    // The caret at 3 stands on the line "b" and gives the whole line [2,4]. The carets at 0 and 1
    // share a line, which appears once as [0,2]. The flags add up: enclosing_tags and minihtml
    // together give 3, and switching off both font options gives 12.
    for (auto const& c : cases) {
        clip_rig rig(U"a\nb\nc");
        select(rig, c.selection);
        ASSERT_TRUE(rig.run("copy_as_html", c.args));
        EXPECT_EQ(clipboard.last(px_clipboard).text, c.html) << c.args;
        EXPECT_EQ(clipboard.last(px_clipboard).mime_type, "text/html");
        // No record goes along with the HTML, so no whole-lines flag or syntax can reach a later
        // paste.
        EXPECT_EQ(clipboard.extra_data(), "");
        // The group is named by the full command with its arguments, not by the bare command name.
        EXPECT_EQ(rig.undo_groups().back(), format_edit_command_string("copy_as_html", test_support::json(c.args)));
    }
}

TEST_F(ClipboardCommands, paste_selection_clipboard_pastes_the_primary_selection_at_the_event) {
    // The ordinary clipboard is left unset, so the "P" can come from the primary selection alone.
    clipboard.set_foreign_text(px_primary_selection, "P");
    struct {
        char const* where;
        double x;  // from the text's left edge
        bool pastes;
    } const cases[] = {
        {"the text's first column", 1, true},
        {"the gutter", -1, false},
        {"left of the control", -1000, false},
    };
    for (auto const& c : cases) {
        clip_rig rig(U"abc");
        select(rig, {{3, 3}});
        double const edge = rig.text_control->text_left_edge();
        // The gutter case aims one unit left of the text, so the gutter must be wider than that or
        // the point would fall outside the control.
        ASSERT_GT(edge, 1) << "the view shows a gutter";
        std::string const args = "{\"event\":{\"x\":" + std::to_string(edge + c.x) + ",\"y\":1}}";
        // The command runs and the clipboard is asked in all three cases; outside the text it is
        // the insertion that does not happen.
        ASSERT_TRUE(rig.run("paste_selection_clipboard", args.c_str())) << c.where;
        ASSERT_TRUE(clipboard.answer_pending()) << c.where;
        EXPECT_EQ(rig.text(), c.pastes ? "Pabc" : "abc") << c.where;
        // The caret starts at 3, but the paste goes to column 0 under the event and leaves the
        // caret after the "P", at 1. Where nothing is pasted the caret must not have moved.
        SelectionRegion const caret = c.pastes ? SelectionRegion(1, 1) : SelectionRegion(3, 3);
        EXPECT_EQ(selection_of(rig), std::vector<SelectionRegion>{caret}) << c.where;
    }
}

}  // namespace
