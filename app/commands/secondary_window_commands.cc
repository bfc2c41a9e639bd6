/*
 * Registers the commands with the window list as small callbacks that hold only a pointer to it,
 * so windows, theme and services are looked up when a command runs. The list must therefore
 * outlive its commands. A command whose services are absent does nothing. The start-up changelog
 * takes the same path as "show_changelog", behind a comparison of build numbers.
 */
#include "app/commands/secondary_window_commands.h"

#include <memory>
#include <string>

#include "app/build_info.h"
#include "app/secondary_windows/about_window.h"
#include "app/secondary_windows/document_window.h"
#include "app/secondary_windows/progress_window.h"
#include "app/windows/application_window_list.h"
#include "platform/native_window.h"
#include "ui/commands/bound_command.h"

namespace {

char const release_notes_folder[] = "/../src/corvane_text/release_notes/";

// Null when no edit window is active, so the windows opened with it must accept having no parent.
window* active_native_window(application_window_list& windows) {
    edit_window* active = windows.active_window();
    return active ? active->window() : nullptr;
}

void show_progress(application_window_list& windows) {
    // An open progress window is reused before the services are looked at, so it can be raised
    // even when they are null.
    if (window* open = windows.secondary_windows().find_window_showing("progress_window")) {
        open->show(true);
        // Showing a shown window leaves it where it is; it comes to the front.
        px_window_present(open->native_window());
        return;
    }
    window_services const& services = windows.services();
    // Both are dereferenced or handed on below, so without either no window is made.
    if (!services.text || !services.settings_files) return;
    show_progress_window(active_native_window(windows), windows.window_factory(), &windows.secondary_windows(),
                         windows.theme(), services.settings_files, *services.text, windows.preferences(),
                         windows.progress());
}

}  // namespace

void add_secondary_window_commands(application_window_list& windows) {
    application_window_list* list = &windows;
    windows.add_application_command(std::make_unique<bound_command>("show_about_window", [list] {
        show_about_window(active_native_window(*list), list->window_factory(), list->theme(),
                          &list->secondary_windows(), build_number);
    }));
    windows.add_application_command(std::make_unique<bound_command>("show_attribution", [list] {
        if (async_file_system* files = list->services().file_system)
            show_attribution(files, list->window_factory(), &list->secondary_windows(), list->theme());
    }));
    windows.add_application_command(std::make_unique<bound_command>("show_changelog", [list] {
        if (async_file_system* files = list->services().file_system)
            show_changelog(files, list->window_factory(), &list->secondary_windows(), list->theme(), release_channel,
                           release_notes_folder);
    }));
    windows.add_application_command(
        std::make_unique<bound_command>("show_progress_window", [list] { show_progress(*list); }));
    windows.add_application_command(
        std::make_unique<bound_command>("update_check", [list] { list->check_for_updates_now(); }));
}

void show_changelog_after_update(application_window_list& windows) {
    int64_t const last = windows.restored_version();
    // With build 4200, a restored version of 4199 shows the changelog, while 4200, 4201 and 0 do
    // not. The build number has to begin with digits, because std::stoll throws on text it cannot
    // convert.
    if (last == 0 || last >= std::stoll(build_number)) return;
    if (async_file_system* files = windows.services().file_system)
        show_changelog(files, windows.window_factory(), &windows.secondary_windows(), windows.theme(), release_channel,
                       release_notes_folder);
}
