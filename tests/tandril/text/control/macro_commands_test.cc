// Macros through the command table: recording typed text into the store,
// playing it back as one undo group, the save dialog answered from a script
// and the saved file as Python's json reads it, macro files read by URL, bad
// steps skipped, and the nesting limit.

#include "tandril/text/view/commands/macro_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "core/json_writer.h"
#include "core/notification_manager.h"
#include "core/string_buffer.h"
#include "core/url_protocol.h"
#include "tandril/text/view/commands/save_macro_file.h"
#include "tandril/text/view/macro_store.h"
#include "tests/support/log_lines.h"
#include "tests/core/run_main_queue.h"
#include "tests/platform/dialogs/scripted_dialogs.h"
#include "tests/support/empty_resource_loader.h"
#include "tests/support/oracle.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/toolkit/fake_window.h"
#include "tests/tandril/text/control/control_command_rig.h"

using namespace command_testing;
using test_support::json;

namespace {

// Resolves "Packages/User" to a folder of its own and nothing else.
class user_folder_loader : public test_support::empty_resource_loader {
public:
    explicit user_folder_loader(std::string folder) : folder(std::move(folder)) {}
    // The match is exact, so a path below "Packages/User" is refused too. On refusal the output is
    // left as it was; on success the folder is appended to it.
    bool resolve_path(substring path, string_buffer* out) override {
        if (path.str() != "Packages/User") return false;
        out->append(substring(folder));
        return true;
    }

private:
    std::string folder;
};

// A window with a native window, as save_macro needs.
class native_fake_window : public fake_window {
public:
    // The address of a member serves as a handle that is not null and differs between windows.
    // There is no px_window_t behind it, so it may be compared and passed on but not dereferenced.
    px_window_t* native_window() override { return reinterpret_cast<px_window_t*>(&window_stand_in); }

    char window_stand_in = 0;
};

// For each step of a saved macro file, its member names as the file lists
// them; then the file as a sorted compact value.
std::string saved_file_as_python_reads_it(std::string const& path) {
    // The file is loaded twice because a Python dict would hide a repeated member; the hook keeps
    // the raw pairs, in file order. Python's json also rejects comments and trailing commas, so
    // loading at all shows that the file is strict JSON.
    return test_support::run_python(
        "import json, sys\n"
        "steps = json.load(open(sys.argv[1]), object_pairs_hook=lambda pairs: pairs)\n"
        "print(json.dumps([[key for key, _ in step] for step in steps]))\n"
        "print(json.dumps(json.load(open(sys.argv[1])), sort_keys=True))\n",
        {}, {path});
}

// The texts the fake protocols serve, by whole URL.
std::map<std::string, std::string>& served_files() {
    // Built on first use and shared by both protocols for the whole process, so entries would
    // outlast a test if the fixture did not clear them.
    static std::map<std::string, std::string> files;
    return files;
}

class map_protocol : public url_protocol {
public:
    // The pointer is kept, not the characters, so the prefix must outlive the protocol. The string
    // literals used here do.
    explicit map_protocol(char const* prefix) : prefix(prefix) {}
    char const* scheme() override { return prefix; }
    // A text larger than max_size is reported as not_found, just like a missing one. The caller
    // may pass a null error.
    bool read(substring url, string_buffer* out, unsigned long max_size, read_file_error* error) override {
        auto const found = served_files().find(url.str());
        if (found == served_files().end() || found->second.size() > max_size) {
            if (error) *error = read_file_error::not_found;
            return false;
        }
        out->append(substring(found->second));
        return true;
    }
    // The callback is dropped without being called, so code under test that waits for an
    // asynchronous read gets no answer.
    void read_async(substring, read_file_callback*, unsigned long) override {}

private:
    char const* prefix;
};

// Tests share the macro store and the served files, which are global to the process, so both are
// emptied before each test. The notification manager is made anew each time because status() reads
// the message it holds.
struct MacroCommands : ::testing::Test {
    MacroCommands() {
        set_notification_manager(new NotificationManager(true));
        // Registered once: the registry keeps the first protocol of a scheme.
        static bool const registered = [] {
            register_url_protocol(new map_protocol("res://"));
            register_url_protocol(new map_protocol("https://"));
            return true;
        }();
        (void)registered;
        served_files().clear();
        macro_store().clear();
    }
    // Members of a derived fixture, such as its rig, are destroyed before this runs, so they still
    // have a notification manager while they go away.
    ~MacroCommands() override { destroy_notification_manager(); }

