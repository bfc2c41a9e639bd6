#pragma once
// What a window under test stands on: the catalogue's fixture packages with
// an empty user preferences file, the text services over them, the file
// system, and the recording window list and plug-in loader. Free of
// GoogleTest, so benchmarks make windows with it too.

#include <memory>

#include "app/window/app_addon.h"
#include "app/window/edit_window.h"
#include "core/default_file_system.h"
#include "core/main_thread_queue.h"
#include "core/notification_manager.h"
#include "core/settings_loader.h"
#include "tandril/text/services/text_services.h"
#include "tandril/text/token/source/file_read_queue.h"
#include "tests/app/window/recording_window_services.h"
#include "tests/tandril/text/syntax/catalogue_test_loader.h"

namespace window_test {

struct window_services_fixture {
    window_services_fixture() {
        set_notification_manager(new NotificationManager(true));
        open_file_read_gate();
        resources.add_fixtures();
        resources.touch("Packages/User/Preferences.corvane-settings", "{}");
        settings_files = std::make_unique<settings_loader>(&resources, nullptr);
        text = std::make_unique<TextServices>(&resources, settings_files.get(), nullptr, nullptr, true);
        plugins.events = &events;
        list.events = &events;
    }
    // The windows made go first.
    ~window_services_fixture() {
        text.reset();
        settings_files.reset();
        destroy_notification_manager();
    }

    SP<edit_window> new_window(addon_factory addons = addon_factory(&make_empty_addons),
                               SP<git_repo_registry> git = nullptr) {
        return new_window_of(&list, &plugins, std::move(addons), std::move(git));
    }
    SP<edit_window> new_window_of(::window_list* owner, plugin_loader* loader, addon_factory addons,
                                  SP<git_repo_registry> git) {
        window_services services;
        services.resources = &resources;
        services.settings_files = settings_files.get();
        services.plugins = loader;
        services.text = text.get();
        services.file_system = &file_system;
        services.watcher = watcher;
        SP<edit_window> made(new edit_window(owner, 7, "", services, preferences, std::move(addons), std::move(git)));
        made->set_frame({0, 0, 800, 600});
        return made;
    }

    catalogue_test::loader resources;
    std::unique_ptr<settings_loader> settings_files;
    std::unique_ptr<TextServices> text;
    default_file_system file_system{&px_main_work_queue(), 1};
    file_watcher* watcher = nullptr;  // of the windows made from now on
    event_log events;
    recording_plugins plugins;
    recording_window_list list;
    SP<settings> preferences{new settings};
};

}  // namespace window_test
