// Reads arbitrary bytes as the session file is read at start (the JSON
// reader, then the window list's restore, as the auto-save and as the
// session) into a window list over fake native windows: every restored
// window keeps its groups' invariants, and the session the list then writes
// restores into a fresh list with as many windows and writes the same
// histories, settings and application values again.
//
// Workspace paths in the input never reach the user's files: each is
// replaced by one in the target's own folder, where only
// "present.corvane-workspace" exists, so a workspace that is there and one
// that is gone are both read.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include "app/window/sheets/check_group_invariants.h"
#include "app/windows/application_window_list.h"
#include "core/main_thread_queue.h"
#include "tests/app/windows/fake_window_factory.h"
#include "tests/core/run_queue_until.h"
#include "tests/fuzz/fuzz_expect.h"
#include "tests/fuzz/fuzz_json_input.h"
#include "tests/fuzz/fuzz_window_services.h"

namespace {

using fuzz_windows::services;

// Kept as plain characters, which outlive every object the exit destroys.
char own_folder_name[] = "/tmp/session_file_fuzz.XXXXXX";

std::string const& own_folder() {
    static std::string const made = [] {
        if (!mkdtemp(own_folder_name)) return std::string("/nonexistent");
        std::ofstream(std::string(own_folder_name) + "/present.corvane-workspace") << "{}";
        // Gone with the process; nothing else is written there.
        std::atexit([] { std::filesystem::remove_all(own_folder_name); });
        return std::string(own_folder_name);
    }();
    return made;
}

bool ends_with(std::string const& text, std::string const& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Every string "workspace_name" of a window entry, in either form of the
// session, moved into the target's own folder.
void keep_workspaces_here(value* session) {
    value_array* windows = nullptr;
    if (session->kind() == vkARRAY) windows = &session->as_array();
    if (session->kind() == vkOBJECT) {
        auto found = session->as_object().find("windows");
        if (found != session->as_object().end() && found->second.kind() == vkARRAY) windows = &found->second.as_array();
    }
    if (!windows) return;
    for (value& element : *windows) {
        if (element.kind() != vkOBJECT) continue;
        auto found = element.as_object().find("workspace_name");
        if (found == element.as_object().end() || found->second.kind() != vkSTRING) continue;
        std::string const& name = found->second.as_string();
        if (name.empty()) continue;
        bool const present = ends_with(name, "present.corvane-workspace");
        found->second = value(own_folder() + (present ? "/present.corvane-workspace" : "/gone.corvane-workspace"));
    }
}

// What the main queue holds now, and what that posts, without waiting for
// files still loading.
void run_posted_work() {
    for (int round = 0; round < 3; ++round) run_due_items(&px_main_work_queue());
}

struct restored_list {
    restored_list() {
        application_window_list::parts parts;
        parts.factory = &factory;
        parts.services = services().services();
        list = std::make_unique<application_window_list>(std::move(parts), services().preferences,
                                                         SP<settings>(new settings), false);
    }
    // Unsaved text goes without a prompt, which a window's own close asks.
    ~restored_list() {
        for (edit_window* w : list->windows()) w->sheet_list()->clear();
        run_posted_work();
        factory.made.clear();
        list.reset();
        run_posted_work();
        services().events.clear();
    }

    // The session this list writes with hot exit after restoring `stored`.
    value restore_and_write(value const& stored, value const& auto_save) {
        list->restore_session(auto_save, stored);
        run_posted_work();
        for (edit_window* w : list->windows())
            fuzz_expect(check_sheet_list_invariants(*w->sheet_list()).empty(), "the groups' invariants hold");
        return list->build_session(2);
    }

    window_list_test::fake_window_factory factory;
    std::unique_ptr<application_window_list> list;
};

value const* member(value const& session, char const* key) {
    value const* found = nullptr;
    return session.find_member(key, &found) ? found : nullptr;
}

void expect_same_member(value const& written, value const& again, char const* key) {
    value const* a = member(written, key);
    value const* b = member(again, key);
    fuzz_expect(a && b && *a == *b, key);
}

}  // namespace

// The font stack keeps its caches until the process ends; only its libraries
// are named, so a leak of ours still fails the run.
extern "C" char const* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libpango-1.0.so\nleak:libpangoft2-1.0.so\nleak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    value stored;
    if (!parse_fuzz_input(data, size, &stored)) return 0;
    keep_workspaces_here(&stored);
    // Read as the session after a clean quit, and as the auto-save after a
    // crash (with a session of no windows beside it).
    bool const as_auto_save = size % 2 == 1;
    value written;
    size_t windows = 0;
    {
        restored_list first;
        written = as_auto_save ? first.restore_and_write(value(value_map()), stored)
                               : first.restore_and_write(stored, value());
        windows = first.list->windows().size();
    }
    restored_list second;
    value const again = second.restore_and_write(written, value());
    fuzz_expect(second.list->windows().size() == windows, "a written session restores as many windows");
    for (char const* key : {"file_history", "folder_history", "workspaces", "settings", "last_window_id",
                            "log_indexing", "last_version", "next_update_check"})
        expect_same_member(written, again, key);
    return 0;
}
