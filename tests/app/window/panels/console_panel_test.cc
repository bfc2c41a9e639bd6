// The console: it shows the log kept so far and each new line, bounded by
// "console_max_history_lines" and without undo history; Enter anywhere in
// the panel echoes the entry's line after the runner's prompt and runs it
// unless it is empty, the history keeping one copy of a repeated line.

#include "app/window/panels/console_panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/window/history_entry/history_text_control.h"
#include "core/log_message_router.h"
#include "core/main_thread_queue.h"
#include "core/notification_manager.h"
#include "core/settings_loader.h"
#include "core/utf_conversions.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "plugin/python_version.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/services/text_services.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/widget/tandril_widget_control.h"
#include "tests/core/run_queue_until.h"
#include "tests/support/json_values.h"
#include "tests/support/pinned_fonts.h"
#include "tests/tandril/text/services/services_test_loader.h"

namespace {

// Posts a task to the main thread queue and runs the queue until that task has run. The flag is a
// local captured by reference, so the wait must come before the return.
void drain() {
    bool ran = false;
    px_run_on_main_thread([&ran] { ran = true; }, 0);
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&ran] { return ran; }));
}

input_event key(int32_t code, uint32_t modifiers = 0) {
    input_event e;
    e.kind = input_event_kind::key;
    e.data.key.pressed = 1;
    e.data.key.key = code;
    e.data.key.modifiers = modifiers;
    return e;
}

struct run_line {
    int version;
    std::string line;
    bool operator==(run_line const&) const = default;
};

// The text services start their threads, hence the suite's name.
class console_panel_threads : public ::testing::Test {
protected:
    // The order matters: the text services are built from the loader and the settings files, so
    // those come first. The router is made last, after a drain, so that start-up lines don't turn
    // up in the output the tests compare.
    console_panel_threads() {
        register_plist_keys();
        set_notification_manager(new NotificationManager(true));
        settings_files = std::make_unique<settings_loader>(&resources, nullptr);
        services = std::make_unique<TextServices>(&resources, settings_files.get(), nullptr, nullptr, false);
        drain();
        // After the services' own start-up lines.
        router = std::make_unique<log_message_router>();
    }
    // Takes things down users first: the console was given the router and the services, and the
    // services were given the settings files. The drain then runs work still queued while the
    // notification manager exists.
    ~console_panel_threads() override {
        console = nullptr;
        router.reset();
        services.reset();
        settings_files.reset();
        drain();
        destroy_notification_manager();
    }
    void SetUp() override { SKIP_WITHOUT_PINNED_FONTS(); }

    // The callback stands in for the Python runner: it only records the version and line, so no
    // Python code is run. It captures the fixture, which therefore has to outlive the console.
    void make(int default_version = python_3_14) {
        console = new console_panel(router.get(), window_settings, *services, default_version,
                                    [this](int version, std::string const& line) { runs.push_back({version, line}); });
    }
    std::string output() const {
        return convert_utf32_to_utf8(console->output()->current_view()->buffer->text());
    }
    // Sends Enter to the panel, not to the entry control, and expects it to be taken. The entry
    // must already exist, so tests call show before this.
    void enter_line(std::string const& line) {
        console->input()->set_text(line);
        EXPECT_TRUE(console->pre_handle_input(key(key_codes::enter)));
    }

    services_test::loader resources;
    std::unique_ptr<settings_loader> settings_files;
    std::unique_ptr<TextServices> services;
    std::unique_ptr<log_message_router> router;
    SP<settings> window_settings{new settings};
    std::vector<run_line> runs;
    SP<console_panel> console;
};

TEST_F(console_panel_threads, the_log_kept_before_the_console_is_replayed_then_new_lines_follow) {
    // Logged while only the router exists, so the line can reach the output only by being replayed
    // when the console is made. The last argument is the text's length and has to match the
    // literal.
    log_message("f", "a.cc", 1, "early", 5);
    make();
    log_message("f", "a.cc", 2, "late", 4);
    // Partial messages add no line end. "part", "ial" and the complete message "done" therefore
    // share one line, and only the last ends it.
    log_partial_message("part", 4);
    log_partial_message("ial", 3);
    log_message("f", "a.cc", 3, "done", 4);
    EXPECT_EQ(output(), "early\nlate\npartialdone\n");
    TextBuffer& buffer = *console->output()->current_view()->buffer;
    EXPECT_TRUE(buffer.read_only) << "only the console writes into it";
    EXPECT_FALSE(buffer.can_undo()) << "the log keeps no undo history";
}

