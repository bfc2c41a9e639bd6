// The desktop's dialogs in this process on the rig's display, answered with
// keys typed by xdotool from inside GTK's loop (the blocking forms run a
// loop of their own). GTK starts threads of its own, hence the suite name.

#include <dlfcn.h>
#include <glib-object.h>

#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dialogs/dialog_wrappers.h"
#include "platform/dialogs/font_dialog.h"
#include "tests/platform/display/gtk_in_process.h"
#include "tests/support/log_lines.h"
#include "tests/support/temporary_folder.h"

namespace {

using test_support::display_rig;

// GTK and GDK calls of the test's own, found apart from the platform's
// binding.
struct gtk_calls {
    GList* (*list_toplevels)();
    int (*get_mapped)(void*);
    void* (*get_window)(void*);
    unsigned long (*get_xid)(void*);
};

gtk_calls const& gtk() {
    static gtk_calls const calls = [] {
        void* gtk = dlopen("libgtk-3.so.0", RTLD_LAZY | RTLD_NOLOAD);
        void* gdk = dlopen("libgdk-3.so.0", RTLD_LAZY | RTLD_NOLOAD);
        gtk_calls found{};
        if (!gtk || !gdk) return found;
        found.list_toplevels = reinterpret_cast<GList* (*)()>(dlsym(gtk, "gtk_window_list_toplevels"));
        found.get_mapped = reinterpret_cast<int (*)(void*)>(dlsym(gtk, "gtk_widget_get_mapped"));
        found.get_window = reinterpret_cast<void* (*)(void*)>(dlsym(gtk, "gtk_widget_get_window"));
        found.get_xid = reinterpret_cast<unsigned long (*)(void*)>(dlsym(gdk, "gdk_x11_window_get_xid"));
        return found;
    }();
    return calls;
}

bool is_dialog(void* widget) {
    std::string const type = G_OBJECT_TYPE_NAME(widget);
    return type == "GtkMessageDialog" || type == "GtkFileChooserDialog" || type == "GtkFontChooserDialog";
}

// The shown dialogs, oldest first as GTK lists them.
std::vector<void*> shown_dialogs() {
    std::vector<void*> dialogs;
    GList* toplevels = gtk().list_toplevels();
    for (GList* at = toplevels; at; at = at->next)
        if (is_dialog(at->data) && gtk().get_mapped(at->data)) dialogs.push_back(at->data);
    g_list_free(toplevels);
    return dialogs;
}

// Once a dialog has been shown for a moment (choosers fill their lists),
// activates it and runs each xdotool command on it, then stops. Works from
// inside a blocking dialog's own loop, since it is a GLib source.
struct key_plan {
    display_rig* rig;
    std::vector<std::vector<std::string>> commands;
    void* seen = nullptr;
    int ticks = 0;
    bool done = false;
};

gboolean answer_tick(gpointer data) {
    auto* plan = static_cast<key_plan*>(data);
    std::vector<void*> const dialogs = shown_dialogs();
    void* newest = dialogs.empty() ? nullptr : dialogs.back();
    if (!newest || newest != plan->seen) {
        plan->seen = newest;
        plan->ticks = 0;
        return G_SOURCE_CONTINUE;
    }
    if (++plan->ticks < 5) return G_SOURCE_CONTINUE;
    std::string const xid = std::to_string(gtk().get_xid(gtk().get_window(newest)));
    plan->rig->run({"xdotool", "windowactivate", "--sync", xid});
    for (auto command : plan->commands) {
        command.insert(command.begin(), "xdotool");
        plan->rig->run(command);
    }
    plan->done = true;
    return G_SOURCE_REMOVE;
}

// The plan lives until the test's end; its source is gone once done.
struct dialog_answerer {
    dialog_answerer(display_rig* rig, std::vector<std::vector<std::string>> commands) {
        plan.rig = rig;
        plan.commands = std::move(commands);
        source = g_timeout_add(100, answer_tick, &plan);
    }
    ~dialog_answerer() {
        if (!plan.done) g_source_remove(source);
    }
    key_plan plan;
    unsigned source = 0;
};

std::vector<std::vector<std::string>> keys(std::vector<std::string> names) {
    names.insert(names.begin(), {"key", "--delay", "60"});
    return {names};
}

#define REQUIRE_DIALOG_RIG(rig)                                                                       \
    REQUIRE_GTK_RIG(rig);                                                                             \
    if (test_support::find_program("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed"; \
    ASSERT_NE(gtk().list_toplevels, nullptr)

template <class Result>
struct recorded {
    int calls = 0;
    Result last{};
};

TEST(dialogs_threads, the_save_dialog_proposes_a_name_with_the_asked_extension) {
    REQUIRE_DIALOG_RIG(rig);
    test_support::temporary_folder folder;
    test_support::shown_window parent(rig, "Save parent");
    struct name_case {
        char const* default_name;
        char const* extension;
        char const* chosen;
    };
    for (name_case c : {name_case{"", "txt", "untitled.txt"}, {"notes.md", "txt", "notes.md"}, {"plain", "", "plain"}}) {
        recorded<path_result> answer;
        dialog_answerer answerer(rig, keys({"Return"}));
        save_file_dialog(parent.window, {}, folder.path(), c.default_name, c.extension, [&](path_result const& r) {
            ++answer.calls;
            answer.last = r;
        });
        EXPECT_EQ(answer.calls, 0) << "the save dialog returned before it was answered";
        ASSERT_TRUE(test_support::run_gtk_until([&] { return answer.calls > 0; })) << c.default_name;
        test_support::settle_gtk(200);
        EXPECT_EQ(answer.calls, 1);
        EXPECT_TRUE(answer.last.has_value);
        EXPECT_EQ(answer.last.path, folder.path() + "/" + c.chosen) << c.default_name << " with " << c.extension;
    }
}

TEST(dialogs_threads, the_open_dialog_returns_a_list_of_one_path_and_nothing_when_cancelled) {
    REQUIRE_DIALOG_RIG(rig);
    test_support::temporary_folder folder;
    std::string const file = folder.path() + "/chosen.txt";
    std::ofstream(file) << "x";
    for (bool cancel : {false, true}) {
        std::vector<std::vector<std::string>> commands = keys({"ctrl+l"});
        if (cancel) {
            commands = keys({"Escape"});
        } else {
            commands.push_back({"type", "--delay", "30", file});
            commands.push_back({"key", "--delay", "200", "Return"});
        }
        dialog_answerer answerer(rig, commands);
        recorded<path_list_result> answer;
        open_file_dialog(nullptr, {{"Text", {"txt"}}}, folder.path(), false, [&](path_list_result const& r) {
            ++answer.calls;
            answer.last = r;
        });
        // Blocking: answered before it returned.
        EXPECT_EQ(answer.calls, 1);
        if (cancel) {
            EXPECT_FALSE(answer.last.has_value);
            EXPECT_TRUE(answer.last.paths.empty());
        } else {
            EXPECT_TRUE(answer.last.has_value);
            EXPECT_EQ(answer.last.paths, std::vector<std::string>{file});
        }
    }
}

TEST(dialogs_threads, confirmation_keys_give_their_answers) {
    REQUIRE_DIALOG_RIG(rig);
    test_support::shown_window parent(rig, "Confirm parent");
    struct key_case {
        char const* dialog;
        char const* key;
        int expected;  // a dialog_answer, or 1/0 for a confirmation
    };
    for (key_case c : {key_case{"unsaved", "Escape", dialog_cancel},
                       {"unsaved", "Return", dialog_yes},
                       {"unsaved", "alt+w", dialog_no},
                       {"yes/no/cancel", "Return", dialog_cancel},
                       {"yes/no/cancel", "Escape", dialog_cancel},
                       {"ok/cancel", "Return", 1},
                       {"ok/cancel", "Escape", 0}}) {
        dialog_answerer answerer(rig, keys({c.key}));
        recorded<int> answer;
        auto note = [&](int value) {
            ++answer.calls;
            answer.last = value;
        };
        std::string const dialog = c.dialog;
        if (dialog == "unsaved")
            show_unsaved_changes_dialog(parent.window, "Save changes to <notes>?", "", nullptr, note);
        else if (dialog == "yes/no/cancel")
            yes_no_cancel_dialog(parent.window, "Reload?", "", nullptr, nullptr, note);
        else
            ok_cancel_dialog(parent.window, "Go on?", "", nullptr, [&](bool ok) { note(ok ? 1 : 0); });
        ASSERT_TRUE(test_support::run_gtk_until([&] { return answer.calls > 0; })) << c.dialog << " " << c.key;
        test_support::settle_gtk(200);
        EXPECT_EQ(answer.calls, 1) << c.dialog << " " << c.key;
        EXPECT_EQ(answer.last, c.expected) << c.dialog << " " << c.key;
    }
}

TEST(dialogs_threads, the_blocking_forms_answer_before_they_return) {
    REQUIRE_DIALOG_RIG(rig);
    {
        dialog_answerer answerer(rig, keys({"Return"}));
        EXPECT_EQ(px_yes_no_cancel_dialog_sync(nullptr, "Reload?", "", "_Reload", "_Keep"), dialog_cancel);
    }
    {
        dialog_answerer answerer(rig, keys({"alt+k"}));
        EXPECT_EQ(px_yes_no_cancel_dialog_sync(nullptr, "Reload?", "", "_Reload", "_Keep"), dialog_no);
    }
    {
        dialog_answerer answerer(rig, keys({"alt+r"}));
        EXPECT_EQ(px_yes_no_cancel_dialog_sync(nullptr, "Reload?", "", "_Reload", "_Keep"), dialog_yes);
    }
    {
        dialog_answerer answerer(rig, keys({"Return"}));
        EXPECT_TRUE(px_ok_cancel_dialog_sync(nullptr, "Go on?", "", "Go"));
    }
    {
        dialog_answerer answerer(rig, keys({"Escape"}));
        EXPECT_FALSE(px_ok_cancel_dialog_sync(nullptr, "Go on?", "", nullptr));
    }
    {
        dialog_answerer answerer(rig, keys({"Return"}));
        px_message_box(nullptr, "Done.");
        EXPECT_TRUE(answerer.plan.done);
    }
}

TEST(dialogs_threads, unsaved_changes_without_a_window_is_logged_and_cancelled) {
    REQUIRE_DIALOG_RIG(rig);
    test_support::log_lines log;
    recorded<dialog_answer> answer;
    show_unsaved_changes_dialog(nullptr, "Save?", "", nullptr, [&](dialog_answer a) {
        ++answer.calls;
        answer.last = a;
    });
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.last, dialog_cancel);
    EXPECT_TRUE(log.has("nullptr px_window_t passed to px_show_unsaved_changes_dialog"));
    EXPECT_TRUE(shown_dialogs().empty());
}

TEST(dialogs_threads, the_chosen_font_size_is_kept_only_within_4_to_100_points) {
    REQUIRE_DIALOG_RIG(rig);
    test_support::shown_window parent(rig, "Font parent");
    for (int32_t const size : {110, 4, 3, 12}) {
        // GTK leaves the list without a selection: pick the family first.
        dialog_answerer answerer(rig, {{"type", "--delay", "30", "DejaVu Sans"}, {"key", "--delay", "300", "Down", "alt+s"}});
        recorded<font_result> answer;
        px_choose_font(parent.window, "DejaVu Sans", size, [&](font_result const& r) {
            ++answer.calls;
            answer.last = r;
        });
        ASSERT_TRUE(test_support::run_gtk_until([&] { return answer.calls > 0; })) << size;
        test_support::settle_gtk(200);
        EXPECT_EQ(answer.calls, 1);
        EXPECT_TRUE(answer.last.has_value);
        EXPECT_TRUE(answer.last.has_size);
        EXPECT_EQ(answer.last.family, "DejaVu Sans");
        EXPECT_EQ(answer.last.size, size >= 4 && size <= 100 ? size : 0) << "chosen " << size;
    }
}

TEST(dialogs_threads, every_callback_runs_once_when_the_parent_closes_first) {
    REQUIRE_DIALOG_RIG(rig);
    std::map<std::string, int> calls;
    {
        test_support::shown_window parent(rig, "Closing parent");
        show_unsaved_changes_dialog(parent.window, "Save?", "", nullptr, [&](dialog_answer) { ++calls["unsaved"]; });
        ok_cancel_dialog(parent.window, "Go on?", "", nullptr, [&](bool) { ++calls["ok/cancel"]; });
        yes_no_cancel_dialog(parent.window, "Reload?", "", nullptr, nullptr, [&](dialog_answer) { ++calls["yes/no"]; });
        save_file_dialog(parent.window, {}, "", "a.txt", "", [&](path_result const&) { ++calls["save"]; });
        px_choose_font(parent.window, nullptr, std::nullopt, [&](font_result const&) { ++calls["font"]; });
        ASSERT_TRUE(test_support::run_gtk_until([&] { return shown_dialogs().size() >= 5; }));
    }
    // The message dialogs go with their parent and answer cancel on going.
    test_support::settle_gtk(300);
    for (char const* name : {"unsaved", "ok/cancel", "yes/no"}) EXPECT_EQ(calls[name], 1) << name;
    // The choosers outlive their parent and are still answered, once.
    ASSERT_TRUE(test_support::run_gtk_until([&] {
        std::vector<void*> const left = shown_dialogs();
        if (!left.empty()) {
            dialog_answerer answerer(rig, keys({"Escape"}));
            test_support::run_gtk_until([&] { return answerer.plan.done; }, 5000);
        }
        return left.empty();
    }));
    test_support::settle_gtk(300);
    for (char const* name : {"unsaved", "ok/cancel", "yes/no", "save", "font"}) EXPECT_EQ(calls[name], 1) << name;
}

}  // namespace