    static std::string status() { return notification_manager()->current_status(); }

    // Each byte is its own insert command, 10 apart on the test clock. The character goes into the
    // JSON unescaped, so the text must be plain ASCII with no quotes, backslashes or control
    // characters.
    static void type(control_command_rig& rig, std::string const& text) {
        for (char c : text) {
            clock_ms += 10;
            rig.run("insert", (std::string("{\"characters\":\"") + c + "\"}").c_str());
        }
    }

    // The layout matters as well as the content: the Python tests compare this string with
    // json.dumps output, which puts a space after each comma and colon.
    static std::string store_text() {
        string_buffer out;
        write_value(api_get_macro(), &out);
        return out.str();
    }

    // Records `typed` on a fresh buffer into the store.
    static void record(std::string const& typed) {
        // The rig ends with this function, so a macro played later can come only from the store
        // and not from the buffer it was typed into.
        control_command_rig rig(U"");
        rig.run("start_record_macro");
        type(rig, typed);
        rig.run("stop_record_macro");
    }
};

}  // namespace

TEST_F(MacroCommands, recording_keeps_one_step_per_merged_group) {
    struct row {
        char const* typed;
        char const* status;
        char const* store;
    };
    // Five keys give two steps because typing merges into undo groups and a space starts a new
    // one: "ab", then " cd". The status has a singular form for one command.
    row const rows[] = {
        {"ab cd", "Recorded macro with 2 commands",
         R"([{"args": {"characters": "ab"}, "command": "insert"}, {"args": {"characters": " cd"}, "command": "insert"}])"},
        {"a", "Recorded macro with 1 command", R"([{"args": {"characters": "a"}, "command": "insert"}])"},
    };
    // The store is not cleared between rows, so the second recording also shows that a new macro
    // replaces the old one.
    for (row const& r : rows) {
        record(r.typed);
        EXPECT_EQ(status(), r.status) << r.typed;
        EXPECT_EQ(store_text(), r.store) << r.typed;
    }
}

TEST_F(MacroCommands, a_recording_of_nothing_keeps_the_previous_macro) {
    record("ab");
    std::string const before = store_text();
    control_command_rig rig(U"xyz");
    rig.run("toggle_record_macro");
    EXPECT_EQ(status(), "Starting to record macro...");
    EXPECT_EQ(rig.find_command("toggle_record_macro")->caption(value(), nullptr), "Stop Recording Macro");
    EXPECT_FALSE(rig.run("run_macro"));  // not while recording
    // Moving the caret and soft_undo change no text and leave no step. The recording therefore
    // ends empty, its status names no count, and the store keeps the earlier macro.
    rig.run("move", R"({"by":"characters","forward":true})");
    rig.run("soft_undo");
    rig.run("toggle_record_macro");
    EXPECT_EQ(status(), "Stopped recording macro");
    EXPECT_EQ(store_text(), before);
    EXPECT_EQ(rig.find_command("toggle_record_macro")->caption(value(), nullptr), "Record Macro");
}

TEST_F(MacroCommands, starting_again_drops_the_steps_recorded_so_far) {
    control_command_rig rig(U"");
    rig.run("start_record_macro");
    type(rig, "ab ");
    // No stop comes before the second start, and "ab " must not reach the store.
    rig.run("start_record_macro");
    type(rig, "cd");
    rig.run("stop_record_macro");
    EXPECT_EQ(store_text(), R"([{"args": {"characters": "cd"}, "command": "insert"}])");
}

