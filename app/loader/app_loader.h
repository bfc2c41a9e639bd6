#pragma once
// app_loader: brings the editor from known paths to everything loaded: the
// package catalogue with its zips, the session files, the preferences and
// the program-wide settings, the key and mouse bindings and menus, the
// theme and the text services. `loaded` then runs once, on the main thread;
// from then on every change of the preferences (their colour scheme and its
// file among them) applies the settings and the theme again.

#include <memory>
#include <string>
#include <vector>

#include "app/base_app_loader.h"
#include "app/command_line_args.h"
#include "app/loader/package_catalogue.h"
#include "app/startup/ignored_packages_watch.h"
#include "catalogue/file_watcher.h"
#include "core/default_file_system.h"
#include "core/function.h"
#include "core/value.h"

class log_message_router;
class settings;
class settings_loader;

struct app_loader_config {
    int io_workers = 0;
    std::string builtin_packages_path;
    std::string data_path;
    std::string packages_path;
    std::string extra_packages_path;
    std::string secondary_data_path;
    std::string cache_path;
    std::vector<std::string> ignored_packages;
};

// io_workers from 1 to 256, and the built-in packages, data, packages and
// cache paths given.
bool valid_loader_config(app_loader_config const& config);

class app_loader {
public:
    // Neither the arguments nor the router is owned; both outlive the loader.
    app_loader(app_loader_config config, command_line_args* args, log_message_router* router);
    ~app_loader();
    app_loader(app_loader const&) = delete;
    app_loader& operator=(app_loader const&) = delete;

    // False, starting nothing, when the configuration is invalid.
    bool start();

    // Once every start-up load has finished; what makes the windows.
    function<void(app_loader*)> loaded;
    // Where errors meant for the user go (parse errors of bindings and
    // menus, unreadable sessions); the desktop's message box unless replaced.
    function<void(std::string const&)> show_error;

    package_catalogue* packages() { return &catalogue; }
    base_app_loader* base() { return &base_loader; }
    settings_loader* settings_files() { return settings_files_.get(); }
    SP<settings> const& preferences() const { return preferences_; }
    // Empty at first: the window list's own layer (the new-window keys and
    // the session's "settings" map), parent of no window's settings.
    SP<settings> const& session_settings() const { return session_layer; }
    // Watches the files the windows show.
    file_watcher* files_watcher() { return &watcher; }
    async_file_system* file_system() { return &files; }
    value const& session() const { return session_; }
    value const& auto_save_session() const { return auto_save_session_; }
    command_line_args* arguments() const { return args; }
    log_message_router* log_router() const { return router; }

private:
    void packages_mounted();
    void session_read(value* into, std::string const& path, std::optional<std::string> const& text);
    void release_load();
    // The program-wide settings and the theme, once more from the
    // preferences and the palette of their colour scheme.
    void apply_preferences();
    void apply_ignored_packages();
    palette scheme_palette() const;

    app_loader_config const config;
    command_line_args* const args;
    log_message_router* const router;
    default_file_system files;
    file_watcher watcher{&files};
    package_catalogue catalogue;
    // Before the base loader, whose text services use it until they go.
    std::unique_ptr<settings_loader> settings_files_;
    base_app_loader base_loader;
    SP<settings> preferences_;
    SP<settings> session_layer;
    value session_;
    value auto_save_session_;
    int pending_loads = 0;
    bool told_of_session = false;
    // From the end of loading on.
    std::unique_ptr<ignored_packages_watch> ignored_watch;
    // Cleared when the loader goes, so that reads still running find it gone.
    std::shared_ptr<app_loader*> self;
};
