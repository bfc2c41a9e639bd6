/*
 * Answers plug-in requests that name windows, sheets and views by number. A request typically
 * turns the window id into an edit_window, asks it or its sheet_list, and turns the sheets that
 * come back into ids through the helpers at the top. Windows and sheets get their ids from
 * registries, while a view id belongs to the text control of a text sheet, so a sheet of another
 * kind can be named as a sheet but not as a view.
 */
#include "plugin/host/window_requests.h"

#include "app/window/edit_window.h"
#include "app/window/sheet_kinds/sheet_text_control.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "app/window/sheets/sheet_list.h"
#include "app/window/sheets/sheet_list_group.h"
#include "plugin/host/plugin_windows.h"
#include "plugin/host/register_plugin_view.h"

namespace {

// Only these of a plug-in's flags reach a new sheet: transient and add to
// the selection.
constexpr uint32_t new_sheet_flags = open_transient | open_add_to_selection;

uint32_t sheet_id(sheet* s) { return plugin_sheet_ids().register_object(s); }

// Gives 0 for a null sheet as well as for one that is not a text sheet, since dynamic_cast yields
// null in both cases. Callers can therefore pass a missing active or transient sheet straight in.
uint32_t view_id(sheet* s) {
    auto* text = dynamic_cast<text_sheet*>(s);
    return text ? register_plugin_view(text->text_control()) : 0;
}

// One id for each sheet, in the given order; view_ids leaves sheets out, so positions in the two
// answers need not match.
std::vector<uint32_t> sheet_ids(std::vector<SP<sheet>> const& sheets) {
    std::vector<uint32_t> ids;
    ids.reserve(sheets.size());
    for (SP<sheet> const& s : sheets) ids.push_back(sheet_id(s.get()));
    return ids;
}

// The views of the text sheets among them.
std::vector<uint32_t> view_ids(std::vector<SP<sheet>> const& sheets) {
    std::vector<uint32_t> ids;
    for (SP<sheet> const& s : sheets)
        if (dynamic_cast<text_sheet*>(s.get())) ids.push_back(view_id(s.get()));
    return ids;
}

}  // namespace

uint32_t api_window_active_sheet(uint32_t window_id) {
    edit_window* window = find_window_by_id(window_id);
    return window ? sheet_id(window->active_sheet()) : 0;
}

uint32_t api_window_active_view(uint32_t window_id) {
    edit_window* window = find_window_by_id(window_id);
    return window ? view_id(window->active_sheet()) : 0;
}

uint32_t api_active_window() {
    plugin_window_source* source = current_plugin_window_source();
    return source ? plugin_window_ids().register_object(source->current_window()) : 0;
}

std::vector<uint32_t> api_windows() {
    plugin_window_source* source = current_plugin_window_source();
    if (!source) return {};
    std::vector<uint32_t> ids;
    for (edit_window* window : source->windows()) ids.push_back(plugin_window_ids().register_object(window));
    return ids;
}

uint32_t api_window_new_file(uint32_t window_id, uint32_t flags, std::string const& syntax) {
    edit_window* window = find_window_by_id(window_id);
    if (!window) return 0;
    // The active group's stack is updated before the new sheet is made. When group_at gives no
    // group, this step is left out and the file is still made.
    if (sheet_list::group* active = window->sheet_list()->group_at(window->sheet_list()->active_group()))
        active->update_stack();
    // The mask clears the other bits, so a request with extra flags set still goes through, with
    // only the two allowed ones passed on.
    return view_id(window->new_file(-1, flags & new_sheet_flags, substring(syntax)));
}

uint32_t api_window_open_file(uint32_t window_id, std::string const& path, uint32_t flags, int32_t group) {
    edit_window* window = find_window_by_id(window_id);
    return window ? view_id(window->open_file(substring(path), group, flags)) : 0;
}

int32_t api_window_num_groups(uint32_t window_id) {
    edit_window* window = find_window_by_id(window_id);
    return window ? window->sheet_list()->group_count() : 0;
}

int32_t api_window_active_group(uint32_t window_id) {
    edit_window* window = find_window_by_id(window_id);
    return window ? window->sheet_list()->active_group() : 0;
}

int32_t api_window_focus_group(uint32_t window_id, int32_t group) {
    edit_window* window = find_window_by_id(window_id);
    // With three groups, 0 to 2 move the focus, while -1 and 3 are ignored; the answer is 0 either
    // way.
    if (window && group >= 0 && group < window->sheet_list()->group_count()) window->focus_group(group);
    return 0;
}

std::pair<int32_t, int32_t> api_window_get_sheet_index(uint32_t window_id, uint32_t sheet) {
    edit_window* window = find_window_by_id(window_id);
    // The parameter hides the type of the same name, hence ::sheet. The reference keeps the sheet
    // alive while the list is searched.
    SP<::sheet> const found = find_sheet_by_id(sheet);
    int32_t group = -1;
    int64_t tab = -1;
    bool transient = false;
    if (!window || !found || !window->sheet_list()->find(found.get(), &group, &tab, &transient)) return {-1, -1};
    // A transient sheet in group 2 gives (2, -1), so it is the group, not the tab, that tells a
    // sheet the window holds from one it does not.
    return {group, int32_t(tab)};
}

