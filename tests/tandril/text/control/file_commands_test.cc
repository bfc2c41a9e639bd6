// The line-ending, encoding, revert and reopen commands on a buffer loaded
// from a real file: what they change, when they are enabled, the reopen
// confirmation answered from a script, and what a missing file leaves.

#include "tandril/text/view/commands/file_commands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/line_ending.h"
#include "core/text_encoding.h"
#include "tests/core/run_main_queue.h"
#include "tests/core/write_bytes.h"
#include "tests/platform/dialogs/scripted_dialogs.h"
#include "tests/tandril/text/token/source/buffer_io_helpers.h"
#include "tests/tandril/text/control/control_command_rig.h"

using namespace command_testing;
using test_support::json;

namespace {

// The encoding's name ends in a parenthesis followed by a quote, so the raw string needs a
// delimiter of its own.
char const windows_1252_args[] = R"-({"encoding":"Western (Windows 1252)"})-";

// The buffer keeps line feeds only.
std::string unix_text(std::string text) {
    // Removes the carriage return of each pair and leaves a lone one alone. The search starts over
    // from the front after every erase, so "\r\r\n" loses both returns and ends as "\n".
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
    return text;
}

struct FileCommands : ::testing::Test {
    FileCommands() : folder(buffer_io_testing::make_folder()), path(std::string(folder->path()) + "/doc.txt") {}

    // The rig's buffer holds the file's text, clean.
    void load_file(std::string const& bytes) {
        // A failed ASSERT here returns from this helper only, and the calling test goes on. The
        // text is compared right after load(), so the tests rely on this source being read before
        // load() returns.
        write_bytes(path, bytes);
        rig.buffer->load(std::make_unique<buffer_io_testing::file_source>(path));
        ASSERT_EQ(rig.text(), unix_text(bytes));
        ASSERT_FALSE(rig.buffer->is_dirty());
    }

    // Makes the buffer dirty by a real command: "on disk\n" becomes "xon disk\n" for "x". The text
    // is pasted into the JSON unescaped, so it must hold no quotes or backslashes.
    void type_at_start(char const* text) {
        rig.view->edit_selection() = SelectionSet(SelectionRegion(0, 0));
        rig.run("insert", (std::string(R"({"characters":")") + text + "\"}").c_str());
    }

    // Asks the command for its state without running it. The name must be in the control's table,
    // because the found command is used without a null check.
    bool enabled(char const* name, char const* args) {
        return rig.text_control->find_command(name)->is_enabled(json(args), nullptr);
    }
    bool checked(char const* name, char const* args) { return rig.text_control->find_command(name)->is_checked(json(args)); }

