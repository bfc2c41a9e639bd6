/*
 * Builds the row controls of one folder, answers its clicks and keys, and tells the git tracker
 * which directories to watch. The selection is one path string, not a row number, so it holds
 * while rows come and go, and its row is searched for when needed. Mouse, keys and reveal all
 * change that string and then have the rows redrawn through the parent node. The tracker is held
 * weakly and resolved at each use, so the git work is skipped once it is gone. Repositories are
 * found in one pass at the start and then followed through the added and removed notifications.
 */
#include "app/side_bar/folder_catalogue_data_source.h"

#include <algorithm>

#include "app/side_bar/file_type_icon.h"
#include "app/side_bar/side_bar_menu.h"
#include "app/side_bar/side_bar_vcs_row.h"
#include "app/side_bar/vcs_status_badge.h"
#include "core/async_file_system.h"
#include "core/main_thread_queue.h"
#include "core/path_functions.h"
#include "core/string_buffer.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "ui/label/fading_label_control.h"
#include "ui/rows/tree_node_changes.h"

namespace {

char const* folder_icon_class(catalogue_dir const* d) { return d->is_alias() ? "icon_folder_dup" : "icon_folder"; }

std::string file_path(catalogue_file const* f) {
    string_buffer out;
    f->path(&out);
    return out.str();
}

}  // namespace

folder_catalogue_data_source::folder_catalogue_data_source(SP<catalogue> folder, async_file_system* file_system,
                                                           SP<git_repo_registry> tracker, std::string name, bool quiet)
    : catalogue_data_source(std::move(folder), !quiet),
      file_system(file_system),
      tracker(tracker),
      name(std::move(name)) {}

// Compares by the catalogue's own name rules instead of byte by byte, so that ".git" is recognised
// as the catalogue itself matches names.
bool folder_catalogue_data_source::is_git_name(substring entry) const {
    return owner->names().compare(entry, substring(".git")) == 0;
}

// The node in the request may be any node below this one. A negative index asks for the node's own
// row, another index for one of its children, and an index past the end leaves both pointers null
// and gives no control.
SP<control> folder_catalogue_data_source::create_control(row_request const& request) {
    catalogue_dir* d = nullptr;
    catalogue_file* f = nullptr;
    if (request.node == this && request.index < 0) {
        d = dir;
    } else if (auto* node = dynamic_cast<catalogue_dir_data_source*>(request.node)) {
        if (request.index < 0) {
            d = node->directory();
        } else {
            node->entry_at(request.index, &d, &f);
        }
    }
    if (!d && !f) return nullptr;
    SP<git_repo_registry> const git = tracker.resolve();
    std::string text;
    if (f) {
        text = f->name.str();
    } else if (d == dir && !name.empty()) {
        text = name;
    } else {
        // The path "/" has no last part to show, so it stands for itself.
        text = d == dir && d->path == substring("/") ? std::string("/") : leaf_name(d->path).str();
    }
    SP<fading_label_control> label(new fading_label_control(substring(text)));
    label->set_faded(true);
    label->set_min_fade_start(0);
    label->set_theme_class("sidebar_label");
    SP<control> icon;
    SP<control> badge;
    if (f) {
        icon = new file_type_icon(text, (f->flags & catalogue_flags::binary) != 0);
        if (git) badge = create_file_status_badge(git.get(), substring(file_path(f)));
    } else {
        SP<side_bar_icon> folder_icon(new side_bar_icon);
        folder_icon->set_theme_class(folder_icon_class(d));
        if (!d->is_alias() && git) badge = create_folder_status_badge(git.get(), d->path);
        if (!d->scanned) {
            folder_icon->set_theme_class("icon_folder_loading");
            weak_ref<side_bar_icon> weak(folder_icon);
            // The icon is held weakly because its row may be gone before the scan ends. The
            // directory can be a plain pointer, since the action is stored in that same directory.
            // There is one slot per directory: a row made later replaces the action of an earlier
            // one.
            d->first_scan_action = [weak, d] {
                if (SP<side_bar_icon> shown = weak.resolve()) shown->set_theme_class(folder_icon_class(d));
            };
        }
        icon = folder_icon;
    }
    SP<side_bar_vcs_row> row(new side_bar_vcs_row(icon, label, badge));
    vec2 const size = row->size_constraints(0, 0).preferred;
    row->set_frame({0, 0, size.x, size.y});
    return row;
}

std::string folder_catalogue_data_source::path_of_row(int row) {
    catalogue_file* f = nullptr;
    catalogue_dir* d = nullptr;
    if (!entry_at_row(row, &f, &d)) return {};
    return f ? file_path(f) : d->path.str();
}

