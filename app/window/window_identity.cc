// What an editor window tells the world about itself: the native window's
// title, the context keys it answers for key bindings, the focus chain key
// commands travel, what losing the focus does, how a sheet is focused for a
// panel, and the variables build systems, snippets and plug-ins expand.

#include <unistd.h>

#include "app/window/edit_window.h"
#include "app/window/folders/folder_list.h"
#include "app/window/sheet_kinds/setting_values.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "app/window/sheets/sheet_list_group.h"
#include "app/window/window_list.h"
#include "core/application_paths.h"
#include "core/path_functions.h"
#include "platform/native_window.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "ui/bindings/context_answers.h"

namespace {

// The separator goes in once the output has text, so {"a", "b"} with ", " gives "a, b", and empty
// strings at the front leave no stray separator.
std::string joined(std::vector<std::string> const& parts, char const* separator) {
    std::string out;
    for (std::string const& part : parts) {
        if (!out.empty()) out += separator;
        out += part;
    }
    return out;
}

// The path and its folder go to the platform's form on request; the name's
// parts never do.
void add_path_parts(value_map& vars, std::string const& path, char const* prefix, bool native) {
    path_parts const parts = decompose(path);
    std::string const p(prefix);
    // A file in the root folder lies in "/", not in no folder.
    std::string const dir = parts.dir.empty() && !path.empty() && path[0] == '/' ? "/" : parts.dir.str();
    // The prefix names the whole family of keys: "file" gives file, file_path, file_name,
    // file_base_name and file_extension.
    vars[p] = value(native ? convert_to_native_path(path) : path);
    vars[p + "_path"] = value(native ? convert_to_native_path(dir) : dir);
    vars[p + "_name"] = value(parts.name.str());
    vars[p + "_base_name"] = value(parts.stem.str());
    vars[p + "_extension"] = value(parts.ext.str());
}

}  // namespace

// --- the title

void edit_window::request_title_update() {
    // Nothing is remembered here while a session loads, so a title wanted from that time has to be
    // requested again afterwards.
    if (loading_session_) return;
    title_pending_ = true;
    // Asked again even when pending: a request made before the window had
    // a native window reached no update pass.
    set_needs_update();
}

// The flag is cleared before the native window is looked up, so a pass without one uses the
// request up and a later request has to set the title.
void edit_window::update() {
    if (!title_pending_) return;
    title_pending_ = false;
    if (px_window_t* native = px_window()) px_window_set_title(native, title().c_str(), title_marks());
}

unsigned edit_window::title_marks() const {
    unsigned marks = 0;
    if (window_list_ && window_list_->safe_mode()) marks |= px_title_safe_mode;
    // An effective user id of 0 is root, so the mark follows the rights the process runs with, not
    // the user who started it.
    if (geteuid() == 0) marks |= px_title_sudo;
    return marks;
}

std::string edit_window::title() const {
    sheet* s = active_sheet();
    std::string const file = s ? s->file_name() : std::string();
    settings const& prefs = *preferences_;

    std::string label;
    // The first source that exists wins: the workspace file, then the project file, then the names
    // of the open folders.
    if (!workspace_path_.empty()) {
        label = base_name(workspace_path_).str();
    } else if (!project_.path().empty()) {
        label = base_name(project_.path()).str();
    } else if (folders_->folder_count() > 0) {
        label = joined(folders_->display_names(), ", ");
    }

    std::string name;
    if (!file.empty() && bool_setting(prefs, "show_rel_path", true)) {
        ::folder_list::file_location const where = folders_->find_file(file);
        // A file outside the open folders leaves the name empty here, and the full-path or
        // leaf-name form below takes over.
        if (where.folder >= 0 && !where.relative_path.empty()) {
            bool const several = folders_->folder_count() >= 2;
            // The folder's label is put in front only with two or more folders, where a relative
            // path alone could mean a file in either.
            name = several ? folders_->folder_label(where.folder).str() + "/" + where.relative_path : where.relative_path;
        }
    }
    if (name.empty() && !file.empty()) {
        if (bool_setting(prefs, "show_full_path", true)) {
            name = display_path(file);
        } else {
            name = leaf_name(file).str();
            if (!s->label_suffix().empty()) name += " - " + s->label_suffix().str();
        }
    }
    // Reached with an empty name mostly by sheets that have no file; their own name stands in.
    if (name.empty() && s) name = s->name().str();
    if (s && !name.empty() && s->modified_state() != 0) name += " \u2022";

    if (label.empty()) return name;
    if (name.empty()) return label;
    return bool_setting(prefs, "show_project_first", false) ? label + " - " + name : name + " (" + label + ")";
}