// A move of one sheet that also selects it, so both requests share one path through move_sheets.
int32_t api_window_set_sheet_index(uint32_t window_id, uint32_t sheet, int32_t group, int32_t index) {
    return api_window_move_sheets_to_group(window_id, {sheet}, group, index, true);
}

int32_t api_window_move_sheets_to_group(uint32_t window_id, std::vector<uint32_t> const& sheet_ids, int32_t group,
                                        int32_t index, bool select) {
    edit_window* window = find_window_by_id(window_id);
    if (!window) return 0;
    std::vector<SP<sheet>> sheets;
    // Ids that name no sheet are dropped and the others keep their order: {5, 9, 6} with 9 unknown
    // moves 5, then 6. The references keep the sheets alive while they change groups.
    for (uint32_t id : sheet_ids)
        if (SP<sheet> found = find_sheet_by_id(id)) sheets.push_back(std::move(found));
    window->move_sheets(group, sheets, index, select);
    return 0;
}

int32_t api_window_focus_sheet(uint32_t window_id, uint32_t sheet) {
    edit_window* window = find_window_by_id(window_id);
    SP<::sheet> const found = find_sheet_by_id(sheet);
    if (window && found) window->focus_sheet(found.get());
    return 0;
}

std::vector<uint32_t> api_window_views(uint32_t window_id, bool include_transient) {
    edit_window* window = find_window_by_id(window_id);
    if (!window) return {};
    std::vector<uint32_t> ids;
    // Group by group, a transient text sheet goes in ahead of the tabs when asked for. A group
    // with such a sheet, one text tab and one HTML tab adds two ids.
    for (int32_t group = 0; group < window->sheet_list()->group_count(); ++group) {
        sheet* transient = window->transient_sheet_in_group(group);
        if (include_transient && dynamic_cast<text_sheet*>(transient)) ids.push_back(view_id(transient));
        std::vector<uint32_t> const tabs = view_ids(window->sheets_in_group(group));
        ids.insert(ids.end(), tabs.begin(), tabs.end());
    }
    return ids;
}

std::vector<uint32_t> api_window_sheets(uint32_t window_id) {
    edit_window* window = find_window_by_id(window_id);
    return window ? sheet_ids(window->sheets()) : std::vector<uint32_t>{};
}

// The cast turns a negative group into a very large one: -1 reaches the window as 4294967295.
uint32_t api_window_active_sheet_in_group(uint32_t window_id, int32_t group) {
    edit_window* window = find_window_by_id(window_id);
    return window ? sheet_id(window->active_sheet_in_group(unsigned(group))) : 0;
}

uint32_t api_window_active_view_in_group(uint32_t window_id, int32_t group) {
    edit_window* window = find_window_by_id(window_id);
    return window ? view_id(window->active_sheet_in_group(unsigned(group))) : 0;
}

std::vector<uint32_t> api_window_views_in_group(uint32_t window_id, int32_t group) {
    edit_window* window = find_window_by_id(window_id);
    return window ? view_ids(window->sheets_in_group(group)) : std::vector<uint32_t>{};
}

std::vector<uint32_t> api_window_sheets_in_group(uint32_t window_id, int32_t group) {
    edit_window* window = find_window_by_id(window_id);
    return window ? sheet_ids(window->sheets_in_group(group)) : std::vector<uint32_t>{};
}

uint32_t api_window_num_sheets_in_group(uint32_t window_id, uint32_t group) {
    edit_window* window = find_window_by_id(window_id);
    // Comparing unsigned keeps out large numbers too, so the cast to int32_t below cannot turn the
    // group negative.
    if (!window || group >= uint32_t(window->sheet_list()->group_count())) return 0;
    return uint32_t(window->sheets_in_group(int32_t(group)).size());
}

std::vector<uint32_t> api_window_selected_sheets(uint32_t window_id) {
    edit_window* window = find_window_by_id(window_id);
    return window ? sheet_ids(window->selected_sheets()) : std::vector<uint32_t>{};
}

uint32_t api_window_num_views_in_group(uint32_t window_id, uint32_t group) {
    edit_window* window = find_window_by_id(window_id);
    if (!window || group >= uint32_t(window->sheet_list()->group_count())) return 0;
    // Counted from the ids themselves, so sheets of other kinds do not count, and the control of
    // each text sheet in the group is registered on the way.
    return uint32_t(view_ids(window->sheets_in_group(int32_t(group))).size());
}

uint32_t api_window_transient_sheet_in_group(uint32_t window_id, int32_t group) {
    edit_window* window = find_window_by_id(window_id);
    return window ? sheet_id(window->transient_sheet_in_group(group)) : 0;
}

uint32_t api_window_transient_view_in_group(uint32_t window_id, int32_t group) {
    edit_window* window = find_window_by_id(window_id);
    return window ? view_id(window->transient_sheet_in_group(group)) : 0;
}

std::vector<uint32_t> api_window_selected_sheets_in_group(uint32_t window_id, int32_t group) {
    edit_window* window = find_window_by_id(window_id);
    return window ? sheet_ids(window->selected_sheets_in_group(group)) : std::vector<uint32_t>{};
}
