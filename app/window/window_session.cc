// The window written into its state object and rebuilt from it: its sheets
// in their groups, the buffers with unsaved text and undo history, and its
// folders; and its close at the end of a session, which asks only about
// what the session cannot keep.

#include <algorithm>
#include <iterator>
#include <utility>

#include "app/window/edit_window.h"
#include "app/window/folders/folder_list.h"
#include "app/window/sheet_kinds/session_buffer.h"
#include "app/window/sheet_kinds/setting_values.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "app/window/sheets/sheet_session.h"
#include "app/window/state/sheet_groups_state.h"
#include "app/window/state/state_sheet_maker.h"
#include "app/window/state/state_values.h"
#include "core/path_functions.h"
#include "platform/interfaces/window.h"
#include "platform/native_window.h"
#include "platform/window_geometry.h"
#include "render/ui_scale.h"
#include "tandril/text/token/buffer/text_buffer.h"

namespace {

// Text sheets over the reader's buffers; other kinds join when they can be
// rebuilt from their entries.
class window_sheet_maker final : public state_sheet_maker {
public:
    // `fills_empty_groups` is settled once for a whole load and decides what fill_empty_group does
    // for every group left without sheets.
    window_sheet_maker(edit_window* window, bool fills_empty_groups)
        : window(window), fills_empty_groups(fills_empty_groups) {}

    SP<sheet> make_sheet(substring type, value const& entry, sheet_session_reader const& reader) override {
        // An entry of another type gives null and no sheet. The type is checked before
        // make_text_sheet, so no sheet is made only to be dropped.
        if (type != "text") return nullptr;
        SP<text_sheet> s = window->make_text_sheet();
        s->from_session(entry, reader);
        return s;
    }

    void fill_empty_group(int32_t group) override {
        if (fills_empty_groups) window->new_file(group, 0, {});
    }

private:
    edit_window* const window;
    bool const fills_empty_groups;
};

}  // namespace

// Describes the last write, since save_workspace sets workspace_unwritten_. needs_prompt_to_close
// relies on it when the session itself keeps no contents, so it has to be asked after the save and
// not before.
bool edit_window::workspace_keeps_unsaved_text() const {
    // A workspace that could not be written keeps nothing.
    return !workspace_path_.empty() && keeps_sheets_in_workspace() && !workspace_unwritten_;
}

// save_session and load_session both pass this as the base for stored paths. workspace_path_ must
// therefore be set before a workspace's state is loaded, as switch_workspace does.
std::string edit_window::session_base_folder() const {
    return workspace_path_.empty() ? std::string() : branch_path(workspace_path_).str();
}

namespace {

// Paired by position with flag_members, and the loops take their length from this array. A new
// flag needs an entry at the same index in both; one added only here would index past the end of
// the other.
constexpr char const* flag_keys[] = {"side_bar_visible", "show_minimap",       "show_tabs",
                                     "show_open_files",  "status_bar_visible", "menu_visible"};

bool ui_flags::*const flag_members[] = {&ui_flags::side_bar_visible, &ui_flags::show_minimap,
                                        &ui_flags::show_tabs,        &ui_flags::show_open_files,
                                        &ui_flags::status_bar_visible, &ui_flags::menu_visible};

void write_flags(ui_flags const& flags, value_map* out) {
    for (size_t i = 0; i < std::size(flag_keys); ++i) (*out)[flag_keys[i]] = value::make_bool(flags.*flag_members[i]);
}

// Only the flags present as booleans change.
void read_flags(value const& from, ui_flags* flags) {
    for (size_t i = 0; i < std::size(flag_keys); ++i) {
        value const* v = nullptr;
        if (from.find_member(flag_keys[i], &v) && v->kind() == vkBOOL) flags->*flag_members[i] = v->as_bool();
    }
}

// A filter state is taken only when it reads whole.
void read_filter_state(value const& state, char const* key, filter_state* out) {
    // Read into a local first, because a failed from_value may have filled part of it. The
    // window's current filter state is replaced only on success.
    value const* v = nullptr;
    if (!state.get_object_member(key, &v)) return;
    filter_state read;
    if (from_value(*v, &read)) *out = std::move(read);
}

// A layer's own entries replaced by the member's object (none when it is
// missing or no object); its listeners hear it later.
void replace_own_values(value const& state, char const* key, settings& layer) {
    value_map entries;
    state.get_member(key, &entries);
    layer.assign(entries);
}

}  // namespace