// Rows here count from this folder's block, while the notification wants them counted in the
// parent, hence the added offset. Rows outside the block, such as -1, are ignored.
void folder_catalogue_data_source::tell_row_changed(int row) {
    if (row >= 0 && row < row_count(this) && parent)
        notify_rows_changed(node_subscriber(), parent, 1, parent->row_offset(this) + row);
}

// Row 0, the folder itself, never shows as selected, even after reveal() has stored its path.
bool folder_catalogue_data_source::is_selected(int row) {
    return !selected_path.empty() && row > 0 && path_of_row(row) == selected_path;
}

// Redraws the whole block, which spares the search for the row that was selected. It does nothing
// when the selection is empty, so callers need not check first.
void folder_catalogue_data_source::clear_selection() {
    if (selected_path.empty()) return;
    selected_path.clear();
    if (parent) notify_rows_changed(node_subscriber(), parent, row_count(this), parent->row_offset(this));
}

// Looks the file up without making nodes, so a file in a directory never opened counts as not
// shown. Calling it again with the same outcome redraws nothing.
bool folder_catalogue_data_source::select_shown(substring path) {
    bool shows = false;
    if (file_row_answer const file = row_for_file(path, false); file.node && file.row >= 0) {
        shows = true;
        // One closed node on the way up, this folder's included, is enough to hide the row.
        for (tree_node_data_source* n = file.node; n && n != parent; n = n->parent) shows = shows && n->expanded;
    }
    std::string const wanted = shows ? path.str() : std::string();
    if (wanted == selected_path) return shows;
    clear_selection();
    selected_path = wanted;
    if (shows && parent) notify_rows_changed(node_subscriber(), parent, row_count(this), parent->row_offset(this));
    return shows;
}

// Walks the rows from 1 and builds a path for each, so the cost grows with the open rows. A
// selection inside a closed directory has no row and gives -1, though the path is kept.
int folder_catalogue_data_source::selected_row() {
    if (selected_path.empty()) return -1;
    int const count = row_count(this);
    for (int row = 1; row < count; ++row) {
        if (path_of_row(row) == selected_path) return row;
    }
    return -1;
}

// Every selection by key except a step up to a parent directory ends here. With 5 rows the valid
// range is 1 to 4, so a request for 7 selects 4 and one for 0 selects 1. A folder showing only its
// own row has nothing to select.
void folder_catalogue_data_source::select_at(int row) {
    int const count = row_count(this);
    if (count <= 1) return;
    row = std::clamp(row, 1, count - 1);
    // The listener is told before the selection changes, so it still sees the old path in
    // selected().
    if (user_selected) user_selected();
    clear_selection();
    selected_path = path_of_row(row);
    tell_row_changed(row);
    if (subscriber* s = node_subscriber(); s && parent) s->reveal_row(parent, parent->row_offset(this) + row - 1, true, false);
}

// False without a visible selected row, so the caller can handle the key. At either end the
// selection stays on the last valid row and the key still counts as handled.
bool folder_catalogue_data_source::move_selection(int delta, bool, bool) {
    int const row = selected_row();
    if (row < 0) return false;
    select_at(row + delta);
    return true;
}

bool folder_catalogue_data_source::select_first() {
    select_at(1);
    // The same test by which select_at() gives up, so the answer tells whether a row was selected.
    return row_count(this) > 1;
}

bool folder_catalogue_data_source::select_last() {
    select_at(row_count(this) - 1);
    return row_count(this) > 1;
}

// An open directory is closed first; a second press then goes to its parent. Files and closed
// directories go to the parent at once.
bool folder_catalogue_data_source::move_left(bool) {
    int const row = selected_row();
    catalogue_file* f = nullptr;
    catalogue_dir* d = nullptr;
    if (row < 0 || !entry_at_row(row, &f, &d)) return false;
    auto* node = d ? static_cast<catalogue_dir_data_source*>(d->tree_node) : nullptr;
    if (node && node->expanded) {
        collapse_node(node, node_subscriber(), true);
        return true;
    }
    catalogue_dir* const up = f ? f->dir : d->parent;
    // Entries directly in the folder stop here, because the folder's own row does not take a
    // selection.
    if (!up || up == dir) return false;
    reveal(up->path);
    return true;
}

// Only a closed directory that can expand is opened. Files, open directories and links to
// directories listed elsewhere give false.
bool folder_catalogue_data_source::move_right(bool) {
    int const row = selected_row();
    catalogue_file* f = nullptr;
    catalogue_dir* d = nullptr;
    if (row < 0 || !entry_at_row(row, &f, &d) || !d) return false;
    auto* node = static_cast<catalogue_dir_data_source*>(d->tree_node);
    if (!node || node->expanded || !node->is_expandable()) return false;
    expand_node(node, node_subscriber(), true);
    return true;
}

