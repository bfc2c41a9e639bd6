#include "plugin/host/host_request_dispatch.h"

#include <array>
#include <type_traits>
#include <utility>

#include "core/indexing_log_switch.h"
#include "plugin/api_log.h"
#include "plugin/host/application_requests.h"
#include "plugin/host/buffer_sheet_requests.h"
#include "plugin/host/clipboard_requests.h"
#include "plugin/host/completion_requests.h"
#include "plugin/host/dialog_requests.h"
#include "plugin/host/history_requests.h"
#include "plugin/host/input_check_requests.h"
#include "plugin/host/resource_requests.h"
#include "plugin/host/runner_events.h"
#include "plugin/host/runner_listened_hooks.h"
#include "plugin/host/runner_supervision.h"
#include "plugin/host/settings_requests.h"
#include "plugin/host/signature_requests.h"
#include "plugin/host/syntax_requests.h"
#include "plugin/host/syntax_tool_requests.h"
#include "plugin/host/ui_info_request.h"
#include "plugin/host/view_command_requests.h"
#include "plugin/host/view_edit_requests.h"
#include "plugin/host/view_find_requests.h"
#include "plugin/host/view_fold_requests.h"
#include "plugin/host/view_html_export_request.h"
#include "plugin/host/view_identity_requests.h"
#include "plugin/host/view_phantom_requests.h"
#include "plugin/host/view_popup_menu_request.h"
#include "plugin/host/view_popup_requests.h"
#include "plugin/host/view_position_requests.h"
#include "plugin/host/view_region_requests.h"
#include "plugin/host/view_selection_requests.h"
#include "plugin/host/view_state_requests.h"
#include "plugin/host/view_status_requests.h"
#include "plugin/host/view_syntax_requests.h"
#include "plugin/host/view_text_requests.h"
#include "plugin/host/window_command_requests.h"
#include "plugin/host/window_layout_requests.h"
#include "plugin/host/window_output_panel_requests.h"
#include "plugin/host/window_panel_requests.h"
#include "plugin/host/window_project_requests.h"
#include "plugin/host/window_requests.h"
#include "plugin/host/window_sheet_requests.h"
#include "plugin/host/window_state_requests.h"
#include "plugin/host/window_symbol_requests.h"
#include "plugin/host/window_ui_element_requests.h"
#include "plugin/python_version.h"
#include "plugin/transport/api_catalogue.h"
#include "plugin/transport/decode_message.h"
#include "tandril/text/view/macro_store.h"