TEST_F(console_panel_threads, the_line_limit_keeps_the_newest_lines_and_follows_the_setting) {
    struct row {
        char const* setting;  // JSON, or null for none
        int64_t kept;
        std::string shown;
    };
    // The empty line after the last line end counts towards the limit. A limit of 3 thus keeps
    // "d", "e" and that empty line, and a limit of 1 keeps just the empty line, so the output is
    // empty. Zero means no limit, while a missing, non-numeric or negative setting falls back to
    // 3000.
    for (row const& r : {row{"3", 3, "d\ne\n"}, row{"1", 1, ""}, row{"0", 0, "a\nb\nc\nd\ne\n"},
                         row{nullptr, 3000, "a\nb\nc\nd\ne\n"}, row{"\"many\"", 3000, "a\nb\nc\nd\ne\n"},
                         row{"-2", 3000, "a\nb\nc\nd\ne\n"}}) {
        window_settings = SP<settings>(new settings);
        // A new router starts with no kept lines; otherwise the console of this row would replay
        // the lines logged for the row before.
        router = std::make_unique<log_message_router>();
        if (r.setting) window_settings->set("console_max_history_lines", test_support::json(r.setting));
        make();
        for (char const* line : {"a", "b", "c", "d", "e"}) log_message("f", "a.cc", 1, line, 1);
        EXPECT_EQ(console->max_lines(), r.kept) << (r.setting ? r.setting : "none");
        EXPECT_EQ(output(), r.shown) << (r.setting ? r.setting : "none");
        // Let go before the next pass replaces the router, because the console was made with a
        // pointer to it.
        console = nullptr;
    }

    router = std::make_unique<log_message_router>();
    make();
    for (char const* line : {"a", "b", "c"}) log_message("f", "a.cc", 1, line, 1);
    window_settings->set("console_max_history_lines", value::make_int(2));
    // The new limit of 2 is taken up here but applied only when a line is written. After "d" the
    // two lines kept are "d" and the empty one behind it, so "c" goes as well.
    window_settings->notify_changed();
    EXPECT_EQ(output(), "a\nb\nc\n") << "nothing is cut until the next line";
    log_message("f", "a.cc", 1, "d", 1);
    EXPECT_EQ(output(), "d\n");
}

TEST_F(console_panel_threads, enter_echoes_the_line_after_the_runner_prompt_and_runs_it_unless_empty) {
    make(python_3_14);
    console->show(nullptr, value());
    ASSERT_NE(console->input(), nullptr);
    enter_line("print(1)");
    enter_line("");
    console->set_python_version(python_3_3);
    enter_line("x = 2");
    console->set_python_version(python_3_14);
    enter_line("y");
    // The empty line still echoes its prompt but adds nothing to the runs. The prompt names the
    // version for 3.3 and is bare for 3.14, the version the panel was made with.
    EXPECT_EQ(output(), ">>> print(1)\n>>> \nPython 3.3>>> x = 2\n>>> y\n");
    std::vector<run_line> const expected{{python_3_14, "print(1)"}, {python_3_3, "x = 2"}, {python_3_14, "y"}};
    EXPECT_EQ(runs, expected);
    EXPECT_EQ(console->input()->text(), "") << "the history's new line clears the entry";
}

TEST_F(console_panel_threads, the_same_line_twice_is_run_twice_and_kept_once) {
    make();
    console->show(nullptr, value());
    enter_line("go()");
    enter_line("go()");
    EXPECT_EQ(runs.size(), 2u);
    // The history drops the repeat, but the runner doesn't: both calls ran.
    ASSERT_EQ(console->history().size(), 1);
    EXPECT_EQ(console->history().front(), "go()");
}

TEST_F(console_panel_threads, only_plain_enter_submits) {
    make();
    console->show(nullptr, value());
    // The text must not be empty, since an empty line is echoed but not run. It stays in the entry
    // through the two refused events, so the keypad row, which has to come last, still finds it to
    // run.
    console->input()->set_text("typed");
    struct row {
        input_event event;
        bool submits;
    };
    input_event released = key(key_codes::enter);
    released.data.key.pressed = 0;
    for (row const& r : {row{key(key_codes::enter, key_modifier::shift), false}, row{released, false},
                         row{key(key_codes::keypad_enter), true}}) {
        // Runs pile up over the rows, so each row is judged by how many it added.
        size_t const before = runs.size();
        EXPECT_EQ(console->pre_handle_input(r.event), r.submits);
        EXPECT_EQ(runs.size() - before, r.submits ? 1u : 0u);
    }
}

TEST_F(console_panel_threads, the_state_keeps_the_height_and_the_history) {
    make();
    console->show(nullptr, value());
    enter_line("older");
    enter_line("newer");
    console->height = 120;
    value state;
    ASSERT_TRUE(console->save_state(&state.set_object()));
    // The first console is dropped and a new one made before loading, so the height and history
    // can come only from the saved state. The state is loaded without the panel having been shown.
    console = nullptr;
    make();
    console->load_state(state.as_object());
    EXPECT_EQ(console->height, 120);
    ASSERT_EQ(console->history().size(), 2);
    // The front of the history is the newest line, and the order survives the saving.
    EXPECT_EQ(console->history().front(), "newer");
}

}  // namespace
