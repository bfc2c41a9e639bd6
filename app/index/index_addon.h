#pragma once
// index_addon: gives an editor window its project index. It makes the
// window's index controller, hands it the window's folders (a catalogue
// per folder, made again whenever the folder list changes), shows its
// crawls among the window's tasks, offers "goto_symbol_in_project", and
// keeps that command's remembered filter state in the window's session.
// Main thread.

#include <memory>
#include <unordered_map>
#include <vector>

#include "app/window/app_addon.h"
#include "core/function.h"
#include "core/settings.h"
#include "index/controller/index_controller.h"
#include "ui/filter/filter_state.h"
#include "ui/observe/observer.h"
#include "vcs/git_repo_registry.h"

class TextServices;
class async_file_system;
class crawler_task;
class index_catalogue_folders;
class folder_list;
class progress_controller;

class index_addon final : public app_addon, private vcs_change_listener {
public:
    // Makes the add-on's command.
    using command_maker = function<command*(index_addon* addon, app_window& window, TextServices* text)>;

    // `controller_parts` may preset the storage and the workers (tests);
    // the rest comes from the window. `file_system` lists the folders.
    index_addon(SP<settings> preferences, TextServices* text, app_window& window, async_file_system* file_system,
                command_maker make_command, index_controller_parts controller_parts = {});
    ~index_addon() override;

    SP<::symbol_index> symbol_index() const { return controller->symbol_index(); }
    SP<::word_index> word_index() const { return controller->word_index(); }
    index_controller* index() const { return controller.get(); }
    filter_state* symbol_panel_state() { return &panel_state; }
    // The folders as the index sees them; null without folders.
    index_catalogue_folders* folders() const { return catalogues.get(); }

    void add_commands(std::vector<command*>* out) override;
    void save_state(value* state) override;
    void load_state(value const& state) override;
    void stop_background_work(bool wait) override;

private:
    void repositories_changed() override {}
    void status_changed() override { controller->git_status_changed(); }
    void follow_folders();
    void show_task(crawler* job);
    void hide_task(crawler* job);

    SP<index_controller> controller;
    filter_state panel_state;
    TextServices* const text;
    app_window& window;
    async_file_system* const file_system;
    command_maker make_command;
    // Held, since the window lets its folders and tasks go before its add-ons.
    SP<::folder_list> folder_list;
    SP<::progress_controller> progress;
    SP<settings> window_settings;
    SP<git_repo_registry> git;
    std::unique_ptr<index_catalogue_folders> catalogues;
    std::vector<std::string> folder_paths;
    uint64_t folder_callback = 0;
    std::unordered_map<crawler*, std::unique_ptr<crawler_task>> tasks;
    // Other syntax packages make every stored record stale.
    observer packages_changed{[this] { controller->restart(); }};
};

// The window's index add-on, or null when it has none of this kind.
index_addon* find_index_addon(app_window& window);