namespace {

template <uint32_t Id>
struct tag {};

// The handlers, by request id; every id without an overload here answers
// its empty value.
void host_request(tag<1>, uint64_t runner_index) { api_plugin_runner_ready(runner_index); }
void host_request(tag<2>, uint64_t runner_index, plugin_command_list const& commands) {
    api_plugin_runner_loaded_plugins(runner_index, commands);
}
bool host_request(tag<47>, uint64_t, std::vector<unsigned char> const& data, std::vector<unsigned char> const& signature,
                  std::vector<unsigned char> const& public_key) {
    return api_verify_pc_signature(data, signature, public_key);
}
// A runner's callback object as the editor holds it; null for id 0.
SP<plugin_callback> runner_callback(uint64_t runner_index, plugin_api::object_id object) {
    return object ? SP<plugin_callback>(new plugin_callback(runner_python_version(runner_index), object)) : nullptr;
}

using optional_regions = std::optional<std::vector<SelectionRegion>>;
void host_request(tag<83>, uint64_t, uint32_t view, int32_t token, std::string const& name, value const& args) {
    api_view_begin_edit(view, token, name, args);
}
int32_t host_request(tag<84>, uint64_t, uint32_t view, int32_t token) { return api_view_end_edit(view, token); }
bool host_request(tag<85>, uint64_t, uint32_t view) { return api_view_is_in_edit(view); }
int32_t host_request(tag<90>, uint64_t, uint32_t view, std::string const& name, value const& args) {
    return api_view_run_command(view, name, args);
}
int32_t host_request(tag<111>, uint64_t, uint32_t view) { return api_view_selection_size(view); }
bool host_request(tag<123>, uint64_t, uint32_t view) { return api_view_selection_has_non_empty_region(view); }
int64_t host_request(tag<128>, uint64_t, uint32_t view, int32_t token, int64_t point, std::string const& text) {
    return api_view_insert(view, token, point, text);
}
void host_request(tag<129>, uint64_t, uint32_t view, int32_t token, SelectionRegion region) {
    api_view_erase(view, token, region);
}
void host_request(tag<130>, uint64_t, uint32_t view, int32_t token, SelectionRegion region, std::string const& text) {
    api_view_replace(view, token, region, text);
}
SelectionRegion host_request(tag<136>, uint64_t, uint32_t view, std::string const& pattern, int64_t start,
                             int32_t flags) {
    return api_view_find(view, pattern, start, flags);
}
std::vector<SelectionRegion> host_request(tag<137>, uint64_t, uint32_t view, std::string const& pattern,
                                          int32_t flags, optional_regions const& within) {
    return api_view_find_all(view, pattern, flags, within);
}
std::vector<std::pair<SelectionRegion, std::string>> host_request(tag<138>, uint64_t, uint32_t view,
                                                                  std::string const& pattern, int32_t flags,
                                                                  std::string const& format,
                                                                  optional_regions const& within) {
    return api_view_find_all_with_contents(view, pattern, flags, format, within);
}
bool host_request(tag<149>, uint64_t, uint32_t view, SelectionRegion region) { return api_view_is_folded(view, region); }
std::vector<SelectionRegion> host_request(tag<150>, uint64_t, uint32_t view) { return api_view_folded_regions(view); }
bool host_request(tag<151>, uint64_t, uint32_t view, SelectionRegion region) { return api_view_fold_region(view, region); }
bool host_request(tag<152>, uint64_t, uint32_t view, std::vector<SelectionRegion> const& regions) {
    return api_view_fold_regions(view, regions);
}
std::vector<SelectionRegion> host_request(tag<153>, uint64_t, uint32_t view, SelectionRegion region) {
    return api_view_unfold_region(view, region);
}
std::vector<SelectionRegion> host_request(tag<154>, uint64_t, uint32_t view,
                                          std::vector<SelectionRegion> const& regions) {
    return api_view_unfold_regions(view, regions);
}
void host_request(tag<155>, uint64_t runner_index, uint32_t view, std::string const& key,
                  std::vector<SelectionRegion> const& regions, std::string const& scope, std::string const& icon,
                  int32_t flags, std::vector<std::string> const& annotations, std::string const& color,
                  plugin_api::object_id on_navigate, plugin_api::object_id on_close) {
    api_view_add_regions(view, key, {regions, scope, icon, uint32_t(flags), annotations, color},
                         plugin_annotation_callbacks(runner_python_version(runner_index), on_navigate, on_close));
}
std::vector<SelectionRegion> host_request(tag<156>, uint64_t, uint32_t view, std::string const& key) {
    return api_view_get_regions(view, key);
}
void host_request(tag<157>, uint64_t, uint32_t view, std::string const& key) { api_view_erase_regions(view, key); }
int64_t host_request(tag<158>, uint64_t runner_index, uint32_t view, std::string const& key, SelectionRegion region,
                     std::string const& content, int32_t layout, plugin_api::object_id on_navigate) {
    return api_view_add_phantom(view, key, region, content, layout, runner_callback(runner_index, on_navigate));
}
int32_t host_request(tag<159>, uint64_t, uint32_t view, std::string const& key) {
    api_view_erase_phantoms(view, key);
    return 0;
}
int32_t host_request(tag<160>, uint64_t, uint32_t view, int64_t id) {
    api_view_erase_phantom(view, id);
    return 0;
}
std::vector<SelectionRegion> host_request(tag<161>, uint64_t, uint32_t view, std::vector<int64_t> const& ids) {
    return api_view_query_phantoms(view, ids);
}
void host_request(tag<169>, uint64_t, uint32_t view, std::string const& key, std::string const& text) {
    api_view_set_status(view, key, text);
}
std::string host_request(tag<170>, uint64_t, uint32_t view, std::string const& key) {
    return api_view_get_status(view, key);
}
void host_request(tag<171>, uint64_t, uint32_t view, std::string const& key) { api_view_erase_status(view, key); }
std::vector<std::tuple<std::string, int32_t, int32_t>> host_request(tag<173>, uint64_t, uint32_t view) {
    return api_view_find_all_results(view);
}
std::vector<plugin_api::result_with_text_t> host_request(tag<174>, uint64_t, uint32_t view) {
    return api_view_find_all_results_with_text(view);
}
std::tuple<std::string, value, int32_t> host_request(tag<175>, uint64_t, uint32_t view, int32_t index,
                                                     bool modifying_only) {
    return api_view_command_history(view, index, modifying_only);
}
void host_request(tag<176>, uint64_t, uint32_t view) { api_view_selection_clear(view); }
void host_request(tag<177>, uint64_t, uint32_t view, int64_t a, int64_t b, double xpos) {
    api_view_selection_add_region(view, a, b, xpos);
}
void host_request(tag<178>, uint64_t, uint32_t view, int64_t point) { api_view_selection_add_point(view, point); }
void host_request(tag<179>, uint64_t, uint32_t view, int64_t a, int64_t b) {
    api_view_selection_subtract_region(view, a, b);
}
bool host_request(tag<180>, uint64_t, uint32_t view, int64_t a, int64_t b) {
    return api_view_selection_contains(view, a, b);
}
SelectionRegion host_request(tag<181>, uint64_t, uint32_t view, int32_t index) {
    return api_view_selection_get(view, index);
}
void host_request(tag<182>, uint64_t, uint32_t view, int32_t index) { api_view_selection_erase(view, index); }
bool host_request(tag<183>, uint64_t, uint32_t view) { return api_view_selection_has_empty_region(view); }
bool host_request(tag<184>, uint64_t, uint32_t view) { return api_view_selection_has_non_empty_region(view); }
bool host_request(tag<185>, uint64_t, uint32_t view) {
    return api_view_selection_has_multiple_non_empty_regions(view);
}
int32_t host_request(tag<190>, uint64_t runner_index, uint32_t view, int64_t location, std::string const& content,
                     uint32_t flags, int32_t max_width, int32_t max_height, plugin_api::object_id on_navigate,
                     plugin_api::object_id on_hide) {
    return api_view_show_popup(view, location, content, flags, max_width, max_height,
                               runner_callback(runner_index, on_navigate), runner_callback(runner_index, on_hide));
}
int32_t host_request(tag<191>, uint64_t, uint32_t view, std::string const& content) {
    return api_view_update_popup_content(view, content);
}
bool host_request(tag<192>, uint64_t, uint32_t view) { return api_view_is_popup_visible(view); }
int32_t host_request(tag<193>, uint64_t, uint32_t view) { return api_view_hide_popup(view); }
bool host_request(tag<195>, uint64_t, uint32_t view) { return api_view_is_auto_complete_visible(view); }
int32_t host_request(tag<196>, uint64_t, uint32_t view) { return api_view_preserve_auto_complete_on_focus_lost(view); }
int32_t host_request(tag<197>, uint64_t runner_index, uint32_t view, uint32_t query,
                     plugin_api::completion_result_t const& list) {
    return api_view_set_completions(runner_index, view, query, list);
}
std::vector<uint32_t> host_request(tag<199>, uint64_t) { return api_buffers(); }
std::vector<uint32_t> host_request(tag<200>, uint64_t, uint32_t buffer) { return api_buffer_views(buffer); }
std::optional<uint32_t> host_request(tag<201>, uint64_t, uint32_t buffer) { return api_buffer_primary_view(buffer); }
std::string host_request(tag<202>, uint64_t, uint32_t buffer) { return api_buffer_file_name(buffer); }
uint64_t host_request(tag<203>, uint64_t runner_index, uint32_t buffer, plugin_api::object_id listener) {
    return api_buffer_add_text_listener(buffer, runner_callback(runner_index, listener));
}
void host_request(tag<204>, uint64_t, uint32_t buffer, uint64_t handle) { api_buffer_clear_text_listener(buffer, handle); }
uint32_t host_request(tag<205>, uint64_t, uint32_t sheet) { return api_sheet_window(sheet); }
uint32_t host_request(tag<206>, uint64_t, uint32_t sheet) { return api_sheet_view(sheet); }
std::string host_request(tag<207>, uint64_t, uint32_t sheet) { return api_sheet_file_name(sheet); }
bool host_request(tag<208>, uint64_t, uint32_t sheet) { return api_sheet_is_semi_transient(sheet); }
bool host_request(tag<209>, uint64_t, uint32_t sheet) { return api_sheet_is_transient(sheet); }
bool host_request(tag<210>, uint64_t, uint32_t sheet) { return api_sheet_is_selected(sheet); }
int32_t host_request(tag<211>, uint64_t, uint32_t sheet) { return api_sheet_group(sheet); }
void host_request(tag<212>, uint64_t runner_index, uint32_t sheet, plugin_api::object_id done) {
    api_sheet_close(sheet, runner_callback(runner_index, done));
}
std::string host_request(tag<221>, uint64_t, uint32_t sheet) { return api_sheet_get_name(sheet); }
bool host_request(tag<222>, uint64_t, uint32_t sheet, std::string const& name) { return api_sheet_set_name(sheet, name); }
bool host_request(tag<223>, uint64_t, uint32_t sheet, std::string const& contents) {
    return api_html_sheet_set_contents(sheet, contents);
}
uint32_t host_request(tag<214>, uint64_t, uint32_t window) { return api_window_active_sheet(window); }
uint32_t host_request(tag<215>, uint64_t, uint32_t window) { return api_window_active_view(window); }
uint32_t host_request(tag<216>, uint64_t) { return api_active_window(); }
std::vector<uint32_t> host_request(tag<217>, uint64_t) { return api_windows(); }
int32_t host_request(tag<218>, uint64_t, uint32_t window, std::string const& name, value const& args) {
    return api_window_run_command(window, name, args);
}
uint32_t host_request(tag<220>, uint64_t, uint32_t window, std::string const& name, std::string const& contents,
                      uint32_t flags, int32_t group) {
    return api_window_new_html_sheet(window, name, contents, flags, group);
}
uint32_t host_request(tag<224>, uint64_t, uint32_t window, uint32_t flags, std::string const& syntax) {
    return api_window_new_file(window, flags, syntax);
}
uint32_t host_request(tag<225>, uint64_t, uint32_t window, std::string const& path, uint32_t flags, int32_t group) {
    return api_window_open_file(window, path, flags, group);
}
uint32_t host_request(tag<226>, uint64_t, uint32_t window, std::string const& path, int32_t group) {
    return api_window_find_open_file(window, path, group);
}
bool host_request(tag<227>, uint64_t runner_index, uint32_t window, uint32_t view, plugin_api::object_id done) {
    return api_window_close_file(window, view, runner_callback(runner_index, done));
}
std::vector<std::string> host_request(tag<228>, uint64_t, uint32_t window) { return api_window_file_history(window); }
int32_t host_request(tag<229>, uint64_t, uint32_t window) { return api_window_num_groups(window); }
int32_t host_request(tag<230>, uint64_t, uint32_t window) { return api_window_active_group(window); }
int32_t host_request(tag<231>, uint64_t, uint32_t window, int32_t group) {
    return api_window_focus_group(window, group);
}
int32_t host_request(tag<232>, uint64_t, uint32_t window, uint32_t sheet) {
    return api_window_focus_sheet(window, sheet);
}
int32_t host_request(tag<233>, uint64_t, uint32_t window, uint32_t view) { return api_window_focus_view(window, view); }
int32_t host_request(tag<234>, uint64_t, uint32_t window, std::vector<uint32_t> const& sheets) {
    return api_window_select_sheets(window, sheets);
}
int32_t host_request(tag<235>, uint64_t, uint32_t window) { return api_window_bring_to_front(window); }
std::pair<int32_t, int32_t> host_request(tag<236>, uint64_t, uint32_t window, uint32_t sheet) {
    return api_window_get_sheet_index(window, sheet);
}
std::pair<int32_t, int32_t> host_request(tag<237>, uint64_t, uint32_t window, uint32_t view) {
    return api_window_get_view_index(window, view);
}
int32_t host_request(tag<238>, uint64_t, uint32_t window, uint32_t sheet, int32_t group, int32_t index) {
    return api_window_set_sheet_index(window, sheet, group, index);
}
int32_t host_request(tag<239>, uint64_t, uint32_t window, uint32_t view, int32_t group, int32_t index) {
    return api_window_set_view_index(window, view, group, index);
}
int32_t host_request(tag<240>, uint64_t, uint32_t window, std::vector<uint32_t> const& sheets, int32_t group,
                     int32_t index, bool select) {
    return api_window_move_sheets_to_group(window, sheets, group, index, select);
}
std::vector<uint32_t> host_request(tag<241>, uint64_t, uint32_t window) { return api_window_sheets(window); }
std::vector<uint32_t> host_request(tag<242>, uint64_t, uint32_t window, bool include_transient) {
    return api_window_views(window, include_transient);
}
uint32_t host_request(tag<243>, uint64_t, uint32_t window, int32_t group) {
    return api_window_active_sheet_in_group(window, group);
}
uint32_t host_request(tag<244>, uint64_t, uint32_t window, int32_t group) {
    return api_window_active_view_in_group(window, group);
}
std::vector<uint32_t> host_request(tag<245>, uint64_t, uint32_t window, int32_t group) {
    return api_window_sheets_in_group(window, group);
}
std::vector<uint32_t> host_request(tag<246>, uint64_t, uint32_t window, int32_t group) {
    return api_window_views_in_group(window, group);
}
uint32_t host_request(tag<247>, uint64_t, uint32_t window, uint32_t group) {
    return api_window_num_sheets_in_group(window, group);
}
uint32_t host_request(tag<248>, uint64_t, uint32_t window, uint32_t group) {
    return api_window_num_views_in_group(window, group);
}
uint32_t host_request(tag<249>, uint64_t, uint32_t window, int32_t group) {
    return api_window_transient_sheet_in_group(window, group);
}
uint32_t host_request(tag<250>, uint64_t, uint32_t window, int32_t group) {
    return api_window_transient_view_in_group(window, group);
}
uint32_t host_request(tag<251>, uint64_t, uint32_t window, uint32_t sheet) { return api_window_promote_sheet(window, sheet); }
std::vector<uint32_t> host_request(tag<252>, uint64_t, uint32_t window) { return api_window_selected_sheets(window); }
std::vector<uint32_t> host_request(tag<253>, uint64_t, uint32_t window, int32_t group) {
    return api_window_selected_sheets_in_group(window, group);
}
value host_request(tag<254>, uint64_t, uint32_t window) { return api_window_get_layout(window); }
int32_t host_request(tag<255>, uint64_t, uint32_t window, value const& layout) {
    return api_window_set_layout(window, layout);
}
uint32_t host_request(tag<261>, uint64_t runner_index, uint32_t window, std::string const& caption,
                      std::string const& initial_text, plugin_api::object_id done, plugin_api::object_id change,
                      plugin_api::object_id cancel) {
    return api_window_show_input_panel(window, caption, initial_text, runner_callback(runner_index, done),
                                       runner_callback(runner_index, change), runner_callback(runner_index, cancel));
}
int32_t host_request(tag<262>, uint64_t runner_index, uint32_t window, std::vector<plugin_api::overlay_item> const& items,
                     plugin_api::object_id select, plugin_api::object_id highlight, uint32_t flags, int32_t selected,
                     std::string const& placeholder) {
    return api_window_show_quick_panel(window, items, runner_callback(runner_index, select),
                                       runner_callback(runner_index, highlight), flags, selected, placeholder);
}
std::vector<plugin_api::symbol_location> host_request(tag<272>, uint64_t, uint32_t window, std::string const& name,
                                                      uint32_t source, uint32_t type, uint32_t kind_id,
                                                      uint32_t kind_letter) {
    return api_window_symbol_locations(window, name, source, type, kind_id, kind_letter);
}
std::vector<plugin_api::symbol_location_t> host_request(tag<273>, uint64_t, uint32_t window, std::string const& name) {
    return api_window_lookup_symbol(window, name);
}
std::vector<plugin_api::symbol_location_t> host_request(tag<274>, uint64_t, uint32_t window, std::string const& name) {
    return api_window_lookup_references(window, name);
}
std::vector<plugin_api::symbol_location_t> host_request(tag<275>, uint64_t, uint32_t window, std::string const& name) {
    return api_window_lookup_symbol_in_open_files(window, name);
}
std::vector<plugin_api::symbol_location_t> host_request(tag<276>, uint64_t, uint32_t window, std::string const& name) {
    return api_window_lookup_references_in_open_files(window, name);
}
// Popup menus, HTML export, output panels, UI elements, project data,
// settings ids, variables, status messages and dragging.
int32_t host_request(tag<189>, uint64_t runner_index, uint32_t view, std::vector<std::string> const& items,
                     plugin_api::object_id on_select, uint32_t flags, int32_t selected) {
    return api_view_show_popup_table(view, items, runner_callback(runner_index, on_select), flags, selected);
}
std::string host_request(tag<198>, uint64_t, uint32_t view, std::vector<SelectionRegion> const& regions,
                         uint32_t flags) {
    return api_view_export_to_html(view, regions, flags);
}
std::pair<uint32_t, uint32_t> host_request(tag<256>, uint64_t runner_index, uint32_t window, std::string const& name,
                                          bool unlisted, plugin_api::object_id on_input) {
    return api_window_create_output_panel(window, name, unlisted, runner_callback(runner_index, on_input));
}
std::pair<uint32_t, uint32_t> host_request(tag<257>, uint64_t, uint32_t window, std::string const& name) {
    return api_window_find_output_panel(window, name);
}
int32_t host_request(tag<258>, uint64_t, uint32_t window, std::string const& name) {
    return api_window_destroy_output_panel(window, name);
}
std::string host_request(tag<259>, uint64_t, uint32_t window) { return api_window_active_panel(window); }
std::vector<std::string> host_request(tag<260>, uint64_t, uint32_t window) { return api_window_panels(window); }
bool host_request(tag<263>, uint64_t, uint32_t window, uint32_t element) {
    return api_window_is_ui_element_visible(window, element);
}
int32_t host_request(tag<264>, uint64_t, uint32_t window, uint32_t element, bool visible, bool animate) {
    return api_window_set_ui_element_visible(window, element, visible, animate);
}
std::vector<std::string> host_request(tag<265>, uint64_t, uint32_t window) { return api_window_folders(window); }
std::string host_request(tag<266>, uint64_t, uint32_t window) { return api_window_project_file_name(window); }
value host_request(tag<267>, uint64_t, uint32_t window) { return api_window_get_project_data(window); }
int32_t host_request(tag<268>, uint64_t, uint32_t window, value const& data) {
    return api_window_set_project_data(window, data);
}
std::string host_request(tag<269>, uint64_t, uint32_t window) { return api_window_workspace_file_name(window); }
uint32_t host_request(tag<270>, uint64_t, uint32_t window) { return api_window_settings(window); }
uint32_t host_request(tag<271>, uint64_t, uint32_t window) { return api_window_template_settings(window); }
std::map<std::string, std::string> host_request(tag<277>, uint64_t, uint32_t window) {
    return api_window_extract_variables(window);
}
void host_request(tag<278>, uint64_t, uint32_t window, std::string const& text) {
    api_window_status_message(window, text);
}
bool host_request(tag<279>, uint64_t, uint32_t window) { return api_window_is_dragging(window); }
// The application and view services.
void host_request(tag<3>, uint64_t, std::string const& a0) { api_log_message(a0); }
void host_request(tag<4>, uint64_t runner, plugin_api::object_id a0, int32_t a1) { api_set_timeout(runner_python_version(runner), a0, a1); }
void host_request(tag<5>, uint64_t, std::string const& a0) { api_status_message(a0); }
void host_request(tag<6>, uint64_t, std::string const& a0) { api_error_message(a0); }
int32_t host_request(tag<7>, uint64_t, std::string const& a0) { return api_message_dialog(a0); }
bool host_request(tag<8>, uint64_t, std::string const& a0, std::string const& a1, std::string const& a2) { return api_ok_cancel_dialog(a0, a1, a2); }
int32_t host_request(tag<9>, uint64_t, std::string const& a0, std::string const& a1, std::string const& a2, std::string const& a3) { return api_yes_no_cancel_dialog(a0, a1, a2, a3); }
void host_request(tag<10>, uint64_t runner, value const& a0, std::string const& a1, uint32_t a2, plugin_api::object_id a3) { api_open_dialog(runner_python_version(runner), a0, a1, a2, a3); }
void host_request(tag<11>, uint64_t runner, value const& a0, std::string const& a1, std::string const& a2, std::string const& a3, plugin_api::object_id a4) { api_save_dialog(runner_python_version(runner), a0, a1, a2, a3, a4); }
void host_request(tag<12>, uint64_t runner, std::string const& a0, bool a1, plugin_api::object_id a2) { api_select_folder_dialog(runner_python_version(runner), a0, a1, a2); }
void host_request(tag<13>, uint64_t runner, plugin_api::object_id a0, std::string const& a1, std::optional<int32_t> const& a2) { api_choose_font_dialog(runner_python_version(runner), a0, a1, a2); }
int32_t host_request(tag<14>, uint64_t, std::string const& a0, value const& a1) { return api_run_command(a0, a1); }
void host_request(tag<16>, uint64_t, std::string const& a0) { api_set_clipboard(a0); }
void host_request(tag<17>, uint64_t runner, plugin_api::object_id a0, int64_t a1) { api_get_clipboard_async(runner_python_version(runner), a0, a1); }
std::string host_request(tag<18>, uint64_t, int64_t a0) { return api_get_clipboard(a0); }
void host_request(tag<19>, uint64_t, bool a0) { api_log_commands(a0); }
void host_request(tag<20>, uint64_t, bool a0) { api_log_input(a0); }
void host_request(tag<21>, uint64_t, bool a0) { api_log_fps(a0); }
void host_request(tag<22>, uint64_t, bool a0) { api_log_result_regex(a0); }
void host_request(tag<23>, uint64_t, bool a0) { set_log_indexing(a0); }
void host_request(tag<24>, uint64_t, bool a0) { api_log_build_systems(a0); }
void host_request(tag<25>, uint64_t, bool a0) { api_log_control_tree(a0); }
bool host_request(tag<26>, uint64_t) { return api_get_log_commands(); }
bool host_request(tag<27>, uint64_t) { return api_log_input_flag.load(std::memory_order_relaxed); }
bool host_request(tag<28>, uint64_t) { return api_get_log_fps(); }
bool host_request(tag<29>, uint64_t) { return api_get_log_result_regex(); }
bool host_request(tag<30>, uint64_t) { return log_indexing(); }
bool host_request(tag<31>, uint64_t) { return api_get_log_build_systems(); }
bool host_request(tag<32>, uint64_t) { return api_log_control_tree_flag.load(std::memory_order_relaxed); }
value host_request(tag<33>, uint64_t) { return api_ui_info(); }
uint64_t host_request(tag<34>, uint64_t, std::string const& a0, std::string const& a1) { return api_score_selector(a0, a1); }
std::optional<resource_status> host_request(tag<35>, uint64_t, std::string const& a0) { return api_stat_resource_dir(a0); }
std::optional<resource_status> host_request(tag<36>, uint64_t, std::string const& a0) { return api_stat_resource_file(a0); }
plugin_api::python_result<std::string> host_request(tag<37>, uint64_t, std::string const& a0, uint64_t a1) { return api_load_resource(a0, a1); }
plugin_api::python_result<std::vector<unsigned char>> host_request(tag<38>, uint64_t, std::string const& a0, uint64_t a1) { return api_load_binary_resource(a0, a1); }
std::vector<std::string> host_request(tag<39>, uint64_t, std::string const& a0) { return api_find_resources(a0); }
value host_request(tag<40>, uint64_t, value const& a0, std::map<std::string, std::string> const& a1) { return api_expand_variables(a0, a1); }
value host_request(tag<41>, uint64_t) { return api_get_macro(); }
std::vector<std::string> host_request(tag<42>, uint64_t) { return api_folder_history(); }
std::vector<std::string> host_request(tag<43>, uint64_t) { return api_project_history(); }
std::vector<plugin_api::api_syntax_summary> host_request(tag<44>, uint64_t) { return api_list_syntaxes(); }
std::optional<plugin_api::api_syntax_summary> host_request(tag<45>, uint64_t, std::string const& a0) { return api_get_syntax(a0); }
std::optional<plugin_api::api_syntax_summary> host_request(tag<46>, uint64_t, std::string const& a0, std::string const& a1) { return api_find_syntax_for_file(a0, a1); }
std::pair<int32_t, std::vector<std::string>> host_request(tag<48>, uint64_t, std::string const& a0) { return api_run_syntax_test(a0); }
double host_request(tag<49>, uint64_t, std::string const& a0, std::string const& a1) { return api_profile_syntax_definition(a0, a1); }
std::vector<pattern_incompatibility> host_request(tag<50>, uint64_t, std::string const& a0) { return api_incompatible_syntax_patterns(a0); }
std::vector<plugin_api::profile_data_t> host_request(tag<51>, uint64_t) { return plugin_get_profiling_data(); }
uint32_t host_request(tag<52>, uint64_t, std::string const& a0) { return api_load_settings(a0); }
void host_request(tag<53>, uint64_t, std::string const& a0) { api_save_settings(a0); }
value host_request(tag<54>, uint64_t, uint32_t a0, std::string const& a1) { return api_settings_get(a0, a1); }
value host_request(tag<55>, uint64_t, uint32_t a0, std::string const& a1, value const& a2) { return api_settings_get_default(a0, a1, a2); }
bool host_request(tag<56>, uint64_t, uint32_t a0, std::string const& a1) { return api_settings_has(a0, a1); }
int32_t host_request(tag<57>, uint64_t, uint32_t a0, std::string const& a1, value const& a2) { return api_settings_set(a0, a1, a2); }
int32_t host_request(tag<58>, uint64_t, uint32_t a0, std::string const& a1) { return api_settings_erase(a0, a1); }
int32_t host_request(tag<59>, uint64_t runner, uint32_t a0, std::string const& a1, plugin_api::object_id a2) { return api_settings_add_on_change(runner_python_version(runner), a0, a1, a2); }
int32_t host_request(tag<60>, uint64_t, uint32_t a0, std::string const& a1) { return api_settings_clear_on_change(a0, a1); }
std::map<std::string, value> host_request(tag<61>, uint64_t, uint32_t a0) { return api_settings_to_dict(a0); }
uint32_t host_request(tag<62>, uint64_t, uint32_t a0) { return api_view_buffer_id(a0); }
uint32_t host_request(tag<63>, uint64_t, uint32_t a0) { return api_view_sheet_id(a0); }
bool host_request(tag<65>, uint64_t, uint32_t a0) { return api_view_is_primary(a0); }
std::string host_request(tag<66>, uint64_t, uint32_t a0) { return api_view_file_name(a0); }
int32_t host_request(tag<67>, uint64_t, uint32_t a0, std::string const& a1) { return api_view_retarget(a0, a1); }
std::string host_request(tag<68>, uint64_t, uint32_t a0) { return api_view_get_name(a0); }
int32_t host_request(tag<69>, uint64_t, uint32_t a0, std::string const& a1) { return api_view_set_name(a0, a1); }
void host_request(tag<70>, uint64_t, uint32_t a0) { api_view_reset_reference_document(a0); }
void host_request(tag<71>, uint64_t, uint32_t a0, std::string const& a1) { api_view_set_reference_document(a0, a1); }
bool host_request(tag<72>, uint64_t, uint32_t a0) { return api_view_is_loading(a0); }
bool host_request(tag<73>, uint64_t, uint32_t a0) { return api_view_is_dirty(a0); }
bool host_request(tag<74>, uint64_t, uint32_t a0) { return api_view_is_read_only(a0); }
void host_request(tag<75>, uint64_t, uint32_t a0, bool a1) { api_view_set_read_only(a0, a1); }
bool host_request(tag<76>, uint64_t, uint32_t a0) { return api_view_is_scratch(a0); }
int32_t host_request(tag<77>, uint64_t, uint32_t a0, bool a1) { return api_view_set_scratch(a0, a1); }
std::string host_request(tag<78>, uint64_t, uint32_t a0) { return api_view_encoding(a0); }
int32_t host_request(tag<79>, uint64_t, uint32_t a0, std::string const& a1) { return api_view_set_encoding(a0, a1); }
std::string host_request(tag<80>, uint64_t, uint32_t a0) { return api_view_line_endings(a0); }
int32_t host_request(tag<81>, uint64_t, uint32_t a0, std::string const& a1) { return api_view_set_line_endings(a0, a1); }
int64_t host_request(tag<82>, uint64_t, uint32_t a0) { return api_view_size(a0); }
std::string host_request(tag<86>, uint64_t, uint32_t a0, int64_t a1, int64_t a2) { return api_view_substr(a0, a1, a2); }
uint32_t host_request(tag<87>, uint64_t, uint32_t a0, int64_t a1) { return api_view_classify(a0, a1); }
uint64_t host_request(tag<88>, uint64_t, uint32_t a0, int64_t a1, bool a2, uint32_t a3, std::string const& a4, std::string const& a5) { return api_view_find_by_class(a0, a1, a2, a3, a4, a5); }
SelectionRegion host_request(tag<89>, uint64_t, uint32_t a0, int64_t a1, int64_t a2, uint32_t a3, std::string const& a4, std::string const& a5) { return api_view_expand_by_class(a0, a1, a2, a3, a4, a5); }
value host_request(tag<92>, uint64_t, uint32_t a0, std::string const& a1, int64_t a2) { return api_view_meta_info(a0, a1, a2); }
std::vector<std::pair<SelectionRegion, std::string>> host_request(tag<93>, uint64_t, uint32_t a0, int64_t a1, int64_t a2) { return api_view_extract_tokens_with_scopes(a0, a1, a2); }
SelectionRegion host_request(tag<94>, uint64_t, uint32_t a0, int64_t a1) { return api_view_extract_scope(a0, a1); }
std::optional<SelectionRegion> host_request(tag<95>, uint64_t, uint32_t a0, int64_t a1, std::string const& a2) { return api_view_expand_to_scope(a0, a1, a2); }
std::string host_request(tag<96>, uint64_t, uint32_t a0, int64_t a1) { return api_view_scope_name(a0, a1); }
std::vector<plugin_api::context_stack_frame> host_request(tag<97>, uint64_t, uint32_t a0, int64_t a1) { return api_view_context_backtrace(a0, a1); }
bool host_request(tag<98>, uint64_t, uint32_t a0, int64_t a1, std::string const& a2) { return api_view_match_selector(a0, a1, a2); }
uint64_t host_request(tag<99>, uint64_t, uint32_t a0, int64_t a1, std::string const& a2) { return api_view_score_selector(a0, a1, a2); }
std::vector<SelectionRegion> host_request(tag<100>, uint64_t, uint32_t a0, std::string const& a1) { return api_view_find_by_selector(a0, a1); }
value host_request(tag<101>, uint64_t, uint32_t a0, std::string const& a1) { return api_view_style_for_scope(a0, a1); }
value host_request(tag<102>, uint64_t, uint32_t a0) { return api_view_style(a0); }
std::pair<int32_t, int32_t> host_request(tag<103>, uint64_t, uint32_t a0, int64_t a1) { return api_view_row_col(a0, a1); }
std::pair<int32_t, int32_t> host_request(tag<104>, uint64_t, uint32_t a0, int64_t a1) { return api_view_row_col_utf16(a0, a1); }
std::pair<int32_t, int32_t> host_request(tag<105>, uint64_t, uint32_t a0, int64_t a1) { return api_view_row_col_utf8(a0, a1); }
int64_t host_request(tag<106>, uint64_t, uint32_t a0, int32_t a1, int32_t a2, bool a3) { return api_view_text_point(a0, a1, a2, a3); }
int64_t host_request(tag<107>, uint64_t, uint32_t a0, int32_t a1, int32_t a2, bool a3) { return api_view_text_point_utf16(a0, a1, a2, a3); }
int64_t host_request(tag<108>, uint64_t, uint32_t a0, int32_t a1, int32_t a2, bool a3) { return api_view_text_point_utf8(a0, a1, a2, a3); }
std::pair<int64_t, int64_t> host_request(tag<109>, uint64_t, uint32_t a0, int64_t a1) { return api_view_code_units_at(a0, a1); }
std::pair<int64_t, int64_t> host_request(tag<110>, uint64_t, uint32_t a0) { return api_view_total_code_units(a0); }
std::vector<SelectionRegion> host_request(tag<112>, uint64_t, uint32_t a0, SelectionRegion const& a1) { return api_view_lines(a0, a1); }
std::vector<SelectionRegion> host_request(tag<113>, uint64_t, uint32_t a0, SelectionRegion const& a1) { return api_view_split_by_newlines(a0, a1); }
SelectionRegion host_request(tag<114>, uint64_t, uint32_t a0, int64_t a1) { return api_view_line_from_point(a0, a1); }
SelectionRegion host_request(tag<115>, uint64_t, uint32_t a0, SelectionRegion const& a1) { return api_view_line_from_region(a0, a1); }
SelectionRegion host_request(tag<116>, uint64_t, uint32_t a0, int64_t a1) { return api_view_full_line_from_point(a0, a1); }
SelectionRegion host_request(tag<117>, uint64_t, uint32_t a0, SelectionRegion const& a1) { return api_view_full_line_from_region(a0, a1); }
SelectionRegion host_request(tag<118>, uint64_t, uint32_t a0, int64_t a1) { return api_view_word_from_point(a0, a1); }
SelectionRegion host_request(tag<119>, uint64_t, uint32_t a0, SelectionRegion const& a1) { return api_view_word_from_region(a0, a1); }
SelectionRegion host_request(tag<120>, uint64_t, uint32_t a0) { return api_view_visible_region(a0); }
SelectionRegion host_request(tag<121>, uint64_t, uint32_t a0, int64_t a1) { return api_view_indented_region(a0, a1); }
int32_t host_request(tag<122>, uint64_t, uint32_t a0, int64_t a1) { return api_view_indentation_level(a0, a1); }
void host_request(tag<124>, uint64_t, uint32_t a0, int64_t a1, bool a2, bool a3, bool a4) { api_view_show_point(a0, a1, a2, a3, a4); }
void host_request(tag<125>, uint64_t, uint32_t a0, SelectionRegion const& a1, bool a2, bool a3, bool a4) { api_view_show_region(a0, a1, a2, a3, a4); }
void host_request(tag<126>, uint64_t, uint32_t a0, int64_t a1, bool a2) { api_view_show_point_at_center(a0, a1, a2); }
void host_request(tag<127>, uint64_t, uint32_t a0, SelectionRegion const& a1, bool a2) { api_view_show_region_at_center(a0, a1, a2); }
uint32_t host_request(tag<131>, uint64_t, uint32_t a0) { return api_view_change_count(a0); }
std::tuple<uint64_t, uint32_t, uint64_t> host_request(tag<132>, uint64_t, uint32_t a0) { return api_view_change_id(a0); }
SelectionRegion host_request(tag<133>, uint64_t, uint32_t a0, SelectionRegion const& a1, std::tuple<uint64_t, uint32_t, uint64_t> const& a2) { return api_view_transform_region_from(a0, a1, a2); }
uint32_t host_request(tag<134>, uint64_t, uint32_t a0) { return api_view_window(a0); }
std::vector<uint32_t> host_request(tag<135>, uint64_t, uint32_t a0) { return api_view_clones(a0); }
std::pair<double, double> host_request(tag<139>, uint64_t, uint32_t a0) { return api_view_viewport_position(a0); }
void host_request(tag<140>, uint64_t, uint32_t a0, std::pair<double, double> const& a1, bool a2) { api_view_set_viewport_position(a0, a1, a2); }
std::pair<double, double> host_request(tag<141>, uint64_t, uint32_t a0) { return api_view_viewport_extents(a0); }
std::pair<double, double> host_request(tag<142>, uint64_t, uint32_t a0) { return api_view_layout_extents(a0); }
std::pair<double, double> host_request(tag<143>, uint64_t, uint32_t a0, int64_t a1) { return api_view_text_to_layout(a0, a1); }
int64_t host_request(tag<144>, uint64_t, uint32_t a0, std::pair<double, double> const& a1) { return api_view_layout_to_text(a0, a1); }
std::pair<double, double> host_request(tag<145>, uint64_t, uint32_t a0, std::pair<double, double> const& a1) { return api_view_window_to_layout(a0, a1); }
std::pair<double, double> host_request(tag<146>, uint64_t, uint32_t a0, std::pair<double, double> const& a1) { return api_view_layout_to_window(a0, a1); }
double host_request(tag<147>, uint64_t, uint32_t a0) { return api_view_line_height(a0); }
double host_request(tag<148>, uint64_t, uint32_t a0) { return api_view_em_width(a0); }
int32_t host_request(tag<162>, uint64_t, uint32_t a0, std::string const& a1) { return api_view_assign_syntax(a0, a1); }
std::optional<plugin_api::api_syntax_summary> host_request(tag<163>, uint64_t, uint32_t a0) { return api_view_syntax(a0); }
std::vector<plugin_api::symbol_region> host_request(tag<164>, uint64_t, uint32_t a0) { return api_view_symbol_regions(a0); }
std::vector<plugin_api::symbol_region> host_request(tag<165>, uint64_t, uint32_t a0, uint32_t a1) { return api_view_indexed_symbol_regions(a0, a1); }
std::vector<std::pair<SelectionRegion, std::string>> host_request(tag<166>, uint64_t, uint32_t a0) { return api_view_symbols(a0); }
std::vector<std::pair<SelectionRegion, std::string>> host_request(tag<167>, uint64_t, uint32_t a0) { return api_view_indexed_symbols(a0); }
std::vector<std::pair<SelectionRegion, std::string>> host_request(tag<168>, uint64_t, uint32_t a0) { return api_view_indexed_references(a0); }
std::vector<std::string> host_request(tag<172>, uint64_t, uint32_t a0, std::string const& a1, int64_t a2) { return api_view_extract_completions(a0, a1, a2); }
uint32_t host_request(tag<186>, uint64_t, uint32_t a0) { return api_view_settings(a0); }
bool host_request(tag<187>, uint64_t, uint32_t a0) { return api_view_get_overwrite_status(a0); }
void host_request(tag<188>, uint64_t, uint32_t a0, bool a1) { api_view_set_overwrite_status(a0, a1); }
void host_request(tag<194>, uint64_t, uint32_t a0) { api_view_clear_undo_stack(a0); }
void host_request(tag<280>, uint64_t runner_index, plugin_command_list const& commands) {
    api_notify_application_commands(runner_index, commands);
}

void host_request(tag<282>, uint64_t runner_index, uint32_t sequence, uint32_t reloads_done,
                  std::optional<std::vector<std::string>> const& names) {
    take_runner_listened_hooks(runner_index, sequence, reloads_done, names);
}

// Whether a command would take palette input.
bool host_request(tag<15>, uint64_t, std::string const& name, value const& args) {
    return api_can_accept_input(name, args);
}
bool host_request(tag<91>, uint64_t, uint32_t view, std::string const& name, value const& args) {
    return api_view_can_accept_input(view, name, args);
}
bool host_request(tag<219>, uint64_t, uint32_t window, std::string const& name, value const& args) {
    return api_window_can_accept_input(window, name, args);
}

template <uint32_t Id, typename Result, typename... Arguments>
void decode_request(uint64_t runner_index, binary_input_stream& in, std::tuple<Arguments...>*) {
    decode_message<Result, Arguments...>(
        runner_index, Id,
        [runner_index](Arguments const&... arguments) -> Result {
            if constexpr (requires { host_request(tag<Id>(), runner_index, arguments...); }) {
                return host_request(tag<Id>(), runner_index, arguments...);
            } else {
                (void)runner_index;
                ((void)arguments, ...);
                if constexpr (!std::is_void_v<Result>) return Result{};
            }
        },
        in);
}

template <uint32_t Id>
void dispatch_request(uint64_t runner_index, binary_input_stream& in) {
    using request = plugin_api::api_request<Id>;
    decode_request<Id, typename request::result>(runner_index, in,
                                                 static_cast<typename request::arguments*>(nullptr));
}

using dispatcher = void (*)(uint64_t, binary_input_stream&);

template <uint32_t... Offsets>
constexpr auto make_dispatchers(std::integer_sequence<uint32_t, Offsets...>) {
    return std::array<dispatcher, sizeof...(Offsets)>{&dispatch_request<Offsets + 1>...};
}

constexpr auto dispatchers = make_dispatchers(std::make_integer_sequence<uint32_t, plugin_api::api_request_count>());

}  // namespace

void dispatch_host_request(uint64_t runner_index, string_buffer const& message) {
    if (plugin_runners_stopped()) return;
    binary_input_stream in(message.data, message.data + message.length);
    uint32_t const id = read_primitive<uint32_t>(in);
    if (!in.ok() || id == 0 || id > plugin_api::api_request_count) return;
    dispatchers[id - 1](runner_index, in);
}
