/*
 * Finds, places, selects and closes sheets for plug-ins. A view id leads to a text control, and
 * sheet_showing walks the groups for the sheet that shows it; requests by sheet id ask a
 * sheet_list where that sheet lies. Both ways of closing end in one helper, which also answers the
 * callback when there was nothing to close. Selecting works out its changes first and then applies
 * them between begin_change and end_change.
 */
#include "plugin/host/window_sheet_requests.h"

#include <map>
#include <memory>
#include <set>

#include "app/window/edit_window.h"
#include "app/window/sheet_kinds/sheet_text_control.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "app/window/sheets/sheet_list.h"
#include "app/window/sheets/sheet_list_group.h"
#include "core/history_list.h"
#include "core/path_functions.h"
#include "platform/interfaces/window.h"
#include "platform/native_window.h"
#include "plugin/host/find_view_by_id.h"
#include "plugin/host/plugin_windows.h"
#include "plugin/host/register_plugin_view.h"

namespace {

bool shows(sheet* s, tandril_text_control const* control) {
    auto* text = dynamic_cast<text_sheet*>(s);
    return text && text->text_control() == control;
}

// The first sheet in group and tab order that shows the control, each
// group's transient sheet after its tabs when asked.
sheet* sheet_showing(edit_window& window, tandril_text_control const* control, bool transient_too) {
    // The comparison in shows is by pointer, so a null control would match a text sheet whose
    // text_control() is null.
    if (!control) return nullptr;
    for (int32_t group = 0; group < window.sheet_list()->group_count(); ++group) {
        for (SP<sheet> const& tab : window.sheets_in_group(group))
            if (shows(tab.get(), control)) return tab.get();
        if (transient_too && shows(window.transient_sheet_in_group(group), control))
            return window.transient_sheet_in_group(group);
    }
    return nullptr;
}

sheet* sheet_of_view(edit_window& window, uint32_t view_id) {
    return sheet_showing(window, find_control_by_id(view_id), true);
}

// The outcome when the close ended before returning, else false.
bool close(edit_window* window, sheet* s, SP<plugin_callback> done) {
    // Callers pass null when the window or sheet was not found. The callback then hears false, so
    // a plug-in waiting for it still gets its answer.
    if (!window || !s) {
        if (done) done->call_bool(false);
        return false;
    }
    // Closing may let go of the window's own reference; this one keeps the sheet alive until the
    // call returns.
    SP<sheet> const held(s);
    // The window may ask the user first; the outcome comes later then.
    auto const closed_now = std::make_shared<bool>(false);
    // The lambda may run after this function has returned, so it shares ownership of the flag; a
    // reference to a local would dangle by then. If it runs during close_sheet, the return below
    // reads the outcome, otherwise the initial false.
    window->close_sheet(s, [done, closed_now](bool closed) {
        *closed_now = closed;
        if (done) done->call_bool(closed);
    });
    return *closed_now;
}

}  // namespace

uint32_t api_window_new_html_sheet(uint32_t window_id, std::string const& name, std::string const& contents,
                                   uint32_t flags, int32_t group) {
    edit_window* window = find_window_by_id(window_id);
    if (!window) return 0;
    sheet* made = window->new_html_sheet(substring(name), substring(contents), flags & (open_transient | open_add_to_selection), group);
    return made ? plugin_sheet_ids().register_object(made) : 0;
}

uint32_t api_window_find_open_file(uint32_t window_id, std::string const& path, int32_t group) {
    edit_window* window = find_window_by_id(window_id);
    if (!window) return 0;
    // The plug-in's native path is converted to the internal form before the search;
    // api_window_file_history converts the other way.
    auto* text = dynamic_cast<text_sheet*>(window->find_open_file(substring(convert_from_native_path(path)), group));
    return text ? register_plugin_view(text->text_control()) : 0;
}

std::vector<std::string> api_window_file_history(uint32_t window_id) {
    edit_window* window = find_window_by_id(window_id);
    if (!window) return {};
    history_list const& history = window->file_history();
    std::vector<std::string> paths;
    for (int i = 0; i < history.size(); ++i) paths.push_back(convert_to_native_path(history.at(i)));
    return paths;
}

int32_t api_window_focus_view(uint32_t window_id, uint32_t view_id) {
    tandril_text_control* control = find_control_by_id(view_id);
    edit_window* window = find_window_by_id(window_id);
    if (!control || !window) return 0;
    // Transient sheets are left out of this search, so a view in one takes the branch below: its
    // control gets the focus directly, provided it lies in a window.
    if (sheet* tab = sheet_showing(*window, control, false)) {
        window->focus_sheet(tab);
    } else if (control->window()) {
        control->focus(nullptr);
    }
    return 0;
}