// Mode 0 writes what a new window would start from, without sheets, folders or project. Mode 1
// adds those without the buffers' contents, and mode 2 with contents. `contents_budget` and
// `deferred` may be null and count only when the mode is not 0.
void edit_window::save_session(value_map* state, int mode, int64_t* contents_budget,
                               std::vector<deferred_text>* deferred) {
    value_map& out = *state;
    // In mode 0 the layout is written only when "remember_layout" is on; the other modes need it
    // to place their groups again.
    if (mode != 0 || bool_setting(*preferences_, "remember_layout", false)) out["layout"] = saved_layout().to_value();
    write_flags(normal_flags_, &out);
    write_flags(distraction_free_flags_, &out["distraction_free"].set_object());
    out["side_bar_width"] = value::make_double(side_bar_width_);
    // Cleared in every mode, so the list speaks only for the latest save. A caller that needs the
    // sheets of an earlier save has to copy the list first, as close_with_mode does.
    left_out_of_session_.clear();
    std::string const base = session_base_folder();
    if (mode != 0) {
        sheet_session_writer writer;
        writer.base_folder = base;
        writer.with_contents = mode == 2;
        // The budget goes in here and what remains of it comes back after the groups are written,
        // so a caller can spend one budget over several calls.
        if (contents_budget) writer.contents_budget = *contents_budget;
        writer.defer_contents = deferred != nullptr;
        write_sheet_groups(*sheets_, writer, state);
        if (contents_budget) *contents_budget = writer.contents_budget;
        // Appended rather than assigned, so the deferred texts of earlier calls on the same vector
        // stay.
        if (deferred) std::move(writer.deferred.begin(), writer.deferred.end(), std::back_inserter(*deferred));
        // The writer names the sheets it left out by plain pointer. They are matched to the
        // window's own references here, so left_out_of_session_ keeps those sheets alive until the
        // next save clears it.
        for (SP<sheet> const& s : sheets_->all_sheets()) {
            if (std::find(writer.left_out.begin(), writer.left_out.end(), s.get()) != writer.left_out.end())
                left_out_of_session_.push_back(s);
        }
        if (folders_->folder_count() > 0) {
            // Folders are written only without a project; with one open, the state holds the
            // project's path and the expanded folders alone.
            if (project_.path().empty()) out["folders"] = folders_->save_folders(std::string());
            value_array& expanded = out["expanded_folders"].set_array();
            for (std::string& path : folders_->expanded_folder_paths()) expanded.emplace_back(std::move(path));
        }
        // Written in modes 1 and 2 even when no project is open. read_workspace then finds the
        // member and doesn't put the sibling project's path in its place.
        out["project"] = value(written_project_path(project_.path(), workspace_path_));
    }
    out["select_project"] = to_value(select_project_state_);
    out["command_palette"] = to_value(command_palette_state_);
    out["auto_complete"] = selected_items_to_value(auto_complete_memory_);
    out["file_history"] = mode == 0 ? new_window_file_history(file_history_, *sheets_) : file_history_.to_value();
    panels_.save_state(state);
    out["settings"] = value(window_settings_->own_values());
    out["template_settings"] = value(template_settings_->own_values());
    // The add-ons add their members to the object as a whole.
    value whole(std::move(out));
    // The map has been moved into `whole`, so `out` must not be used until it is moved back below.
    // That happens only while `whole` is still an object.
    for (SP<app_addon> const& a : addons_) a->save_state(&whole);
    if (whole.kind() == vkOBJECT) out = std::move(whole.as_object());
}

