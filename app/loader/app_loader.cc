/*
 * Runs start-up as a count of loads under way. start() begins reading two session files and
 * mounting the packages; once mounted, these yield the preferences, menus, text services and
 * theme, and add the loading of key bindings to the count. Every finished load calls release_load,
 * and the last one subscribes to preference and desktop theme changes, starts the text services
 * and calls `loaded`. From then on a change of the preferences goes through apply_preferences.
 */
#include "app/loader/app_loader.h"

#include "app/loader/session_file.h"
#include "app/startup/widget_theme_settings.h"
#include "core/clock.h"
#include "core/file_operations.h"
#include "core/log.h"
#include "core/log_message_router.h"
#include "core/main_thread_queue.h"
#include "core/notification_manager.h"
#include "core/settings.h"
#include "core/settings_loader.h"
#include "core/startup_cache.h"
#include "platform/dark_theme.h"
#include "platform/dialogs/message_dialogs.h"
#include "tandril/text/services/text_services.h"
#include "tandril/text/syntax/scheme_ui_palette.h"

namespace {

constexpr unsigned long max_read_size = 1ul << 30;

package_folders folders_of(app_loader_config const& config) {
    // Filled by position, so the order must match the fields of package_folders.
    return {config.builtin_packages_path, config.data_path,           config.packages_path,
            config.extra_packages_path,   config.secondary_data_path, config.cache_path};
}

}  // namespace

// The extra packages and secondary data paths may be empty; the other paths may not.
bool valid_loader_config(app_loader_config const& config) {
    return config.io_workers >= 1 && config.io_workers <= 256 && !config.builtin_packages_path.empty() &&
           !config.data_path.empty() && !config.packages_path.empty() && !config.cache_path.empty();
}

// The file system is built before start() checks the configuration, so the worker count is clamped
// here: 0 makes 1 worker and 1000 makes 256, though start() still refuses both.
app_loader::app_loader(app_loader_config config_, command_line_args* args, log_message_router* router)
    : show_error([](std::string const& text) { px_message_box(nullptr, text.c_str()); }),
      config(std::move(config_)),
      args(args),
      router(router),
      files(&px_main_work_queue(), std::max(1, std::min(config.io_workers, 256))),
      catalogue(folders_of(config), config.ignored_packages, &files, &px_main_work_queue()),
      base_loader(catalogue.packages()),
      session_layer(new settings()),
      self(std::make_shared<app_loader*>(this)) {
    // Reads show_error at each call, so a handler set later is the one used.
    base_loader.show_error = [this](std::string const& text) {
        if (show_error) show_error(text);
    };
}

// A session read that ends later finds the shared `*self` null and does nothing. The theme and
// preferences callbacks capture the loader itself, so they are withdrawn.
app_loader::~app_loader() {
    *self = nullptr;
    px_set_theme_change_callback(nullptr);
    if (preferences_) preferences_->clear_on_change(this);
}

// The count is set before the first load begins, so that one finishing at once cannot bring it to
// zero early. False means that nothing was started.
bool app_loader::start() {
    if (!valid_loader_config(config)) return false;
    // The mounts, and each session file.
    pending_loads = 3;
    std::string const state = config.data_path + "/Local";
    for (auto const& file : {std::pair{&session_, "/Session.corvane_session"},
                             std::pair{&auto_save_session_, "/Auto Save Session.corvane_session"}}) {
        value* const into = file.first;
        std::string const path = state + file.second;
        files.read_file(path, max_read_size)
            .then(&px_main_work_queue(), [held = self, into, path](std::optional<std::string> const& text) {
                if (*held) (*held)->session_read(into, path, text);
            });
    }
    recurse_delete_dir((config.cache_path + "/_Index").c_str());
    recurse_delete_dir((config.cache_path + "/_Update").c_str());
    catalogue.start([this] { packages_mounted(); });
    return true;
}