TEST_F(MacroCommands, a_step_that_does_not_parse_is_logged_but_counted) {
    control_command_rig rig(U"");
    rig.run("start_record_macro");
    // An edit under a name that is not a command string, as a plug-in may make.
    rig.buffer->begin_edit("broken {");
    rig.buffer->insert(0, U"z", true, true);
    rig.buffer->end_edit(rig.view.get(), true, false);
    type(rig, "a");
    // The capture starts just before the stop because that is when the group names are turned into
    // commands. The status counts both groups, while the store gets only the one that parsed.
    test_support::log_lines log;
    rig.run("stop_record_macro");
    EXPECT_TRUE(log.has("Unable to parse command"));
    EXPECT_EQ(status(), "Recorded macro with 2 commands");
    EXPECT_EQ(store_text(), R"([{"args": {"characters": "a"}, "command": "insert"}])");
}

TEST_F(MacroCommands, the_played_macro_is_one_undo_group) {
    control_command_rig rig(U"");
    EXPECT_FALSE(rig.run("run_macro"));  // the store is empty
    record("ab cd");
    ASSERT_TRUE(rig.run("run_macro"));
    EXPECT_EQ(status(), "Running macro with 2 commands");
    EXPECT_EQ(rig.text(), "ab cd");
    // The two inserts played from the store make a single group under the name of the outer
    // command, so one undo empties the buffer.
    EXPECT_EQ(rig.undo_groups(), std::vector<std::string>{"run_macro"});
    rig.run("undo");
    EXPECT_EQ(rig.text(), "");
}

TEST_F(MacroCommands, get_macro_answers_with_the_store) {
    record("a");
    value const answer = api_get_macro();
    ASSERT_EQ(answer.kind(), vkARRAY);
    ASSERT_EQ(answer.as_array().size(), 1u);
    std::string name;
    EXPECT_TRUE(answer.as_array()[0].get_member("command", &name));
    EXPECT_EQ(name, "insert");
    control_command_rig rig(U"");
    value_map const context;
    // The command is run directly and with a context, not through the rig. Its one step is an
    // insert without arguments.
    rig.find_command("run_inline_macro")->run(json(R"({"commands": [{"command": "insert"}]})"), &context);
    // Playing does not record: the store stays as it was.
    EXPECT_EQ(api_get_macro().as_array().size(), 1u);
}

TEST_F(MacroCommands, the_saved_file_reads_back_in_python_with_args_first) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "no python3";
    record("ab cd");
    test_support::temporary_folder folder;
    std::string const path = folder.path() + "/typed.corvane-macro";
    ASSERT_TRUE(save_macro_file(path));
    EXPECT_EQ(status(), "Saved " + path);
    // The first printed line shows "args" ahead of "command" in both steps. The second must equal
    // the store's own text, and each print adds the newline expected after it.
    EXPECT_EQ(saved_file_as_python_reads_it(path),
              "[[\"args\", \"command\"], [\"args\", \"command\"]]\n" + store_text() + "\n");
}

struct SaveMacroCommand : MacroCommands {
    SaveMacroCommand() : user_folder(folder.path() + "/User"), loader(user_folder) {
        window.attach_root(rig.text_control.get());
    }

    // Members are built in the order they are declared, and each needs the one before: the path
    // comes from the folder, the loader takes the path, and the rig keeps a pointer to the loader.
    // Moving the rig up would hand it a loader not yet built. The "User" folder is only a path and
    // is not created, which the tests for an empty folder rely on.
    test_support::temporary_folder folder;
    std::string const user_folder;
    user_folder_loader loader;
    control_command_rig rig{U"", {.context = {.resources = &loader}}};
    native_fake_window window;
    test_support::scripted_dialogs dialogs;
};

TEST_F(SaveMacroCommand, the_chosen_path_gets_the_store_as_python_reads_it) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "no python3";
    record("ab cd");
    std::string const path = folder.path() + "/chosen.corvane-macro";
    dialogs.saved_paths = {path};
    EXPECT_TRUE(rig.run("save_macro"));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].window, rig.text_control->window());
    EXPECT_EQ(dialogs.shown[0].folder, user_folder);
    EXPECT_EQ(dialogs.shown[0].extension, "corvane-macro");
    EXPECT_FALSE(std::filesystem::exists(path)) << "nothing before the answer";
    // The command returns true as soon as the dialog is shown. The chosen path arrives through the
    // main queue, and only then is the file written.
    run_main_queue();
    EXPECT_EQ(status(), "Saved " + path);
    EXPECT_EQ(saved_file_as_python_reads_it(path),
              "[[\"args\", \"command\"], [\"args\", \"command\"]]\n" + store_text() + "\n");
    EXPECT_TRUE(rig.undo_groups().empty()) << "saving edits nothing";
}

