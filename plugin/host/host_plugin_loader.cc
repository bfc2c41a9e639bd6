#include "plugin/host/host_plugin_loader.h"

#include "app/window/edit_window.h"
#include "app/window/sheet_kinds/sheet_text_control.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "plugin/host/api_command.h"
#include "plugin/host/api_text_command.h"
#include "plugin/host/plugin_module_loader.h"
#include "plugin/host/plugin_windows.h"
#include "plugin/host/register_plugin_view.h"
#include "plugin/host/runner_events.h"
#include "plugin/host/sheet_word_index.h"
#include "plugin/host/view_events.h"
#include "plugin/host/view_plugin_handler.h"
#include "plugin/python_version.h"
#include "plugin/runner_broadcast.h"
#include "tandril/text/control/tandril_text_control.h"

namespace {

enum : uint32_t {
    event_pre_close = 16,
    event_close = 17,
    event_new = 19,
    event_clone = 20,
    event_pre_move = 21,
    event_post_move = 22,
    event_new_project = 26,
    event_load_project = 27,
    event_pre_save_project = 28,
    event_post_save_project = 29,
    event_pre_close_project = 30,
    event_new_window = 31,
    event_pre_close_window = 32,
    event_create_window_commands = 45,
    event_create_text_commands = 46,
};

// The plug-in view id of a text sheet's control; 0 for other sheets, which
// the plug-ins are told of all the same.
uint32_t sheet_view_id(sheet* s) {
    auto* text = dynamic_cast<text_sheet*>(s);
    return text ? register_plugin_view(text->text_control()) : 0;
}

}  // namespace

void host_plugin_loader::create_text_commands(text_control_interface& control, std::vector<command*>* out) {
    auto* text_control = dynamic_cast<tandril_text_control*>(&control);
    if (!text_control) return;
    uint32_t const view_id = register_plugin_view(text_control);
    if (!view_id) return;
    auto const [first, second] = broadcast_command_event(event_create_text_commands, view_id);
    for (auto const& [object, name] : first) out->push_back(new api_text_command(control, python_3_3, object, name));
    for (auto const& [object, name] : second) out->push_back(new api_text_command(control, python_3_14, object, name));
}

std::unique_ptr<plugin_handler> host_plugin_loader::make_view_handler(tandril_text_control& control) {
    // A sheet's control draws on its window's project words.
    if (auto* sheet_control = dynamic_cast<sheet_text_control*>(&control))
        return std::make_unique<view_plugin_handler>(&control, sheet_word_index_provider(sheet_control));
    return std::make_unique<view_plugin_handler>(&control);
}

void host_plugin_loader::create_window_commands(edit_window* window, std::vector<command*>* out) {
    uint32_t const window_id = plugin_window_ids().register_object(window);
    if (!window_id) return;
    auto const [first, second] = broadcast_command_event(event_create_window_commands, window_id);
    for (auto const& [object, name] : first) out->push_back(new api_command(python_3_3, object, name));
    for (auto const& [object, name] : second) out->push_back(new api_command(python_3_14, object, name));
}

command* host_plugin_loader::find_application_command(substring name) {
    return modules ? modules->find_application_command(name) : nullptr;
}

void host_plugin_loader::on_new_window(edit_window* window) {
    plugin_on_view_event(event_new_window, plugin_window_ids().register_object(window));
}

void host_plugin_loader::on_pre_close_window(edit_window* window) {
    plugin_on_view_event(event_pre_close_window, plugin_window_ids().register_object(window));
}

void host_plugin_loader::on_new_project(edit_window* window) {
    plugin_on_view_event(event_new_project, plugin_window_ids().register_object(window));
}

void host_plugin_loader::on_load_project(edit_window* window) {
    plugin_on_view_event(event_load_project, plugin_window_ids().register_object(window));
}

void host_plugin_loader::on_pre_save_project(edit_window* window) {
    plugin_on_view_event(event_pre_save_project, plugin_window_ids().register_object(window));
}

void host_plugin_loader::on_post_save_project(edit_window* window) {
    plugin_on_view_event(event_post_save_project, plugin_window_ids().register_object(window));
}

void host_plugin_loader::on_pre_close_project(edit_window* window) {
    plugin_on_view_event(event_pre_close_project, plugin_window_ids().register_object(window));
}

rewritten_command host_plugin_loader::on_window_command(edit_window* window, substring name, value const& args) {
    return plugin_on_window_command(plugin_window_ids().register_object(window), name.str(), args);
}

void host_plugin_loader::on_post_window_command(edit_window* window, substring name, value const& args) {
    plugin_on_post_window_command(plugin_window_ids().register_object(window), name.str(), args);
}

void host_plugin_loader::exec_console_python(int version, std::string const& line) {
    plugin_exec_string(version, line);
}

void host_plugin_loader::on_new(sheet* s) { plugin_on_view_event(event_new, sheet_view_id(s)); }
void host_plugin_loader::on_clone(sheet* s) { plugin_on_view_event(event_clone, sheet_view_id(s)); }
void host_plugin_loader::on_pre_close(sheet* s) { plugin_on_view_event(event_pre_close, sheet_view_id(s)); }
void host_plugin_loader::on_close(sheet* s) { plugin_on_view_event(event_close, sheet_view_id(s)); }
void host_plugin_loader::on_pre_move(sheet* s) { plugin_on_view_event(event_pre_move, sheet_view_id(s)); }
void host_plugin_loader::on_post_move(sheet* s) { plugin_on_view_event(event_post_move, sheet_view_id(s)); }
