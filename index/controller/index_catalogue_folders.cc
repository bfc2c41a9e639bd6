/*
 * Makes one catalogue per folder and passes its events on to the controller, using the catalogue's
 * tag as the folder index. First scans report through callbacks that share a pointer cell with
 * this object, and their count decides when the folders are loaded. The destructor empties the
 * cell, so a callback that comes later does nothing.
 */
#include "index/controller/index_catalogue_folders.h"

class index_catalogue_folders::first_scan final : public catalogue_loaded_callback {
public:
    explicit first_scan(std::shared_ptr<index_catalogue_folders*> owner) : owner(std::move(owner)) {}
    void loaded(catalogue*) override {
        if (*owner) (*owner)->folder_scanned();
    }

private:
    std::shared_ptr<index_catalogue_folders*> const owner;
};

index_catalogue_folders::index_catalogue_folders(async_file_system* file_system, std::vector<folder> folders,
                                                 index_controller* controller)
    : entries(std::move(folders)), controller(controller), alive(std::make_shared<index_catalogue_folders*>(this)) {
    // ".git" stays in the tree, hidden, as the other catalogues of a window keep it.
    std::vector<parsed_pattern> const keep{parse_pattern(".git")};
    for (size_t i = 0; i < entries.size(); ++i) {
        SP<catalogue> made(new catalogue(file_system, entries[i].path, entries[i].files, entries[i].dirs,
                                         entries[i].binary, keep, keep, true,
                                         detect_path_functions(substring(entries[i].path), false),
                                         new first_scan(alive), 2));
        // The tag comes back with each listener call and must stay the folder's index in
        // `entries`.
        made->tag = i;
        made->add_listener(this);
        catalogues.push_back(std::move(made));
    }
    // Comes last, so that every folder index already has its catalogue when the controller learns
    // of the folders.
    controller->set_folders(this);
}

index_catalogue_folders::~index_catalogue_folders() {
    *alive = nullptr;
    // The controller and the listeners are detached before stop(), so stopping a catalogue reports
    // nothing to an object being destroyed.
    controller->set_folders(nullptr);
    for (SP<catalogue> const& c : catalogues) {
        c->remove_listener(this);
        c->stop();
    }
}

void index_catalogue_folders::rescan(substring path) {
    for (SP<catalogue> const& c : catalogues) {
        // Only the first folder in order whose root begins the path rescans; a path outside all of
        // them does nothing.
        if (path.begins_with(c->root_path())) {
            c->rescan(path, false, nullptr);
            return;
        }
    }
}

bool index_catalogue_folders::scanning() const {
    for (SP<catalogue> const& c : catalogues) {
        if (c->is_busy()) return true;
    }
    return false;
}

catalogue_dir const* index_catalogue_folders::folder_root(int index) const {
    catalogue* c = catalogues[static_cast<size_t>(index)].get();
    // Null only while a scan runs and the root has not been listed; during a later rescan the
    // existing tree is still given out.
    return c->is_busy() && !c->root_dir()->scanned ? nullptr : c->root_dir();
}

path_functions index_catalogue_folders::folder_names(int index) const {
    return catalogues[static_cast<size_t>(index)]->names();
}

void index_catalogue_folders::folder_scanned() {
    // Equality makes this fire once, as the count reaches the number of folders: with three
    // folders, on the third report.
    if (++scanned == entries.size()) controller->folders_loaded();
}

void index_catalogue_folders::file_changed(catalogue_file* file, int64_t, uint64_t tag) {
    controller->file_changed(static_cast<int>(tag), file);
}

void index_catalogue_folders::file_added(catalogue_file* file, int64_t, uint64_t tag) {
    // Files met during the first scans are not announced singly; folders_loaded() covers them
    // together. Changes and removals have no such gate.
    if (loaded()) controller->file_added(static_cast<int>(tag), file);
}

void index_catalogue_folders::file_removed(catalogue_file* file, int64_t, uint64_t) {
    controller->file_removed(file);
}

void index_catalogue_folders::dir_removed(catalogue_dir* dir, int64_t, uint64_t tag) {
    controller->directory_removed(static_cast<int>(tag), dir);
}
