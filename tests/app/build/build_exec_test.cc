// "exec" with real programs: a C file compiled by cc into the panel
// "output.exec", its error line opening the file there, the "Run" variant
// running the program; a rebuild replacing the output and the errors F4
// leads to; a cancelled build taking its children with it
// (pgrep finds none); a program that does not exist; output that is not
// valid UTF-8; and a hostile file name that must not run a command.

#include "app/build/build_addon.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/window/panels/output_panel.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "core/path_functions.h"
#include "core/run_process.h"
#include "core/utf_conversions.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/widget/plugin_text_widget_control.h"
#include "tests/app/build/build_window_fixture.h"
#include "tests/support/json_values.h"

namespace {

using test_support::json;

using build_testing::c_build;

// The tests share the panel "output.exec": a build fills it, output() reads it and build() polls
// it while running the main queue, on which the output arrives.
class build_exec_threads : public build_testing::build_window_fixture {
protected:
    void SetUp() override {
        build_window_fixture::SetUp();
        if (IsSkipped()) return;
        make_build_window();
        // Off, so a build sees what is on disk and not unsaved text in a window. The rebuild test
        // turns it on where it needs the saving.
        addon->save_all_on_build = false;
    }
    // A test that fails midway can leave a program running, so it is cancelled and the queue is
    // run until it has ended. addon is null when SetUp was skipped.
    void TearDown() override {
        if (addon) addon->exec().cancel();
        if (addon) run_until(&px_main_work_queue(), [this] { return !addon->exec().running(); });
    }
    std::string output() {
        auto* panel = dynamic_cast<output_panel*>(window->find_panel("output.exec"));
        // The panel may not exist before the first build; an empty text lets the waits poll from
        // the start.
        if (!panel) return "";
        return convert_utf32_to_utf8(panel->output_view()->current_view()->buffer->text());
    }
    // Runs the build and waits for its last line.
    std::string build(char const* args, char const* last = "[Finished") {
        // The wait looks for last anywhere in the panel. A second build in one test therefore
        // relies on the command having removed the earlier output, or the old "[Finished" line
        // would end the wait at once.
        window->run_command("build", json(args), nullptr);
        EXPECT_TRUE(run_until(&px_main_work_queue(), [&] { return output().find(last) != std::string::npos; }))
            << output();
        return output();
    }
    bool exists(std::string const& name) {
        struct stat st;
        return ::stat((folder.path() + "/" + name).c_str(), &st) == 0;
    }
};

TEST_F(build_exec_threads, a_c_file_compiles_its_error_opens_the_file_and_the_run_variant_runs_it) {
    // The pattern's groups are file, line, column and message: "hello.c:3:12: error: ..." gives
    // hello.c, 3 and 12. The "Run" variant replaces "cmd", and $file_base_name becomes "hello" in
    // both.
    resources.touch(c_build, R"({
        "cmd": ["cc", "$file", "-o", "$file_base_name"],
        "file_regex": "^(..[^:]*):([0-9]+):?([0-9]+)?:? (.*)$",
        "file_patterns": ["*.c"],
        "variants": [{"name": "Run", "cmd": ["./$file_base_name"]}]
    })");
    open_text("hello.c", "#include <stdio.h>\nint main(void) {\n    return nope;\n}\n");
    std::string const failed = build(R"({"variant": ""})");
    EXPECT_NE(failed.find("hello.c:3:12: error"), std::string::npos) << failed;
    EXPECT_NE(failed.find("with exit code 1]"), std::string::npos) << failed;
    EXPECT_EQ(window->result_view(), window->find_panel("output.exec") ? static_cast<control*>(
        static_cast<output_panel*>(window->find_panel("output.exec"))->output_view()) : nullptr);

    // Puts another file in front, so that next_result has to bring hello.c back to pass.
    open_text("other.txt", "x\n");
    window->next_result();
    // The compiler counts from 1 and where() from 0, so 3:12 becomes 2:11.
    EXPECT_EQ(where(), "hello.c 2:11");

