#pragma once
// What the fuzz targets that make whole editor windows stand on, made once
// per process: an empty user preferences file in memory, the settings and
// text services over it, the file system, and a recording window list and
// plug-in loader.

#include <memory>

#include "app/window/edit_window.h"
#include "core/default_file_system.h"
#include "core/init_core.h"
#include "core/main_thread_queue.h"
#include "core/notification_manager.h"
#include "core/settings_loader.h"
#include "tandril/text/services/text_services.h"
#include "tandril/text/token/source/file_read_queue.h"
#include "tests/app/window/recording_window_services.h"
#include "tests/support/kept_listeners.h"
#include "tests/support/memory_resource_loader.h"

namespace fuzz_windows {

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

    window_services services() {
        window_services made;
        made.resources = &resources;
        made.settings_files = settings_files.get();
        made.plugins = &plugins;
        made.text = text.get();
        made.file_system = &file_system;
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

// Made on first use and kept until the process ends.
inline window_services_for_fuzzing& services() {
    static window_services_for_fuzzing* made = new window_services_for_fuzzing;
    return *made;
}

}  // namespace fuzz_windows