// When the list is empty, or names only sheets outside this window, no group enters the maps and
// no selection changes.
int32_t api_window_select_sheets(uint32_t window_id, std::vector<uint32_t> const& sheet_ids) {
    // Held while the selection changes; ordered by identity.
    std::vector<SP<sheet>> held;
    std::set<sheet*> wanted;
    for (uint32_t id : sheet_ids) {
        SP<sheet> found = find_sheet_by_id(id);
        if (found && wanted.insert(found.get()).second) held.push_back(std::move(found));
    }
    edit_window* window = find_window_by_id(window_id);
    if (!window) return 0;
    sheet_list& list = *window->sheet_list();
    std::map<int32_t, std::vector<int64_t>> add, drop;
    for (sheet* s : wanted) {
        int32_t group = -1;
        int64_t tab = -1;
        bool transient = false;
        if (!list.find(s, &group, &tab, &transient)) continue;
        // The group gets its entry before the test, even if nothing is to be added: a group whose
        // wanted sheets are all selected already must still lose its other selected tabs.
        std::vector<int64_t>& adding = add[group];
        if (!transient && !list.group_at(group)->is_selected(tab)) adding.push_back(tab);
    }
    // With tabs 0 and 1 selected and the sheets of tabs 1 and 2 wanted, add holds 2 and drop holds
    // 0. A transient sheet has tab -1 and so never enters drop.
    for (auto const& [group, adding] : add) {
        for (SP<sheet> const& selected : window->selected_sheets_in_group(group)) {
            int32_t g = -1;
            int64_t tab = -1;
            bool transient = false;
            if (!wanted.count(selected.get()) && list.find(selected.get(), &g, &tab, &transient) && tab >= 0)
                drop[group].push_back(tab);
        }
    }
    // Every position was looked up before this point, so no search runs on a half-changed
    // selection. Tabs are added before others are dropped.
    list.begin_change();
    for (auto const& [group, adding] : add)
        for (int64_t tab : adding) list.group_at(group)->select(tab, false, select_extend);
    for (auto const& [group, dropping] : drop)
        for (int64_t tab : dropping) list.group_at(group)->select(tab, true, select_focus | select_reveal);
    list.end_change();
    return 0;
}

int32_t api_window_bring_to_front(uint32_t window_id) {
    edit_window* window = find_window_by_id(window_id);
    if (px_window_t* native = window && window->window() ? window->window()->native_window() : nullptr) {
        px_window_show(native, true);
        px_window_present(native);
    }
    return 0;
}

std::pair<int32_t, int32_t> api_window_get_view_index(uint32_t window_id, uint32_t view_id) {
    edit_window* window = find_window_by_id(window_id);
    sheet* s = window ? sheet_of_view(*window, view_id) : nullptr;
    int32_t group = -1;
    int64_t tab = -1;
    bool transient = false;
    if (!s || !window->sheet_list()->find(s, &group, &tab, &transient)) return {-1, -1};
    return {group, int32_t(tab)};
}

int32_t api_window_set_view_index(uint32_t window_id, uint32_t view_id, int32_t group, int32_t index) {
    edit_window* window = find_window_by_id(window_id);
    if (sheet* s = window ? sheet_of_view(*window, view_id) : nullptr) window->move_sheets(group, {SP<sheet>(s)}, index, true);
    return 0;
}

uint32_t api_window_promote_sheet(uint32_t window_id, uint32_t sheet_id) {
    edit_window* window = find_window_by_id(window_id);
    SP<sheet> const s = find_sheet_by_id(sheet_id);
    int32_t group = -1;
    int64_t tab = -1;
    bool transient = false;
    if (!window || !s || !window->sheet_list()->find(s.get(), &group, &tab, &transient)) return 0;
    // A transient sheet has no tab, so the list has to give it one; a semi-transient sheet has its
    // tab already and only loses the flag. A regular tab is left as it is.
    if (transient) {
        window->sheet_list()->promote_transient_sheet(s.get());
    } else if (s->is_semi_transient()) {
        s->set_flags(s->flags() & ~sheet_semi_transient);
    }
    return 0;
}

bool api_window_close_file(uint32_t window_id, uint32_t view_id, SP<plugin_callback> done) {
    edit_window* window = find_window_by_id(window_id);
    return close(window, window ? sheet_of_view(*window, view_id) : nullptr, std::move(done));
}

void api_sheet_close(uint32_t sheet_id, SP<plugin_callback> done) {
    SP<sheet> const s = find_sheet_by_id(sheet_id);
    edit_window* window = nullptr;
    if (s) {
        plugin_window_source* source = current_plugin_window_source();
        for (edit_window* candidate : source ? source->windows() : std::vector<edit_window*>{}) {
            int32_t group = -1;
            int64_t tab = -1;
            bool transient = false;
            if (candidate->sheet_list()->find(s.get(), &group, &tab, &transient)) window = candidate;
        }
    }
    // The immediate outcome is not returned here, so the plug-in learns it through the callback
    // alone; a sheet found in no window reports false.
    close(window, window ? s.get() : nullptr, std::move(done));
}