// The order matters: the layout comes before the sheets, the project before the folders, and the
// buffers before the sheets that use them. Members that are missing mostly leave the window as it
// is, but the two settings layers are emptied.
void edit_window::load_session(value const& state) {
    loading_session_ = true;
    ++session_depth_;
    // Applied before the groups are read, because read_sheet_groups is given the window's group
    // count.
    if (value const* layout = nullptr; state.get_object_member("layout", &layout)) {
        grid_layout read;
        read.from_value(*layout);
        set_layout(read, true);
    }
    read_side_bar_width(state, ui_scale(), &side_bar_width_);
    side_bar_->remove_animation(name_position_x);
    read_flags(state, &normal_flags_);
    if (value const* flags = nullptr; state.get_object_member("distraction_free", &flags))
        read_flags(*flags, &distraction_free_flags_);
    if (is_distraction_free()) {
        set_distraction_free(false, nullptr);
    } else {
        apply_ui_flags(&normal_flags_);
    }

    // An empty path, or the one already open, leaves the project alone, so loading such a state
    // announces no project close.
    std::string const project = read_project_path(state, workspace_path_);
    // Through set_project_path, so the plug-ins hear the old project close.
    if (!project.empty() && project != project_.path()) set_project_path(project);

    std::string const base = session_base_folder();
    sheet_session_reader reader;
    reader.base_folder = base;
    value_array const* buffers = nullptr;
    // One element is pushed for each entry, whatever buffer_from_session returns, so positions in
    // reader.buffers match those in the stored array. Without a text service the list stays empty.
    if (services_.text && state.get_array_member("buffers", &buffers)) {
        for (value const& entry : *buffers) {
            reader.buffers.push_back(
                buffer_from_session(*services_.text, entry, base, text_sheet::default_detection_limit, true));
        }
    }
    // A new window's state names no sheets and leaves the window empty;
    // a restored window's empty group gets a new file.
    value const* groups = nullptr;
    // Only whether "groups" is present matters here: the answer of find_member becomes
    // fills_empty_groups, and the pointer isn't used again.
    window_sheet_maker maker(this, state.find_member("groups", &groups));
    sheets_->begin_change();
    // The sheets are first built from the state and then put into the groups, both within one
    // begin_change and end_change pair that has to stay balanced.
    restored_groups restored = read_sheet_groups(state, sheets_->group_count(), maker, reader);
    insert_restored_groups(state, std::move(restored), *sheets_, maker);
    sheets_->end_change();

    // Folders are loaded before the expanded paths are applied, since those paths lie inside them.
    if (value const* folders = nullptr; state.find_member("folders", &folders)) folders_->load_folders(*folders, base);
    if (value_array const* expanded = nullptr; state.get_array_member("expanded_folders", &expanded)) {
        for (value const& path : *expanded) {
            if (path.kind() == vkSTRING) folders_->expand_folder(path.as_string());
        }
    }
    read_filter_state(state, "select_project", &select_project_state_);
    read_filter_state(state, "command_palette", &command_palette_state_);
    if (value const* memory = nullptr; state.get_object_member("auto_complete", &memory))
        selected_items_from_value(*memory, &auto_complete_memory_);
    if (value const* history = nullptr; state.find_member("file_history", &history)) file_history_.from_value(*history);
    if (state.kind() == vkOBJECT) panels_.load_state(state.as_object());
    replace_own_values(state, "settings", *window_settings_);
    replace_own_values(state, "template_settings", *template_settings_);
    for (SP<app_addon> const& a : addons_) a->load_state(state);

    update_side_bar_position(true);
    set_needs_layout();
    --session_depth_;
    request_title_update();
    // replace_own_values changed both layers without telling anyone. Their listeners hear it here,
    // once sheets, folders, panels and add-ons have their state, and while loading_session_ is
    // still set.
    window_settings_->notify_changed();
    template_settings_->notify_changed();
    loading_session_ = false;
}