TEST_F(SaveMacroCommand, a_cancelled_dialog_writes_nothing) {
    record("ab");
    // No path was scripted, so the dialog answers as cancelled. The queue is still run afterwards,
    // so that a late write would be seen.
    rig.run("save_macro");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    run_main_queue();
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    EXPECT_EQ(status().find("Saved"), std::string::npos) << status();
}

TEST_F(SaveMacroCommand, shows_no_dialog_for_an_empty_store_or_outside_a_window) {
    // Two answers are ready although no dialog is expected. If one did appear, the file it wrote
    // would also fail the check for an empty folder at the end.
    dialogs.saved_paths = {folder.path() + "/empty.corvane-macro", folder.path() + "/headless.corvane-macro"};
    rig.run("save_macro");
    EXPECT_TRUE(dialogs.shown.empty());

    record("a");
    // This rig was never attached to a window. The store now holds a macro, so the missing window
    // is the reason nothing is shown.
    control_command_rig headless(U"");
    headless.run("save_macro");
    EXPECT_TRUE(dialogs.shown.empty());
    run_main_queue();
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(MacroCommands, a_failed_save_is_reported_as_an_error) {
    record("a");
    test_support::temporary_folder folder;
    // The parent folders do not exist and saving does not create them, so the write fails and the
    // path is named in the log.
    std::string const path = folder.path() + "/missing/folder/typed.corvane-macro";
    test_support::log_lines log;
    EXPECT_FALSE(save_macro_file(path));
    EXPECT_FALSE(log.containing("Unable to save " + path).empty());
}

TEST_F(MacroCommands, macro_files_run_from_local_urls_only) {
    // The reader accepts a comment before the array. Three of the five steps are unusable: an
    // unknown command, a step without a name and a bare string. Each is skipped and the run goes
    // on, so the text is "hi!".
    char const* const steps = R"(// typed by hand
        [{"command": "insert", "args": {"characters": "hi"}}, {"command": "no_such_command"},
         {"args": 1}, "not a step", {"command": "insert", "args": {"characters": "!"}, "note": "ignored"}])";
    served_files()["res://Packages/User/hi.corvane-macro"] = steps;
    // The https text is served just like the local one, so the refusal in its row comes from the
    // scheme and not from a missing file.
    served_files()["https://example.invalid/hi.corvane-macro"] = steps;
    served_files()["res://Packages/User/object.corvane-macro"] = R"({"command": "insert"})";
    served_files()["res://Packages/User/broken.corvane-macro"] = "[\n{\"command\": }]";
    struct row {
        char const* file;
        char const* text_after;
        char const* status;
        std::vector<std::string> logs;
    };
    row const rows[] = {
        {"Packages/User/hi.corvane-macro", "hi!", "", {"Unknown macro command no_such_command", "Missing command name"}},
        {"res://Packages/User/hi.corvane-macro", "hi!", "", {}},
        {"https://example.invalid/hi.corvane-macro", "", "Unable to open https://example.invalid/hi.corvane-macro", {}},
        {"Packages/User/none.corvane-macro", "", "Unable to open res://Packages/User/none.corvane-macro", {}},
        {"Packages/User/object.corvane-macro", "", "", {}},
        {"Packages/User/broken.corvane-macro", "", "", {"Unable to parse macro: "}},
    };
    for (row const& r : rows) {
        control_command_rig rig(U"");
        // The notification manager outlives the rows, so without this a message from one row would
        // still stand in the next, where an empty status may be expected.
        notification_manager()->clear_status();
        test_support::log_lines log;
        std::string const args = std::string("{\"file\": \"") + r.file + "\"}";
        // The command counts as run even when the file cannot be opened or parsed; the failure
        // shows in the status or the log.
        ASSERT_TRUE(rig.run("run_macro_file", args.c_str())) << r.file;
        EXPECT_EQ(rig.text(), r.text_after) << r.file;
        EXPECT_EQ(status(), r.status) << r.file;
        for (std::string const& line : r.logs) EXPECT_FALSE(log.containing(line).empty()) << r.file << ": " << line;
        // The loop above can only ask for lines that must be present, so the silence expected for
        // the object file needs a check of its own.
        if (std::string(r.file).find("object") != std::string::npos) {
            EXPECT_TRUE(log.lines.empty());
        }
    }
}