bool folder_catalogue_data_source::row_event(int row, input_event const& e) {
    if (e.kind == key) {
        bool const enter = e.data.key.key == key_codes::enter || e.data.key.key == key_codes::keypad_enter;
        // Enter acts on release; the press is passed on unhandled.
        if (!enter || e.data.key.pressed) return false;
        catalogue_file* f = nullptr;
        catalogue_dir* d = nullptr;
        // A key goes to the selected row, not to the row passed in. Enter on a directory opens
        // nothing but still counts as handled.
        if (open && entry_at_row(selected_row(), &f, &d) && f) open(file_path(f), false);
        return true;
    }
    if (e.kind != mouse_button || e.data.mouse_button.clicks == 0) return false;
    catalogue_file* f = nullptr;
    catalogue_dir* d = nullptr;
    if (row < 0 || !entry_at_row(row, &f, &d)) return false;
    std::string const path = f ? file_path(f) : d->path.str();
    if (e.data.mouse_button.button == 2) {
        value menu;
        // The menu is for the row under the pointer, the folder's own row included, and leaves the
        // selection as it is.
        std::vector<side_bar_menu_entry> const entries{{path, f == nullptr}};
        if (show_menu && side_bar_menu_value(menus, entries, row == 0, &menu))
            show_menu(menu, e.data.mouse_button.x, e.data.mouse_button.y);
        return true;
    }
    // A plain click on the folder's own row is left to the caller.
    if (e.data.mouse_button.button != 1 || row == 0) return false;
    if (user_selected) user_selected();
    // A further click on the selected row skips the redraws but still toggles or opens it below.
    if (path != selected_path) {
        clear_selection();
        selected_path = path;
        tell_row_changed(row);
    }
    if (d) {
        auto* node = static_cast<catalogue_dir_data_source*>(d->tree_node);
        if (node && node->is_expandable()) {
            if (node->expanded) {
                collapse_node(node, node_subscriber(), true);
            } else {
                expand_node(node, node_subscriber(), true);
            }
        }
        return true;
    }
    // With previews on, a double click opens twice: the first click as a preview, the second for
    // good. With previews off, the first click only selects.
    bool const twice = e.data.mouse_button.clicks >= 2;
    if (open && (twice || preview_on_click)) open(path, !twice);
    return true;
}

// Files are tried before directories, and missing nodes on the way are made. An index of -1 stands
// for the node's own row, which is how this folder itself is revealed.
bool folder_catalogue_data_source::reveal(substring path) {
    catalogue_dir_data_source* node = nullptr;
    int index = -1;
    if (file_row_answer const file = row_for_file(path, true); file.node && file.row >= 0) {
        node = file.node;
        index = file.row;
    } else if (catalogue_dir_data_source* shown = node_for_dir(path, true)) {
        if (shown == this) {
            node = this;
        } else {
            // A directory is addressed as a child of its parent node, so the way to it is opened
            // but the directory itself stays as it was.
            node = static_cast<catalogue_dir_data_source*>(shown->parent);
            index = node->child_index(shown->directory());
        }
    }
    if (!node) return false;
    subscriber* const s = node_subscriber();
    if (node != this || index >= 0) expand_node_and_ancestors(node, s, false);
    clear_selection();
    selected_path = path.str();
    // Comes after the expansion, when the row count and the offset are those of the opened tree.
    if (parent) notify_rows_changed(s, parent, row_count(this), parent->row_offset(this));
    reveal_child(s, node, index, true, false);
    return true;
}

// `discover` is false where a ".git" entry was found in `path` itself, and true where the
// repository has to be looked for.
void folder_catalogue_data_source::watch_repo(std::string const& path, bool discover) {
    if (SP<git_repo_registry> const git = tracker.resolve())
        git->watch_catalogue(owner, SP<vcs_data_source>(this), path, discover, false);
}

// A link already listed elsewhere is left out, since its files are covered by the directory it
// repeats.
void folder_catalogue_data_source::check_link_dir(catalogue_dir* d) {
    if ((d->flags & catalogue_flags::symlink) && !d->is_alias()) watch_link_dir(d->path.str());
}

void folder_catalogue_data_source::watch_link_dir(std::string const& path) {
    SP<git_repo_registry> const git = tracker.resolve();
    // A path that already belongs to a known repository is not watched again.
    if (git && !git->find_repo(substring(path))) git->watch_catalogue(owner, SP<vcs_data_source>(this), path, true, true);
}

// Tests the same conditions as check_link_dir(), so the two must change together, or links would
// stay watched or be dropped without having been added.
void folder_catalogue_data_source::forget_link_dir(catalogue_dir* d) {
    if (!(d->flags & catalogue_flags::symlink) || d->is_alias()) return;
    if (SP<git_repo_registry> const git = tracker.resolve()) git->unwatch_catalogue_alias(owner.get(), d->path);
}

