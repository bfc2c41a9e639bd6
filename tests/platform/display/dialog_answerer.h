#pragma once
// Dialogs of this process answered with keys typed by xdotool from inside
// GTK's loop, so that blocking dialogs, which run a loop of their own, are
// answered too. For tests on the rig's display in this process.

#include <dlfcn.h>
#include <glib-object.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/platform/display/gtk_in_process.h"

namespace test_support {

// GTK and GDK calls of the test's own, found apart from the platform's
// binding.
struct gtk_calls {
    GList* (*list_toplevels)();
    int (*get_mapped)(void*);
    void* (*get_window)(void*);
    unsigned long (*get_xid)(void*);
};

inline gtk_calls const& gtk() {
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

inline bool is_dialog(void* widget) {
    std::string const type = G_OBJECT_TYPE_NAME(widget);
    return type == "GtkMessageDialog" || type == "GtkFileChooserDialog" || type == "GtkFontChooserDialog";
}

// The shown dialogs, oldest first as GTK lists them.
inline std::vector<void*> shown_dialogs() {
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

inline gboolean answer_tick(gpointer data) {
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

inline std::vector<std::vector<std::string>> keys(std::vector<std::string> names) {
    names.insert(names.begin(), {"key", "--delay", "60"});
    return {names};
}

}  // namespace test_support

#define REQUIRE_DIALOG_RIG(rig)                                                                       \
    REQUIRE_GTK_RIG(rig);                                                                             \
    if (test_support::find_program("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed"; \
    ASSERT_NE(test_support::gtk().list_toplevels, nullptr)
