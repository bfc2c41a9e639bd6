/*
 * Supplies the goto overlay with its entries and carries out what it asks of the window. Entries
 * for open sheets go in ahead of those for folder files, with the sheets' strings copied into the
 * arena of the list being filled. Previews belong to the active group, which is looked up anew on
 * each call. The remembered state is handed to the overlays by pointer, so what they record is
 * what save_state writes out.
 */
#include "app/quick_panel/goto_anything_addon.h"

#include <algorithm>

#include "app/quick_panel/goto_anything_overlay.h"
#include "app/window/app_window.h"
#include "app/window/edit_window.h"
#include "app/window/folders/folder_list.h"
#include "app/window/sheet_kinds/setting_values.h"
#include "app/window/sheets/sheet_list_group.h"
#include "core/path_functions.h"
#include "core/string_buffer.h"
#include "core/task_pool.h"
#include "vcs/git_repo.h"
#include "vcs/git_repo_registry.h"
#include "vcs/git_status.h"

namespace {

SP<folder_list> window_folders(app_window& window) { return SP<folder_list>(window.folder_list()); }

async_file_system* window_file_system(app_window& window) {
    edit_window* w = window.as_edit_window();
    // Null for a window that is not an edit window; the folder file list is then made without a
    // file system.
    return w ? w->services().file_system : nullptr;
}

// Leaves out what git reports as ignored; a repository not scanned yet
// ignores nothing.
void drop_git_ignored(std::vector<project_folder_files::record>* records, git_repo_registry* git) {
    // Without a registry the records stay as they are. Below, a file that belongs to no repository
    // is kept too.
    if (!git) return;
    std::erase_if(*records, [git](project_folder_files::record const& r) {
        SP<git_repo> const repo = git->find_repo(r.file->dir->path);
        if (!repo) return false;
        string_buffer path;
        r.file->path(&path);
        return (repo->file_status(substring(path.str())) & git_status::ignored) != 0;
    });
}

}  // namespace

// Members are initialised in the order the class declares them. settings_ takes over
// window_settings before files is made, so files has to be given settings_ and not the parameter,
// which has been moved from by then.
goto_anything_addon::goto_anything_addon(SP<settings> window_settings, TextServices* text, app_window& window,
                                         std::function<void(std::string const&)> set_find_text_)
    : app_addon(addon_goto),
      settings_(std::move(window_settings)),
      text_(text),
      window_(window),
      files(window_folders(window), settings_, window_file_system(window)),
      sheets_(window.sheet_list()),
      find_text(std::move(set_find_text_)) {}

goto_anything_addon::~goto_anything_addon() = default;

void goto_anything_addon::create_overlays(std::vector<named_control>* out) {
    // The overlay gets plain pointers to state_ and to this add-on, so both must last as long as
    // an overlay can use them.
    SP<goto_anything_overlay> overlay(new goto_anything_overlay(text_, settings_, &state_));
    overlay->file_handler = this;
    out->push_back({"goto", overlay});
}

void goto_anything_addon::save_state(value* state) {
    // Only a value that is not an object is reset; members that others stored in an object stay.
    if (state->kind() != vkOBJECT) state->set_object();
    state->as_object()["select_file"] = to_value(state_);
}

void goto_anything_addon::load_state(value const& state) {
    value const* v = nullptr;
    // The second key is tried when the first is absent or its value does not convert.
    if (state.find_member(substring("select_file"), &v) && from_value(*v, &state_)) return;
    if (state.find_member(substring("select_in_project"), &v)) from_value(*v, &state_);
}

void goto_anything_addon::add_file_entries(goto_file_entries* out) {
    std::vector<project_folder_files::record> records;
    files.list_files(&records);
    if (bool_setting(*settings_, "goto_anything_exclude_gitignore", false))
        drop_git_ignored(&records, window_.git_repo_registry().get());
    out->entries.reserve(out->entries.size() + records.size() + 128);

    // Open sheets first, the current one last.
    std::vector<SP<sheet>> open = sheets_->sheets_in_stack_order(sheets_->active_group());
    if (!open.empty()) std::rotate(open.begin(), open.begin() + 1, open.end());
    // Where this call's sheet entries begin: with 3 entries already in the list and 2 open sheets,
    // this is 3 and the sheets take places 3 and 4.
    size_t const first_open = out->entries.size();
    for (SP<sheet> const& s : open) {
        std::string const path = s->file_name();
        goto_file_entry entry;
        if (!path.empty()) {
            entry.path = dupstr(substring(path), out->arena.get());
            entry.display = dupstr(substring(display_path(substring(path))), out->arena.get());
        } else {
            entry.path = dupstr(substring(s->file_name_or_untitled()), out->arena.get());
            entry.display = dupstr(s->name(), out->arena.get());
        }
        entry.sheet = s;
        out->entries.push_back(std::move(entry));
    }
    folder_list* folders = files.folder_list();
    if (folders->folder_count() == 0 || records.empty()) return;
    append_folder_file_entries(records, *folders, first_open, out, global_task_pool());
}

void goto_anything_addon::show_sheet(::sheet* s, bool transient, bool extend) {
    sheet_list::group* g = sheets_->group_at(sheets_->active_group());
    if (!g) return;
    if (transient) {
        // Clearing the preview of a group without tabs is skipped while file previews are on, so a
        // sheet shown there stays.
        if (!s && g->tab_count() == 0 && bool_setting(*settings_, "goto_anything_file_preview", true)) return;
        sheets_->set_transient_sheet(SP<sheet>(s), -1, true);
        return;
    }
    int32_t group = -1;
    int64_t tab = -1;
    bool is_transient = false;
    // A negative tab index means there is no tab to select, so the call does nothing.
    if (!s || !sheets_->find(s, &group, &tab, &is_transient) || tab < 0) return;
    sheet_list::group* holder = sheets_->group_at(group);
    if (extend && holder->is_selected(tab)) return;
    holder->select(tab, false, select_focus | select_reveal | (extend ? select_extend : 0));
}

SP<::sheet> goto_anything_addon::open_file(substring path, bool transient, bool extend, bool replace,
                                           bool clear_to_right) {
    unsigned flags = open_force_group;
    if (extend) flags |= open_add_to_selection;
    // clear_to_right counts only together with extend; on its own it adds no flag.
    if (extend && clear_to_right) flags |= open_clear_to_right;
    if (replace) flags |= open_replace_mru;
    if (transient) flags |= open_transient;
    return SP<sheet>(window_.open_file(path, -1, flags));
}

void goto_anything_addon::end_preview(::sheet* keep) {
    if (keep) {
        sheets_->promote_transient_sheet(keep);
        return;
    }
    sheet_list::group* g = sheets_->group_at(sheets_->active_group());
    if (!g || !g->transient_sheet()) return;
    // In a group without tabs, a transient sheet whose modified state is 2 is kept.
    if (g->tab_count() == 0 && g->transient_sheet()->modified_state() == 2) return;
    g->clear_transient_sheet(true, true);
}

SP<::sheet> goto_anything_addon::transient_sheet() {
    sheet_list::group* g = sheets_->group_at(sheets_->active_group());
    return SP<sheet>(g ? g->transient_sheet() : nullptr);
}

void goto_anything_addon::set_find_text(std::string const& text) {
    if (find_text) find_text(text);
}