namespace {

// What of a folder leads to repositories: its ".git" folders, its links to
// folders (not below kept ones) and its ".git" files.
struct repo_entries {
    std::vector<catalogue_dir*> git_dirs;
    std::vector<catalogue_dir*> links;
    std::vector<catalogue_file*> git_files;
};

repo_entries find_repo_entries(catalogue const& folder) {
    repo_entries found;
    folder.find_dirs_matching({parse_pattern(substring(".git"))}, &found.git_dirs);
    folder.find_dirs_with_flags(&found.links, catalogue_flags::symlink, catalogue_flags::kept);
    folder.find_files(substring(".git"), &found.git_files);
    return found;
}

}  // namespace

// For a folder /w/p holding /w/p/.git and /w/p/lib/.git this watches /w/p and /w/p/lib. Only when
// the folder has no ".git" of its own, neither directory nor file, does the search start at its
// parent /w.
void folder_catalogue_data_source::init_repos() {
    substring const root = owner->root_path();
    repo_entries const found = find_repo_entries(*owner);
    bool own = false;
    for (catalogue_dir* g : found.git_dirs) {
        // The listed folder may itself be a ".git" directory, which has no parent in this
        // catalogue.
        if (!g->parent) continue;
        if (g->parent == dir) own = true;
        watch_repo(g->parent->path.str(), false);
    }
    if (file_system) {
        // The answer comes later on the main queue. The strong reference keeps this object alive
        // until then, and the root is copied because the callback outlives this call.
        SP<folder_catalogue_data_source> keep(this);
        std::string root_copy = root.str();
        file_system->resolve_path(root).then(&px_main_work_queue(),
                                             [keep, root_copy](std::string const& real) {
                                                 // A differing real path means that the folder is
                                                 // reached through a link, so it is treated like a
                                                 // linked directory.
                                                 if (real != root_copy) keep->watch_link_dir(root_copy);
                                             });
    }
    for (catalogue_dir* d : found.links) check_link_dir(d);
    for (catalogue_file* f : found.git_files) {
        if (f->dir == dir) own = true;
        watch_repo(f->dir->path.str(), false);
    }
    if (!own) watch_repo(branch_path(root).str(), true);
}

// Searches the catalogue again instead of keeping a list, so it must run while the catalogue still
// holds its entries. The folder's own ".git" is left out of both loops, and the last call, made
// without a path, follows them.
void folder_catalogue_data_source::release_repos() {
    SP<git_repo_registry> const git = tracker.resolve();
    if (!git) return;
    repo_entries const found = find_repo_entries(*owner);
    for (catalogue_dir* g : found.git_dirs) {
        if (g->parent && g->parent != dir) git->unwatch_catalogue(owner.get(), g->parent->path);
    }
    for (catalogue_dir* d : found.links) forget_link_dir(d);
    for (catalogue_file* f : found.git_files) {
        if (f->dir != dir) git->unwatch_catalogue(owner.get(), f->dir->path);
    }
    git->unwatch_catalogue(owner.get(), substring());
}

// The base class records the row change first, then the tracker hears of it. A ".git" file marks a
// worktree or submodule, and the directory holding it is what gets watched.
void folder_catalogue_data_source::file_added(catalogue_file* file, int64_t position, uint64_t tag) {
    catalogue_data_source::file_added(file, position, tag);
    if (is_git_name(file->name)) watch_repo(file->dir->path.str(), false);
}

void folder_catalogue_data_source::file_removed(catalogue_file* file, int64_t position, uint64_t tag) {
    catalogue_data_source::file_removed(file, position, tag);
    if (!is_git_name(file->name)) return;
    if (SP<git_repo_registry> const git = tracker.resolve()) git->unwatch_catalogue(owner.get(), file->dir->path);
}

// For a ".git" directory the repository is the directory around it, so its parent's path is
// watched. Any other directory matters only when it is a link.
void folder_catalogue_data_source::dir_added(catalogue_dir* subdir, int64_t position, uint64_t tag) {
    catalogue_data_source::dir_added(subdir, position, tag);
    if (is_git_name(subdir->name())) {
        watch_repo(branch_path(subdir->path).str(), false);
    } else {
        check_link_dir(subdir);
    }
}

void folder_catalogue_data_source::dir_removed(catalogue_dir* subdir, int64_t position, uint64_t tag) {
    catalogue_data_source::dir_removed(subdir, position, tag);
    if (is_git_name(subdir->name())) {
        if (SP<git_repo_registry> const git = tracker.resolve())
            git->unwatch_catalogue(owner.get(), branch_path(subdir->path));
    } else {
        forget_link_dir(subdir);
    }
}
