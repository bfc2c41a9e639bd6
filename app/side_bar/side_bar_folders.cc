/*
 * Builds a scanning catalogue and its rows for each folder of the list, and keeps the rows in
 * `made` in list order. The folder list drives it: a node made adds an entry, one going removes
 * it, and a move reorders them, so that collecting and counting can simply walk `made`. The git
 * repositories of a folder are set up only once its first scan is done, and released when the
 * folder goes or the whole object ends.
 */
#include "app/side_bar/side_bar_folders.h"

#include <algorithm>
#include <functional>

#include "app/window/folders/folder_filters.h"
#include "app/window/folders/folder_list.h"
#include "core/path_functions.h"

namespace {

// The repositories inside a folder are known once its first scan is done.
class repos_after_first_scan final : public catalogue_loaded_callback {
public:
    // The folder may have gone while its scan ran; then the weak reference resolves to null and
    // neither the repositories nor the status are touched.
    void loaded(catalogue* scanned) override {
        SP<folder_catalogue_data_source> const shown = rows.resolve();
        if (!shown) return;
        shown->init_repos();
        if (status) status("Added folder " + display_path(scanned->root_path()));
    }
    weak_ref<folder_catalogue_data_source> rows;
    std::function<void(std::string const&)> status;
};

}  // namespace

side_bar_folders::side_bar_folders(async_file_system* file_system, SP<git_repo_registry> tracker, SP<settings> layer,
                                   folder_catalogue_data_source::open_callback open,
                                   std::function<void(std::string const&)> status)
    : file_system(file_system),
      tracker(std::move(tracker)),
      layer(std::move(layer)),
      open(std::move(open)),
      status(std::move(status)) {}

side_bar_folders::~side_bar_folders() {
    // Others may share these rows, so dropping our references need not end them; the repositories
    // are therefore released explicitly.
    for (SP<folder_catalogue_data_source> const& f : made) f->release_repos();
}

folder_contents::folder_node side_bar_folders::make_folder_node(folder_list const& list, int index) {
    // Without a file system an empty node is returned and `made` gets no entry.
    if (!file_system) return {};
    folder_list::folder const& f = list.folder_at(index);
    folder_filters filters = folder_filters_of(layer.get(), f.options);
    std::vector<parsed_pattern> const keep{parse_pattern(substring(".git"))};
    if (status) status("Adding folder " + display_path(substring(f.path)) + "...");
    auto* first_scan = new repos_after_first_scan;
    first_scan->status = status;
    SP<catalogue> scanned(new catalogue(file_system, f.path, filters.files, filters.folders, std::move(filters.binary), keep, keep,
                                        f.options.follow_symlinks, detect_path_functions(substring(f.path), false),
                                        first_scan, 1));
    scanned->tag = static_cast<uint64_t>(index);
    SP<folder_catalogue_data_source> rows(
        new folder_catalogue_data_source(scanned, file_system, tracker, f.options.name, false));
    // Only a boolean false turns the preview off; a missing setting or one of another kind leaves
    // it on.
    value const* preview = layer->get("preview_on_click");
    rows->set_preview_on_click(!preview || preview->kind() != vkBOOL || preview->as_bool());
    rows->set_menu(menus, show_menu);
    rows->set_user_selection_callback(user_selected);
    rows->set_open_callback([this](std::string const& path, bool transient) {
        if (open) open(path, transient);
    });
    // Set last because the rows need the catalogue and the catalogue needs the callback. Being
    // weak, the reference does not let the callback keep the rows alive.
    first_scan->rows = weak_ref<folder_catalogue_data_source>(rows);
    // The index is capped at the current size: with two entries made, index 5 inserts at 2, the
    // end.
    made.insert(made.begin() + std::min<std::ptrdiff_t>(index, std::ssize(made)), rows);
    return {rows.get(), rows};
}

void side_bar_folders::folder_going(tree_node_data_source* node) {
    auto const at = std::find_if(made.begin(), made.end(), [node](auto const& f) { return f.get() == node; });
    if (at == made.end()) return;
    (*at)->release_repos();
    (*at)->folder()->stop();
    // Erased last, since this may drop the final reference to the rows used just above.
    made.erase(at);
}

void side_bar_folders::folder_moved(int from, int to) {
    if (from < 0 || to < 0 || from >= std::ssize(made) || to >= std::ssize(made)) return;
    SP<folder_catalogue_data_source> moved = std::move(made[static_cast<size_t>(from)]);
    made.erase(made.begin() + from);
    // `to` is the final position, counted after the erase: moving 0 to 2 in A B C leaves B C, then
    // gives B C A.
    made.insert(made.begin() + to, std::move(moved));
}

void side_bar_folders::collect_files(std::vector<catalogue_file*>* out, file_enumeration_filter const& filter) const {
    // Room for every file held, an upper guess since the filter may refuse some.
    out->reserve(out->size() + static_cast<size_t>(file_count()));
    for (SP<folder_catalogue_data_source> const& f : made)
        collect_catalogue_files(f->folder()->root_dir(), filter, tracker.get(), out);
}

bool side_bar_folders::collect_files_under(substring dir, std::vector<catalogue_file*>* out,
                                           file_enumeration_filter const& filter) const {
    for (SP<folder_catalogue_data_source> const& f : made) {
        if (catalogue_dir* d = f->folder()->find_dir(dir)) {
            collect_catalogue_files(d, filter, tracker.get(), out);
            // Finding the directory is enough for true, even when the filter accepts none of its
            // files; later folders are not searched.
            return true;
        }
    }
    return false;
}

int64_t side_bar_folders::file_count() const {
    int64_t count = 0;
    for (SP<folder_catalogue_data_source> const& f : made) count += f->folder()->file_count();
    return count;
}