    // Must stay declared before path: members are initialised in declaration order, and path is
    // built from this folder's path.
    std::unique_ptr<tempfile> folder;
    std::string path;
    control_command_rig rig{U""};
};

TEST_F(FileCommands, set_line_ending_takes_descriptions_and_short_names_and_marks_the_buffer_modified) {
    struct ending_case {
        char const* type;
        line_ending expected;
    };
    for (ending_case c : {ending_case{"Unix", line_ending::LF},
                          {"Windows", line_ending::CRLF},
                          {"CR", line_ending::CR},
                          {"LFCR", line_ending::LFCR},
                          {"CRLF", line_ending::CRLF},
                          {"LF", line_ending::LF},
                          {"unix", line_ending::LF}}) {
        load_file("one\r\n");
        // Starts each case from an ending other than the expected one: CR, or LF when CR itself is
        // expected. Otherwise the cases that ask for CRLF would begin with their entry already
        // checked, as the file was loaded with that ending.
        rig.buffer->set_line_endings(c.expected == line_ending::CR ? line_ending::LF : line_ending::CR);
        // Clears the modified state that the setup may have caused, so that the dirty check below
        // speaks for the command alone.
        rig.buffer->mark_saved_state();
        std::string const args = std::string(R"({"type":")") + c.type + "\"}";
        EXPECT_FALSE(checked("set_line_ending", args.c_str())) << c.type;
        EXPECT_TRUE(rig.run("set_line_ending", args.c_str()));
        EXPECT_EQ(rig.buffer->line_endings(), c.expected) << c.type;
        EXPECT_TRUE(rig.buffer->is_dirty()) << c.type;
        EXPECT_TRUE(checked("set_line_ending", args.c_str())) << c.type;
    }
}

TEST_F(FileCommands, unix_is_checked_after_setting_it_and_windows_is_not) {
    load_file("one\r\ntwo\r\n");
    // The ending was detected from the file's "\r\n" pairs while loading; no command has run yet.
    ASSERT_TRUE(checked("set_line_ending", R"({"type":"Windows"})"));
    rig.run("set_line_ending", R"({"type":"Unix"})");
    EXPECT_TRUE(rig.buffer->is_dirty());
    EXPECT_TRUE(checked("set_line_ending", R"({"type":"Unix"})"));
    EXPECT_FALSE(checked("set_line_ending", R"({"type":"Windows"})"));
}

TEST_F(FileCommands, an_unknown_line_ending_changes_nothing) {
    load_file("one\r\n");
    // An unknown name, an empty one, a number and a missing argument are treated alike: the ending
    // stays, the buffer stays clean and no entry shows as checked.
    for (char const* args : {R"({"type":"Mac"})", R"({"type":""})", R"({"type":2})", "{}"}) {
        rig.run("set_line_ending", args);
        EXPECT_EQ(rig.buffer->line_endings(), line_ending::CRLF) << args;
        EXPECT_FALSE(rig.buffer->is_dirty()) << args;
        EXPECT_FALSE(checked("set_line_ending", args)) << args;
    }
}

TEST_F(FileCommands, set_encoding_names_the_encoding_without_regard_to_case) {
    load_file("text\n");
    EXPECT_TRUE(rig.run("set_encoding", R"({"encoding":"utf-16 le"})"));
    EXPECT_EQ(rig.buffer->encoding(), encoding_utf16_le);
    EXPECT_TRUE(rig.buffer->is_dirty());
    EXPECT_EQ(rig.text(), "text\n") << "the text is not read again";
    // Unlike set_line_ending, this command does not report itself as checked right after it ran,
    // even when asked with the encoding's usual spelling.
    EXPECT_FALSE(checked("set_encoding", R"({"encoding":"UTF-16 LE"})"));
}

TEST_F(FileCommands, an_unknown_encoding_disables_set_encoding_and_reopen) {
    load_file("text\n");
    text_encoding const before = rig.buffer->encoding();
    for (char const* args : {R"({"encoding":"Klingon"})", R"({"encoding":"Undefined"})", R"({"encoding":3})", "{}"}) {
        EXPECT_FALSE(enabled("set_encoding", args)) << args;
        EXPECT_FALSE(enabled("reopen", args)) << args;
        // A disabled command is refused when run as well, which shows as a false result.
        EXPECT_FALSE(rig.run("set_encoding", args));
        EXPECT_FALSE(rig.run("reopen", args));
    }
    EXPECT_EQ(rig.buffer->encoding(), before);
    EXPECT_FALSE(rig.buffer->is_dirty());
    // Shows that the refusals above came from the encoding names and not from the state of the
    // buffer: with a known name the same buffer can be reopened.
    EXPECT_TRUE(enabled("reopen", R"({"encoding":"UTF-8"})"));
}

TEST_F(FileCommands, revert_and_reopen_need_a_file) {
    // The buffer gets text but no file, so it is the missing file, not an empty buffer, that keeps
    // both commands disabled.
    rig.buffer->insert(0, U"no file", true, true);
    EXPECT_FALSE(enabled("revert", "null"));
    EXPECT_FALSE(enabled("reopen", R"({"encoding":"UTF-8"})"));
    load_file("text\n");
    EXPECT_TRUE(enabled("revert", "null"));
}

TEST_F(FileCommands, revert_puts_back_the_file) {
    load_file("on disk\n");
    type_at_start("x");
    // The file changes after loading, so the test can tell a fresh read from a return to the text
    // that was first loaded.
    write_bytes(path, "changed on disk\n");
    EXPECT_TRUE(rig.run("revert"));
    EXPECT_EQ(rig.text(), "changed on disk\n");
    EXPECT_FALSE(rig.buffer->is_dirty());
}

TEST_F(FileCommands, reopen_of_a_dirty_buffer_asks_first_and_a_cancel_keeps_the_buffer) {
    test_support::scripted_dialogs dialogs;
    dialogs.confirmations = {false};
    load_file("on disk\n");
    type_at_start("x");
    // With different bytes on disk, a reload that happened in spite of the cancel would show in
    // the text.
    write_bytes(path, "other\n");

    // The command counts as run although nothing is reloaded: it has only put the question, and
    // the answer arrives later.
    EXPECT_TRUE(rig.run("reopen", windows_1252_args));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message,
              "Reopening will revert any unsaved changes. Are you sure you want to discard all unsaved changes?");
    EXPECT_EQ(dialogs.shown[0].title, "Revert Unsaved Changes?");
    EXPECT_EQ(dialogs.shown[0].ok_label, "Discard");
    EXPECT_EQ(dialogs.shown[0].window, nullptr) << "the control has no window";
    // Lets the scripted answer arrive. Without this the checks below would pass merely because
    // nothing had been decided yet.
    run_main_queue();
    EXPECT_EQ(rig.text(), "xon disk\n");
    EXPECT_TRUE(rig.buffer->is_dirty());
    EXPECT_NE(rig.buffer->source()->encoding(), encoding_windows_1252);
}

