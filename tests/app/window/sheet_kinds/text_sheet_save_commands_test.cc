// The save commands of a text sheet's control, run as key bindings run
// them: "save" writes before it returns unless asked to be asynchronous,
// honours "quiet" and "encoding" (iconv gives the bytes), and
// "prompt_save_as" moves the buffer, and its git base, to the chosen path.
// The git target is read again when the view's settings change.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/window/sheet_kinds/sheet_text_control.h"
#include "app/window/sheet_kinds/text_sheet_diff_base.h"
#include "core/json_reader.h"
#include "core/read_file.h"
#include "core/settings.h"
#include "tests/app/window/sheet_kinds/text_sheet_fixture.h"
#include "tests/platform/dialogs/scripted_dialogs.h"
#include "tests/support/oracle.h"
#include "ui/commands/command.h"

namespace {

class text_sheet_save_commands_threads : public text_sheet_test::text_sheet_fixture {
protected:
    static void run(text_sheet& s, char const* name, std::string const& json_args) {
        command* c = s.text_control()->find_command(name);
        ASSERT_NE(c, nullptr) << name;
        value args;
        int line = 0, column = 0;
        char const* message = nullptr;
        ASSERT_TRUE(parse_value(json_args, &args, &line, &column, &message)) << json_args;
        c->run(args);
    }
    static std::string bytes_of(std::string const& path) {
        std::string bytes;
        read_file(path.c_str(), &bytes, 1 << 20, nullptr);
        return bytes;
    }
    static void set_view(text_sheet& s, char const* key, value v) {
        settings& layer = *s.view()->get_settings();
        layer.set(key, std::move(v));
        layer.notify_changed();
    }

    test_support::scripted_dialogs dialogs;
};

TEST_F(text_sheet_save_commands_threads, save_writes_before_it_returns_with_the_asked_encoding) {
    if (!test_support::have_program("iconv")) GTEST_SKIP() << "iconv is missing";
    struct {
        char const* args;
        char const* iconv_target;  // null: the file's own UTF-8
    } const cases[] = {
        {R"({})", nullptr},
        {R"({"encoding": "UTF-16 LE"})", "UTF-16LE"},
        {R"({"encoding": "utf-16 be"})", "UTF-16BE"},
        {R"({"encoding": "no such encoding"})", nullptr},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.args);
        std::string const path = write("f.txt", "caf\xc3\xa9\n");
        SP<text_sheet> s = opened(path);
        s->buffer()->insert(0, U"\u00fcber ", true, true);
        run(*s, "save", c.args);
        std::string const text = "\xc3\xbc" "ber caf\xc3\xa9\n";
        std::string const expected =
            c.iconv_target ? test_support::run_command({"iconv", "-f", "UTF-8", "-t", c.iconv_target}, text).out : text;
        EXPECT_EQ(bytes_of(path), expected);
        drain();
        EXPECT_EQ(s->modified_state(), 0u);
    }
}

TEST_F(text_sheet_save_commands_threads, a_quiet_save_is_refused_where_quiet_saves_are_not_allowed) {
    std::string const path = write("f.txt", "one\n");
    SP<text_sheet> s = opened(path);
    s->buffer()->insert(0, U"two ", true, true);
    s->buffer()->get_settings()->set("allow_quiet_save", value::make_bool(false));
    run(*s, "save", R"({"quiet": true})");
    EXPECT_EQ(bytes_of(path), "one\n");
    run(*s, "save", R"({"quiet": false})");
    EXPECT_EQ(bytes_of(path), "two one\n");
}

TEST_F(text_sheet_save_commands_threads, an_async_save_may_return_first_and_still_writes) {
    std::string const path = write("f.txt", "one\n");
    SP<text_sheet> s = opened(path);
    s->buffer()->insert(0, U"two ", true, true);
    run(*s, "save", R"({"async": true})");
    // The bytes reach the disk before the writing thread has come back to
    // the main thread, which joins it.
    EXPECT_TRUE(run_until(&px_main_work_queue(), [&] { return !s->buffer()->is_saving(); }));
    EXPECT_EQ(bytes_of(path), "two one\n");
    drain();
}

TEST_F(text_sheet_save_commands_threads, save_as_moves_the_file_and_its_git_base_to_the_new_path) {
    std::string const path = write("f.txt", "one\n");
    SP<text_sheet> s = opened(path);
    set_view(*s, "git_diff_target", value("HEAD"));
    ASSERT_TRUE(s->diff_base());
    EXPECT_TRUE(s->diff_base()->against_head());
    std::string const moved = folder.path() + "/g.txt";
    dialogs.saved_paths = {moved};
    command* c = s->text_control()->find_command("prompt_save_as");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->caption(value()), "Save As");
    run(*s, "prompt_save_as", R"({"encoding": "UTF-16 LE"})");
    // The sheet takes its new name, and the base its path, once the write
    // has come back to the main thread, which under load can be after the
    // bytes are on disk.
    EXPECT_TRUE(run_until(&px_main_work_queue(), [&] {
        return s->file_name() == moved && s->diff_base() && s->diff_base()->proxy()->file_path() == moved;
    }));
    EXPECT_EQ(bytes_of(moved), std::string("o\0n\0e\0\n\0", 8));
    EXPECT_EQ(s->file_name(), moved);
    EXPECT_EQ(s->diff_base()->proxy()->file_path(), moved);
    EXPECT_TRUE(s->diff_base()->against_head());
}

TEST_F(text_sheet_save_commands_threads, the_git_target_follows_the_view_settings) {
    SP<text_sheet> s = opened(write("f.txt", "one\n"));
    ASSERT_TRUE(s->diff_base());
    for (auto const& [target, head] : {std::pair{"HEAD", true}, {"index", false}, {"head", true}, {"", false}}) {
        set_view(*s, "git_diff_target", value(target));
        EXPECT_EQ(s->diff_base()->against_head(), head) << target;
    }
    // Other settings leave the choice alone.
    set_view(*s, "git_diff_target", value("HEAD"));
    set_view(*s, "word_wrap", value::make_bool(true));
    EXPECT_TRUE(s->diff_base()->against_head());
}

TEST_F(text_sheet_save_commands_threads, a_control_let_go_by_its_sheet_has_no_save_commands) {
    SP<text_sheet> s = opened(write("f.txt", "one\n"));
    SP<sheet_text_control> old(s->text_control());
    ASSERT_NE(old->find_command("save"), nullptr);
    s->load_file(write("g.txt", "two\n"), 0);
    EXPECT_TRUE(loaded(*s));
    EXPECT_EQ(old->sheet, nullptr);
    EXPECT_EQ(old->find_command("save"), nullptr);
    EXPECT_NE(s->text_control()->find_command("save"), nullptr);
}

}  // namespace
