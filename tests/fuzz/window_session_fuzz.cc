// Loads an arbitrary state object into a whole editor window, as a session
// or workspace read would: the groups' invariants hold after it, and the
// state the window then writes (with its unsaved text) loads into a fresh
// window with the same groups and invariants.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "app/window/app_addon.h"
#include "app/window/edit_window.h"
#include "app/window/sheets/check_group_invariants.h"
#include "core/default_file_system.h"
#include "core/init_core.h"
#include "core/main_thread_queue.h"
#include "core/notification_manager.h"
#include "core/settings_loader.h"
#include "tandril/text/services/text_services.h"
#include "tandril/text/token/source/file_read_queue.h"
#include "tests/app/window/recording_window_services.h"
#include "tests/core/run_queue_until.h"
#include "tests/fuzz/fuzz_expect.h"
#include "tests/fuzz/fuzz_json_input.h"
#include "tests/support/kept_listeners.h"
#include "tests/support/memory_resource_loader.h"

namespace {

// Keeps the listeners it is given, as the settings loader registers itself.
struct listening_resource_loader : test_support::memory_resource_loader {
    void add_listener(void* owner, resource_change_listener* listener) override { listeners.add(owner, listener); }
    void remove_listener(resource_change_listener* listener) override { listeners.remove(listener); }
    void remove_listeners(void* owner) override { listeners.remove_owner(owner); }

    test_support::kept_listeners listeners;
};

struct window_services_for_fuzzing {
    window_services_for_fuzzing() {
        init_core();
        set_notification_manager(new NotificationManager(true));
        open_file_read_gate();
        resources.files["Packages/User/Preferences.corvane-settings"].bytes = "{}";
        settings_files = std::make_unique<settings_loader>(&resources, nullptr);
        text = std::make_unique<TextServices>(&resources, settings_files.get(), nullptr, nullptr, true);
        plugins.events = &events;
        list.events = &events;
    }

    SP<edit_window> new_window() {
        window_services services;
        services.resources = &resources;
        services.settings_files = settings_files.get();
        services.plugins = &plugins;
        services.text = text.get();
        services.file_system = &file_system;
        SP<edit_window> made(new edit_window(&list, 7, "", services, preferences, addon_factory(&make_empty_addons),
                                             nullptr));
        made->set_frame({0, 0, 800, 600});
        return made;
    }

    listening_resource_loader resources;
    std::unique_ptr<settings_loader> settings_files;
    std::unique_ptr<TextServices> text;
    default_file_system file_system{&px_main_work_queue(), 1};
    window_test::event_log events;
    window_test::recording_plugins plugins;
    window_test::recording_window_list list;
    SP<settings> preferences{new settings};
};

window_services_for_fuzzing& services() {
    static window_services_for_fuzzing* made = new window_services_for_fuzzing;
    return *made;
}

// What the main queue holds now, and what that posts, without waiting for
// files still loading.
void run_posted_work() {
    for (int round = 0; round < 3; ++round) run_due_items(&px_main_work_queue());
}

value loaded_and_saved(value const& state, int* group_count) {
    SP<edit_window> window = services().new_window();
    window->load_session(state);
    run_posted_work();
    fuzz_expect(check_sheet_list_invariants(*window->sheet_list()).empty(), "the groups' invariants hold after a load");
    fuzz_expect(window->group_count() >= 1, "a window keeps a group");
    *group_count = window->group_count();
    value_map saved;
    window->save_session(&saved, 2);
    // Unsaved text goes without a prompt, which a window's own close asks.
    window->sheet_list()->clear();
    window = nullptr;
    run_posted_work();
    services().events.clear();
    return value(std::move(saved));
}

}  // namespace

// The font stack keeps its caches until the process ends; only its libraries
// are named, so a leak of ours still fails the run.
extern "C" char const* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libpango-1.0.so\nleak:libpangoft2-1.0.so\nleak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    value state;
    if (!parse_fuzz_input(data, size, &state)) return 0;
    int groups = 0;
    value const saved = loaded_and_saved(state, &groups);
    int groups_again = 0;
    (void)loaded_and_saved(saved, &groups_again);
    fuzz_expect(groups_again == groups, "a saved window loads back with as many groups");
    return 0;
}