    // Written straight to disk, which is enough here because the build doesn't save the window's
    // text over it.
    write("hello.c", "#include <stdio.h>\nint main(void) {\n    puts(\"hello from the build\");\n    return 0;\n}\n");
    std::string const built = build(R"({"variant": ""})");
    EXPECT_NE(built.find("[Finished in "), std::string::npos);
    // An exit code is shown just for a failure, so its absence means that cc returned 0.
    EXPECT_EQ(built.find("exit code"), std::string::npos) << built;
    ASSERT_TRUE(exists("hello"));
    std::string const ran = build(R"({"variant": "Run"})");
    EXPECT_EQ(ran.rfind("hello from the build\n[Finished in ", 0), 0u) << ran;
}

TEST_F(build_exec_threads, a_rebuild_replaces_the_output_and_the_errors_it_leads_to) {
    resources.touch(c_build, R"({
        "cmd": ["cc", "$file", "-o", "$file_base_name"],
        "file_regex": "^(..[^:]*):([0-9]+):?([0-9]+)?:? (.*)$",
        "file_patterns": ["*.c"]
    })");
    text_sheet* source = open_text("hello.c", "int main(void) {\n    return nope;\n}\n");
    ASSERT_NE(source, nullptr);
    std::string const first = build(R"({"variant": ""})");
    ASSERT_NE(first.find("hello.c:2:12: error"), std::string::npos) << first;
    auto const output_view_id = [this] {
        auto* panel = dynamic_cast<output_panel*>(window->find_panel("output.exec"));
        return panel ? panel->output_view()->current_view()->id : 0u;
    };
    uint32_t const first_view = output_view_id();

    // Edited in the window and saved by the build.
    TextBuffer& text = *source->buffer();
    // Selects the whole text to replace it. The change is in the buffer alone until the build
    // saves it, which is why saving is turned on before the command.
    SelectionRegion all(0, text.size());
    text.erase(all);
    text.insert(0, U"int main(void) {\n    int x = 0;\n    return x + gone;\n}\n", true, true);
    addon->save_all_on_build = true;
    std::string const second = build(R"({"variant": ""})");
    EXPECT_EQ(second.find("hello.c:2:"), std::string::npos) << "the first build's lines are gone: " << second;
    EXPECT_NE(second.find("hello.c:3:16: error"), std::string::npos) << second;
    EXPECT_EQ(output_view_id(), first_view) << "a plug-in holding the panel's view still reaches it";
    open_text("other.txt", "x\n");
    window->next_result();
    EXPECT_EQ(where(), "hello.c 2:15") << "the rebuild's error, counted from 0";
}

TEST_F(build_exec_threads, cancelling_ends_the_build_and_every_process_it_started) {
    // The process id makes the sleep time different from that of another run of this test: id 1234
    // gives "sleep 100.41234", a number sleep accepts and a text to search for.
    std::string const marker = "100.4" + std::to_string(::getpid());
    resources.touch(c_build, "{\"shell_cmd\": \"sleep " + marker + " & sleep " + marker + "; wait\"}");
    open_text("a.c", "x\n");
    window->run_command("build", json(R"({"variant": ""})"), nullptr);
    auto count = [&] {
        std::string const pattern = "sleep " + marker;
        char const* argv[] = {"pgrep", "-f", pattern.c_str(), nullptr};
        auto ran = run_process("pgrep", argv, "", {}, nullptr, spawn_search_path);
        // -1 passes neither the wait for at least 2 nor the check for 0, so a missing pgrep can't
        // look like an ended build.
        if (!ran) return -1;
        int lines = 0;
        for (char c : ran->output) lines += c == '\n';
        return lines;
    };
    // At least 2 and not exactly 2, because -f compares whole command lines and the shell's own
    // line contains the same text as its two sleeps.
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return count() >= 2; })) << count();
    command* cancel = window->find_command("cancel_build");
    ASSERT_TRUE(cancel->is_enabled(json("{}"), nullptr));
    window->run_command("cancel_build", json("{}"), nullptr);
    EXPECT_TRUE(run_until(&px_main_work_queue(), [&] { return output().find("[Cancelled]") != std::string::npos; }))
        << output();
    EXPECT_EQ(count(), 0);
    EXPECT_FALSE(cancel->is_enabled(json("{}"), nullptr)) << "nothing runs";
}

