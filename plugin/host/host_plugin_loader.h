#pragma once
// The plug-in host's side of the editor's text controls: each control gets
// a plug-in handler when it is made (one made before the host was gets it
// when it builds its command list), and its command list the plug-ins'
// text commands for its view; each window's command list the plug-ins'
// window commands, and the application the plug-ins' application commands.
// It tells the plug-ins of a window's commands, its project and its text
// sheets' comings and goings.

#include "plugin/plugin_loader.h"

class plugin_module_loader;

class host_plugin_loader : public plugin_loader {
public:
    // `modules` keeps the application commands; null: there are none.
    explicit host_plugin_loader(plugin_module_loader* modules = nullptr) : modules(modules) {}

    void create_text_commands(text_control_interface& control, std::vector<command*>* out) override;
    std::unique_ptr<plugin_handler> make_view_handler(tandril_text_control& control) override;
    void create_window_commands(edit_window* window, std::vector<command*>* out) override;
    command* find_application_command(substring name) override;

    void on_new_window(edit_window* window) override;
    void on_pre_close_window(edit_window* window) override;
    rewritten_command on_window_command(edit_window* window, substring name, value const& args) override;
    void on_post_window_command(edit_window* window, substring name, value const& args) override;
    void on_new_project(edit_window* window) override;
    void on_load_project(edit_window* window) override;
    void on_pre_save_project(edit_window* window) override;
    void on_post_save_project(edit_window* window) override;
    void on_pre_close_project(edit_window* window) override;
    void exec_console_python(int version, std::string const& line) override;
    void on_new(sheet* s) override;
    void on_clone(sheet* s) override;
    void on_pre_close(sheet* s) override;
    void on_close(sheet* s) override;
    void on_pre_move(sheet* s) override;
    void on_post_move(sheet* s) override;

private:
    plugin_module_loader* const modules;
};