// --- context keys and the focus

bool edit_window::query_context(context_query const& query) {
    dialog_panel_control* panel = panels_.active();
    if (query.key == "panel_visible") return compare_bool(query, panel != nullptr);
    if (query.key == "panel_has_focus") return compare_bool(query, panel && panel->is_in_focus_chain());
    if (query.key == "panel") {
        substring name;
        // The lookup goes to panels_ directly rather than through find_panel, so testing a key
        // binding does not create the panels that are made on first use.
        return query.operand.copy_to(&name) && compare_sameness(query, panels_.find(name) == panel);
    }
    if (query.key == "panel_type") {
        substring type;
        // With no panel showing the answer is false before any comparison is made, whatever the
        // query's operator.
        return panel && query.operand.copy_to(&type) && compare_sameness(query, panel->type() == type);
    }
    if (query.key == "group_has_transient_sheet")
        return compare_bool(query, transient_sheet_in_group(active_group()) != nullptr);
    if (query.key == "group_has_multiselect") return compare_bool(query, selected_sheets().size() >= 2);
    return control::query_context(query);
}

void edit_window::collect_focus_chain(std::vector<SP<control>>* out) {
    // The chain runs from the outside in: the window comes first and the control nearest the focus
    // last.
    out->emplace_back(this);
    control* focused = focused_child();
    // Only while the side bar or a panel holds the focus does the pane's
    // text control stay out.
    if (!focused || focused == panes_.get()) {
        panes_->collect_focus_chain(out);
        return;
    }
    size_t const before = out->size();
    panes_->collect_focus_chain(out);
    // The size check makes sure the popped entry is one the panes have just added and not the
    // window itself. The focused side bar or panel then follows whatever is left of the pane's
    // chain.
    if (out->size() > before && dynamic_cast<tandril_text_control*>(out->back().get())) out->pop_back();
    focused->collect_focus_chain(out);
}

void edit_window::on_focus_lost() {
    if (git_) git_->on_window_focus_lost();
    reveal_auto_hidden();
    auto* text = dynamic_cast<text_sheet*>(active_sheet());
    // Saving without a question needs a file already on disk and a buffer with changes; an
    // untitled sheet would otherwise have to ask for a path just as the user leaves the window.
    if (!text || !text->has_file_on_disk() || !text->buffer() || !text->buffer()->is_dirty()) return;
    // The setting is read from the view, so it can differ from one sheet to the next.
    settings const& view_settings = *text->view()->get_settings();
    if (!bool_setting(view_settings, "save_on_focus_lost", false)) return;
    text->save(px_window(), 1, 0, [](bool) {});
}

void edit_window::focus_sheet(sheet* s) {
    int32_t group = -1;
    int64_t tab = -1;
    bool transient = false;
    // A sheet this window does not hold is ignored, and the indexes are used only after find has
    // succeeded.
    if (!s || !sheets_->find(s, &group, &tab, &transient)) return;
    ::sheet_list::group* g = sheets_->group_at(group);
    if (!g) return;
    // A transient sheet is reached through its group's focus, not through a tab index.
    if (transient) {
        g->focus();
    } else if (g->is_selected(tab)) {
        // A tab that is already part of the selection just takes the focus; select is kept for a
        // tab outside it.
        g->set_focus(tab, true);
    } else {
        g->select(tab, false, 3);
    }
}

// --- variables

value extract_global_variables() {
    value out;
    value_map& vars = out.set_object();
    vars["packages"] = value(get_packages_path());
    vars["platform"] = value("Linux");
    return out;
}

// Starts from the global variables and adds those of the active file, the first folder and the
// project. A source that is missing adds no keys at all, so an expander sees an absent variable
// and not an empty one.
value edit_window::extract_variables(bool native) {
    value out = extract_global_variables();
    value_map& vars = out.as_object();
    sheet* s = active_sheet();
    std::string const file = s ? s->file_name() : std::string();
    if (!file.empty()) add_path_parts(vars, file, "file", native);
    std::string const folder = folders_->first_folder_path().str();
    if (!folder.empty()) vars["folder"] = value(native ? convert_to_native_path(folder) : folder);
    if (!project_.path().empty()) add_path_parts(vars, project_.path(), "project", native);
    return out;
}