TEST_F(FileCommands, reopen_of_a_dirty_buffer_reloads_with_the_encoding_once_confirmed) {
    test_support::scripted_dialogs dialogs;
    dialogs.confirmations = {true};
    load_file("on disk\n");
    type_at_start("x");
    // The byte E9 is "é" in Windows 1252 but not valid UTF-8 on its own. The two bytes C3 A9
    // expected below can thus appear only if the file was decoded with the requested encoding.
    write_bytes(path, "caf\xe9\n");

    rig.run("reopen", windows_1252_args);
    EXPECT_EQ(rig.text(), "xon disk\n") << "nothing before the answer";
    run_main_queue();
    EXPECT_EQ(rig.text(), "caf\xc3\xa9\n");
    EXPECT_EQ(rig.buffer->source()->encoding(), encoding_windows_1252);
    EXPECT_FALSE(rig.buffer->is_dirty());
}

TEST_F(FileCommands, reopen_of_a_clean_buffer_reloads_at_once) {
    test_support::scripted_dialogs dialogs;
    load_file("on disk\n");
    write_bytes(path, "caf\xe9\n");
    // No answer is scripted and the main queue is not run before the text is checked, so a clean
    // buffer has to reload within the command itself.
    rig.run("reopen", windows_1252_args);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(rig.text(), "caf\xc3\xa9\n");
}

TEST_F(FileCommands, a_missing_file_loses_nothing_on_revert_or_reopen) {
    test_support::scripted_dialogs dialogs;
    dialogs.confirmations = {true};
    load_file("on disk\n");
    type_at_start("x");
    // The file goes away only after it was loaded, so the buffer still has a source and both
    // commands get as far as trying to read it.
    ASSERT_EQ(std::remove(path.c_str()), 0);

    rig.run("revert");
    EXPECT_EQ(rig.text(), "xon disk\n");
    EXPECT_TRUE(rig.buffer->is_dirty());

    // The failed revert left the buffer dirty, so this asks for confirmation and uses up the one
    // scripted answer. Even after that consent, the unsaved text has to survive the failed read.
    rig.run("reopen", R"({"encoding":"UTF-8"})");
    run_main_queue();
    EXPECT_EQ(rig.text(), "xon disk\n");
    EXPECT_TRUE(rig.buffer->is_dirty());
}

}  // namespace