TEST_F(MacroCommands, a_parse_failure_names_its_position) {
    // In the second line the opening brace is column 0, the quoted name takes 1 to 9, the colon is
    // 10 and the space 11, which puts the stray brace at 12.
    served_files()["res://Packages/User/broken.corvane-macro"] = "[\n{\"command\": }]";
    control_command_rig rig(U"");
    test_support::log_lines log;
    rig.run("run_macro_file", R"({"file": "Packages/User/broken.corvane-macro"})");
    std::vector<std::string> const lines = log.containing("Unable to parse macro: ");
    ASSERT_EQ(lines.size(), 1u);
    // The reader counts lines and byte columns from 0: the stray '}' of the
    // second line.
    EXPECT_NE(lines[0].find(" at 1:12"), std::string::npos) << lines[0];
}

TEST_F(MacroCommands, run_macro_file_is_captioned_by_the_file_name) {
    struct row {
        char const* args;
        char const* caption;
    };
    row const rows[] = {
        {R"({"file": "Packages/User/Add Line.corvane-macro"})", "Add Line"},
        {R"({"file": "plain"})", "plain"},
        {R"({"file": ""})", "Run Macro File"},
        {"null", "Run Macro File"},
    };
    control_command_rig rig(U"");
    // The caption is worked out from the argument alone, without the folder and the extension.
    // Nothing is served under these names, so no file has to exist for it.
    for (row const& r : rows)
        EXPECT_EQ(rig.find_command("run_macro_file")->caption(json(r.args), nullptr), r.caption) << r.args;
}

TEST_F(MacroCommands, a_macro_that_runs_itself_stops_at_the_nesting_limit) {
    served_files()["res://Packages/User/self.corvane-macro"] =
        R"([{"command": "insert", "args": {"characters": "x"}},
            {"command": "run_macro_file", "args": {"file": "Packages/User/self.corvane-macro"}}])";
    control_command_rig rig(U"");
    test_support::log_lines log;
    rig.run("run_macro_file", R"({"file": "Packages/User/self.corvane-macro"})");
    // Sixteen levels each insert one "x" before they call the file again. The call made inside the
    // sixteenth is refused, and as each level makes a single call, the message is logged once.
    EXPECT_EQ(rig.text(), std::string(16, 'x'));
    EXPECT_EQ(log.containing("Macro nesting too deep").size(), 1u);
    // The limit counts depth, not calls: the next run nests as deep again.
    rig.run("run_macro_file", R"({"file": "Packages/User/self.corvane-macro"})");
    // The same rig is used again, so 16 more characters make 32. If the depth were not taken back
    // as the levels return, the second run would be refused at once.
    EXPECT_EQ(rig.text(), std::string(32, 'x'));
}

TEST_F(MacroCommands, inline_macros_need_an_array_of_commands) {
    struct row {
        char const* args;
        char const* text_after;
    };
    // An insert without "characters" adds nothing and does not stop the macro. A lone command
    // object in place of the array is not run as a macro of one step.
    row const rows[] = {
        {R"({"commands": [{"command": "insert", "args": {"characters": "a"}}, {"command": "insert"}]})", "a"},
        {R"({"commands": {"command": "insert", "args": {"characters": "a"}}})", ""},
        {"null", ""},
    };
    for (row const& r : rows) {
        control_command_rig rig(U"");
        rig.run("run_inline_macro", r.args);
        EXPECT_EQ(rig.text(), r.text_after) << r.args;
    }
}
