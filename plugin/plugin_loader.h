#pragma once
// The plug-in host's side of the editor's controls and windows: the
// plug-ins' text commands for one control, appended after the built-in ones
// (so a plug-in command named like a built-in one replaces it on that
// control), and the hooks through which plug-ins hear of editor windows and
// their sheets and take part in the windows' commands. Every window hook
// has a default that does nothing, so a host overrides only what it serves.

#include <memory>
#include <string>
#include <vector>

#include "core/substring.h"
#include "core/value.h"
#include "plugin/plugin_handler.h"

class command;
class edit_window;
class settings;
class sheet;
class tandril_text_control;
class text_control_interface;

// The kinds a sheet is registered as.
inline constexpr int plugin_sheet_text = 0;
inline constexpr int plugin_sheet_image = 1;
inline constexpr int plugin_sheet_html = 2;

class plugin_loader {
public:
    virtual ~plugin_loader() = default;

    // Appends the text commands of both plug-in runners for `control`; the
    // list's consumer owns them.
    virtual void create_text_commands(text_control_interface& control, std::vector<command*>* out) = 0;

    // The handler a text control installs right after its construction, so
    // plug-ins hear of its view from the start; null gives it none.
    virtual std::unique_ptr<plugin_handler> make_view_handler(tandril_text_control& control) {
        (void)control;
        return nullptr;
    }

    // --- windows and what plug-ins may address in them
    virtual void register_window(edit_window* window, int window_id) {
        (void)window;
        (void)window_id;
    }
    virtual void unregister_window(edit_window* window) { (void)window; }
    virtual void register_settings(settings* layer) { (void)layer; }
    virtual void unregister_settings(settings* layer) { (void)layer; }
    virtual void register_sheet(sheet* s, int kind) {
        (void)s;
        (void)kind;
    }
    virtual void unregister_sheet(sheet* s) { (void)s; }

    // --- a window's commands: a rewrite before one runs (empty name: none),
    // the notice after it ran, and the plug-ins' window commands appended
    // to the window's list.
    virtual rewritten_command on_window_command(edit_window* window, substring name, value const& args) {
        (void)window;
        (void)name;
        (void)args;
        return {};
    }
    virtual void on_post_window_command(edit_window* window, substring name, value const& args) {
        (void)window;
        (void)name;
        (void)args;
    }
    virtual void create_window_commands(edit_window* window, std::vector<command*>* out) {
        (void)window;
        (void)out;
    }
    // A window the window list made (or restored), and one it is closing.
    virtual void on_new_window(edit_window* window) { (void)window; }
    virtual void on_pre_close_window(edit_window* window) { (void)window; }
    // The plug-ins' application command of that name, looked for after the
    // built-in ones; null when none. The loader owns it.
    virtual command* find_application_command(substring name) {
        (void)name;
        return nullptr;
    }

    // --- a window's project: a new (empty) one, one read from its file,
    // the saves of that file, and its close.
    virtual void on_new_project(edit_window* window) { (void)window; }
    virtual void on_load_project(edit_window* window) { (void)window; }
    virtual void on_pre_save_project(edit_window* window) { (void)window; }
    virtual void on_post_save_project(edit_window* window) { (void)window; }
    virtual void on_pre_close_project(edit_window* window) { (void)window; }

    // A line typed into a window's console, for the runner of `version`.
    virtual void exec_console_python(int version, std::string const& line) {
        (void)version;
        (void)line;
    }

    // --- sheet events
    virtual void on_new(sheet* s) { (void)s; }
    virtual void on_clone(sheet* s) { (void)s; }
    virtual void on_pre_close(sheet* s) { (void)s; }
    virtual void on_close(sheet* s) { (void)s; }
    virtual void on_pre_move(sheet* s) { (void)s; }
    virtual void on_post_move(sheet* s) { (void)s; }
};

// The editor's one loader, once the plug-in host has made it; null before,
// and in programs without plug-ins. Main thread.
plugin_loader* current_plugin_loader();
void set_current_plugin_loader(plugin_loader* loader);