TEST_F(build_exec_threads, bad_commands_and_bad_output_are_reported_in_the_panel) {
    open_text("a.c", "x\n");
    struct row {
        char const* system;
        char const* last;
        char const* shown;
    };
    // In the third row the byte \377 becomes U+FFFD, \r\n becomes \n, and the character cut off at
    // the end becomes a single U+FFFD. As that output doesn't end its line, a line break goes
    // before "[Finished in". The literal is split before "b", which would otherwise be read as
    // another hex digit.
    for (row const& r : {
             row{R"({"cmd": ["no-such-program-here"]})", "Unable to run",
                 "Unable to run no-such-program-here: No such file or directory\n"},
             row{R"({"cmd": 3})", "No command", "No command to run: the build needs \"cmd\" or \"shell_cmd\".\n"},
             row{R"({"shell_cmd": "printf 'a\\377b\\r\\nc\\342\\202'"})", "[Finished",
                 "a\xEF\xBF\xBD" "b\nc\xEF\xBF\xBD\n[Finished in "},
             row{R"({"shell_cmd": "exit 3", "quiet": true})", "", ""},
             row{R"({"cmd": ["sh", "-c", "exit 3"], "working_dir": "/no/such/folder"})", "Unable to run",
                 "Unable to run sh: Unable to change to the working folder /no/such/folder"},
         }) {
        resources.touch(c_build, r.system);
        std::string const shown = build(R"({"variant": ""})", r.last);
        EXPECT_EQ(shown.rfind(r.shown, 0), 0u) << r.system << "\n" << shown;
        // The row with an empty last text ends its wait at once, so the program's end is awaited
        // here before the next row replaces the system.
        run_until(&px_main_work_queue(), [this] { return !addon->exec().running(); });
    }
}

TEST_F(build_exec_threads, a_flood_of_output_arrives_whole_and_in_order) {
    // More than the reader lets wait for the main thread, so it pauses.
    char const* argv[] = {"seq", "1", "1500000", nullptr};
    auto expected = run_process("seq", argv, "", {}, nullptr, spawn_search_path);
    ASSERT_TRUE(expected);
    // The numbers 1 to 1500000 with their line breaks are 10,888,896 bytes, above the 8,388,608
    // asked for here.
    ASSERT_GT(expected->output.size(), size_t(8 << 20));
    resources.touch(c_build, R"({"cmd": ["seq", "1", "1500000"]})");
    open_text("a.c", "x\n");
    // Waits on the panel's size: reading its 10 MB text at every check
    // would cost more than the build. The sanitizer builds take up to a
    // few 20 s rounds for it.
    window->run_command("build", json(R"({"variant": ""})"), nullptr);
    // The output is plain ASCII, so the buffer's size can be compared with a byte count. It must
    // be greater and not equal, because the closing line follows the output.
    auto const all_shown = [&] {
        auto* panel = dynamic_cast<output_panel*>(window->find_panel("output.exec"));
        return panel && !addon->exec().running() &&
               panel->output_view()->current_view()->buffer->size() > int64_t(expected->output.size());
    };
    bool shown_all = false;
    for (int round = 0; round < 6 && !shown_all; ++round) shown_all = run_until(&px_main_work_queue(), all_shown);
    EXPECT_TRUE(shown_all);
    EXPECT_TRUE(run_until(&px_main_work_queue(), [&] { return output().find("[Finished") != std::string::npos; }));
    std::string const shown = output();
    ASSERT_GE(shown.size(), expected->output.size());
    // A plain true or false, so a failure doesn't print both texts of over 10 MB.
    EXPECT_TRUE(shown.compare(0, expected->output.size(), expected->output) == 0);
    // The closing line starts right where the expected output ends, so nothing was repeated or put
    // in between.
    EXPECT_EQ(shown.rfind("[Finished in "), expected->output.size());
}

TEST_F(build_exec_threads, a_hostile_file_name_never_runs_a_command) {
    // The name is used bare, in double quotes and in single quotes. printf repeats its format for
    // each argument, so three whole names, each followed by "|", show that each stayed one word.
    resources.touch(c_build, R"({"shell_cmd": "printf '%s|' $file_name \"$file_name\" '$file_name'"})");
    std::string const name = "x\";touch INJ;\".c";
    open_text(name, "x\n");
    std::string const shown = build(R"({"variant": ""})");
    EXPECT_EQ(shown.rfind(name + "|" + name + "|" + name + "|", 0), 0u) << shown;
    // If the name's quote and semicolons reached the shell as syntax, touch would leave this file
    // in the folder.
    EXPECT_FALSE(exists("INJ"));
}

}  // namespace