// Leaves in `layer` what create_window later gives to a new window: a mode 0 state and the
// window's size, position and full screen or maximized state.
void edit_window::store_new_window_settings(settings* layer) {
    value_map state;
    save_session(&state, 0);
    // Mode 0 can still write a layout when "remember_layout" is on, and always writes the window's
    // own settings. Both are dropped, so a new window takes neither from this one.
    for (char const* key : {"layout", "settings", "build_system"}) state.erase(key);
    layer->set("new_window_settings", value(std::move(state)));
    px_window_t* native = px_window();
    // Without a native window there is nothing to measure, and the size and position stored by an
    // earlier call stay in the layer.
    if (!native) return;
    vec2 const size = px_window_get_size(native);
    layer->set("new_window_width", value::make_double(size.x));
    layer->set("new_window_height", value::make_double(size.y));
    layer->set("new_window_full_screen", value::make_bool(px_window_is_fullscreen(native)));
    layer->set("new_window_maximized", value::make_bool(px_window_is_maximized(native)));
    vec2 const origin = px_get_window_origin(native);
    value position;
    value_array& point = position.set_array();
    point.push_back(value::make_double(origin.x));
    point.push_back(value::make_double(origin.y));
    layer->set("new_window_position", std::move(position));
}

// Unsaved text needs a place that keeps it: the session in mode 2, or else the workspace. With
// mode 0 and a workspace just written in full, a changed sheet closes silently, unless it can't be
// stored or the last save left it out.
bool edit_window::needs_prompt_to_close(sheet& s, int mode) const {
    if (s.can_close_without_prompt()) return false;
    bool const kept = mode == 2 || workspace_keeps_unsaved_text();
    if (!kept || !s.can_store_in_session()) return true;
    return std::find(left_out_of_session_.begin(), left_out_of_session_.end(), SP<sheet>(&s)) !=
           left_out_of_session_.end();
}

// Saves nothing itself, so the answer rests on left_out_of_session_ as the last save_session left
// it.
bool edit_window::can_close_without_prompt(int mode) const {
    for (SP<sheet> const& s : sheets_->all_sheets()) {
        if (needs_prompt_to_close(*s, mode)) return false;
    }
    return true;
}

// For a caller that has already written the session in `mode`. `done` hears true when the close
// goes ahead and false when the user stops it.
void edit_window::close_with_mode(int mode, function<void(bool) &&> done) {
    // The workspace is written too; a sheet either file could not keep is
    // asked about.
    std::vector<SP<sheet>> const session_left_out = left_out_of_session_;
    // Runs save_session again, which clears left_out_of_session_; hence the copy taken above.
    // Without a workspace it returns early and the list stays as it was.
    save_workspace();
    for (SP<sheet> const& s : session_left_out) {
        // Joins the two lists without duplicates. If the session left out sheet A and the
        // workspace sheet B, both end up in the list and both are asked about.
        if (std::find(left_out_of_session_.begin(), left_out_of_session_.end(), s) == left_out_of_session_.end())
            left_out_of_session_.push_back(s);
    }
    std::vector<SP<sheet>> asked;
    for (SP<sheet> const& s : sheets_->all_sheets()) {
        if (needs_prompt_to_close(*s, mode)) asked.push_back(s);
    }
    // The answers may come after this call has returned, so the callback holds a reference that
    // keeps the window alive until then.
    SP<::edit_window> self(this);
    close_sheets_then(asked, [self, done = std::move(done)](bool go_on) mutable {
        if (go_on) {
            // What is left is in the session just written.
            self->close_confirmed_ = true;
            // close_confirmed_ is set before this call, so whatever the close runs already sees
            // it.
            if (::window* native = self->control::window()) native->close();
        }
        if (done) std::move(done)(go_on);
    });
}