void app_loader::session_read(value* into, std::string const& path, std::optional<std::string> const& text) {
    *into = read_session_file(path, text, [this](std::string const& message) {
        // Once, however many session files are set aside.
        if (told_of_session || !show_error) return;
        // Set before the call, so that a second failure during it stays silent as well.
        told_of_session = true;
        show_error(message);
    });
    // Released whatever the read gave: a load that is not released would keep `loaded` from being
    // called.
    release_load();
}

void app_loader::packages_mounted() {
    // Errors and status texts meant for the user, from the first settings
    // file on.
    NotificationManager* notices =
        create_notification_manager([](std::string const& text) { px_message_box(nullptr, text.c_str()); });
    settings_files_ = std::make_unique<settings_loader>(catalogue.packages(), notices);
    preferences_ = settings_files_->load("Preferences.corvane-settings");
    // The first window waits for its key bindings too.
    ++pending_loads;
    // This method's own load is still counted, so bindings that finish at once cannot end start-up
    // halfway through. With both sessions read the count is 1, goes up to 2, falls to 1 with the
    // bindings and to 0 at the end of this method.
    base_loader.load_bindings_and_menus([this] { release_load(); });
    base_loader.create_text_services(settings_files_.get(), base_loader.menus());
    base_loader.build_resource_menus();
    base_loader.load_global_settings(*preferences_);
    follow_widget_theme_settings(*settings_files_, *preferences_);
    // Not a load that start-up waits for: a message box about a broken
    // package file, queued meanwhile, would hold the theme and so the first
    // window until it is answered. The window gets the theme once ready.
    base_loader.update_theme(preferences_, scheme_palette());
    release_load();
}

palette app_loader::scheme_palette() const {
    TextServices* text = base_loader.text_services();
    // A default palette until the text services exist, which is why packages_mounted creates them
    // before it updates the theme.
    if (!text) return palette{};
    return palette::from_packed(default_ui_palette(*preferences_, *text->color_schemes));
}

// Needs the watch that release_load makes.
void app_loader::apply_ignored_packages() {
    settings const& preferences = *preferences_;
    std::vector<std::string> wanted;
    switch (ignored_watch->update(preferences.get("ignored_packages"), *catalogue.packages(), time_now_seconds(),
                                  &wanted)) {
        case ignored_packages_watch::outcome::unchanged:
            break;
        case ignored_packages_watch::outcome::apply:
            catalogue.set_ignored_packages(std::move(wanted));
            break;
        case ignored_packages_watch::outcome::loop:
            // The catalogue keeps its present list here; the user is only told.
            px_message_box(nullptr, ignored_packages_watch::loop_message());
            break;
    }
}

void app_loader::apply_preferences() {
    apply_ignored_packages();
    base_loader.load_global_settings(*preferences_);
    follow_widget_theme_settings(*settings_files_, *preferences_);
    // The palette is worked out again, since it derives from the preferences.
    base_loader.update_theme(preferences_, scheme_palette());
}

void app_loader::release_load() {
    if (--pending_loads > 0) return;
    // Starts from the list the catalogue has now, which the next call compares with the
    // preferences.
    ignored_watch = std::make_unique<ignored_packages_watch>(catalogue.ignored_packages());
    apply_ignored_packages();
    // Subscribed only now, as apply_preferences uses the watch made above.
    preferences_->add_on_change(this, [this] { apply_preferences(); });
    // "auto" themes and colour schemes follow the desktop: its change reads
    // the preferences again, and every layer on them with it.
    px_set_theme_change_callback([this] { preferences_->notify_changed(); });
    base_loader.start_text_services();
    if (loaded) loaded(this);
    // Taken here, so the reported time includes `loaded` but not the saving of the cache.
    double const took = seconds_since_startup();
    if (router) router->stop_buffering();
    save_startup_cache();
    CORVANE_LOG_HERE << "startup time: " << took;
}
