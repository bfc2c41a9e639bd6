/*
 * Runs a rescan from its list of paths to the last merged folder, then deletes itself. scan_dir
 * queues listings and send_listings hands them out in batches; a worker filters and sorts each
 * one, and the requester merges it, which may queue subfolders in turn. The outstanding count ties
 * this together: it rises for each queued listing and falls in finish_dir, and whoever brings it
 * to zero ends the operation and starts the owner's next one. Nothing may touch the operation
 * after a finish_dir call that could be the last.
 */
#include "catalogue/catalogue_rescan_operation.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>

#include "core/async_file_system.h"
#include "core/file_operations.h"
#include "core/string_buffer.h"
#include "platform/file_watch/watch.h"

namespace {

// A folder that could not be opened for a passing reason keeps what the
// tree holds of it; anything else lists as empty.
bool open_fails_transiently(substring path) {
    std::string const owned = path.str();
    DIR* dir = opendir(owned.c_str());
    if (dir) {
        closedir(dir);
        return false;
    }
    // errno is read before any other call can overwrite it. Running out of descriptors passes, so
    // the old contents stay; a folder that is gone gives ENOENT and is merged as empty.
    return errno == EMFILE || errno == ENFILE || errno == ENOMEM || errno == EIO;
}

}  // namespace

class catalogue_rescan_operation::scan_callback final : public scan_single_dir_callback {
public:
    scan_callback(catalogue_rescan_operation* operation, bool first_listing)
        : operation(operation), first_listing(first_listing) {}
    // The first listing of each request waits for the throttle, before the
    // request holds any listing that is not handed over yet, so a worker
    // never waits while holding what would let the main thread signal.
    void take_throttle() { takes_throttle = true; }
    // What the listing step would drop is never stat'ed.
    bool wants_entry(substring dir, substring name, bool directory) override {
        if (operation->cancelled.load(std::memory_order_relaxed)) return false;
        return operation->verdict(dir, name, directory) != entry_verdict::dropped;
    }
    // Every folder of a first listing is new to the tree and is listed in
    // turn, which brings its status; a later listing compares its folders'
    // change times, so it stats them.
    bool skips_folder_stats(substring) override { return first_listing; }
    void listed_folder_status(file_info const& self) override { result.self = self; }
    void on_worker(substring path, std::vector<file_info>* entries) override {
        // Returning before the wait leaves holds_throttle false, so the requester does not signal
        // for a wait that never took place.
        if (operation->cancelled.load(std::memory_order_relaxed)) return;
        operation->filter_listing(path, entries, &result);
        // An empty result can mean an empty folder, one with every entry filtered out, or a failed
        // open. Only opening it again tells these apart.
        if (entries->empty()) result.transient = open_fails_transiently(path);
        if (!takes_throttle) return;
        operation->throttle.wait();
        holds_throttle = true;
    }
    void on_requester(substring path, std::vector<file_info>*) override {
        catalogue_dir* const dir = operation->merge_listing(path, result);
        // Subfolders queued by the merge are sent before finish_dir gives up this listing's count.
        // finish_dir comes last because it may delete the operation, and the throttle with it.
        operation->send_listings();
        if (holds_throttle) operation->throttle.signal();
        operation->finish_dir(dir);
    }

private:
    catalogue_rescan_operation* const operation;
    bool const first_listing;
    bool takes_throttle = false;
    bool holds_throttle = false;  // written on the worker before the hand-over
    listing result;
};

catalogue_rescan_operation::catalogue_rescan_operation(catalogue* owner, catalogue_loaded_callback* loaded)
    : owner(owner),
      loaded(loaded),
      names(owner->name_functions),
      path_set(16, catalogue_path_hash{owner->name_functions.hash}, catalogue_path_equal{}),
      priority(owner->priority) {}

catalogue_rescan_operation::~catalogue_rescan_operation() = default;

void catalogue_rescan_operation::add_one(substring path) {
    if (path_set.count(path)) return;
    // The list and the set share one arena copy, so the caller's string need not outlive the call.
    substring const copy = dupstr(path, &arena);
    paths.push_back(copy);
    path_set.insert(copy);
}

void catalogue_rescan_operation::add_descendants(catalogue_dir const* dir) {
    for (catalogue_dir const* sub : dir->subdirs) {
        add_one(sub->path);
        add_descendants(sub);
    }
}

// A recursive request covers the folders the tree knows now. Those found during the scan are
// queued by the merge instead.
void catalogue_rescan_operation::add_path(substring path, bool recursive) {
    add_one(path);
    if (!recursive) return;
    if (catalogue_dir const* dir = owner->find_dir(path)) add_descendants(dir);
}

void catalogue_rescan_operation::start() {
    // This extra count stands for start itself. It keeps the operation alive while paths are
    // queued and lets it end properly when there are none; the finish_dir(nullptr) below gives it
    // back.
    ++outstanding;
    // Workers match names against these copies, so changing the owner's filters during a scan does
    // not affect the listings under way.
    file_filter = owner->files_filter;
    folder_filter = owner->folders_filter;
    file_keep_patterns = owner->file_keep_patterns;
    folder_keep_patterns = owner->folder_keep_patterns;
    binary_patterns = owner->binary_patterns;
    for (substring path : paths) scan_dir(path);
    send_listings();
    finish_dir(nullptr);
}

// Only queues the listing; nothing runs until send_listings. That lets a merge call it for a new
// folder before listeners have heard of that folder.
void catalogue_rescan_operation::scan_dir(substring path) {
    if (cancelled.load(std::memory_order_relaxed)) return;
    catalogue_dir const* dir = owner->find_dir(path);
    if (dir && !dir->link_target.empty()) return;
    ++outstanding;
    ++owner->listings;
    if (dir && !dir->scanned && owner->watch && path != owner->root.path) {
        px_watch_advise_subdir(owner->watch, dir->path.begin, dir->flags);
    }
    // Only where folders have inodes: a listing fingerprint takes in the
    // change times of the folders in it.
    bool const first_listing = dir && !dir->scanned && !dir->fingerprint && dir->identity[0] != 0;
    unsent.emplace_back(path.str(), new scan_callback(this, first_listing));
}

void catalogue_rescan_operation::send_listings() {
    // Splits the queue into requests of at most listings_per_request: with a limit of 4, ten
    // listings go out as 4, 4 and 2. Only the first of each takes the throttle, so it counts
    // requests, not folders.
    for (size_t first = 0; first < unsent.size(); first += listings_per_request) {
        size_t const end = std::min(unsent.size(), first + listings_per_request);
        std::vector<std::pair<std::string, scan_single_dir_callback*>> request;
        request.reserve(end - first);
        unsent[first].second->take_throttle();
        for (size_t i = first; i < end; ++i) request.emplace_back(std::move(unsent[i].first), unsent[i].second);
        owner->file_system->scan_single_dirs(std::move(request), static_cast<int>(priority));
    }
    unsent.clear();
}

catalogue_rescan_operation::entry_verdict catalogue_rescan_operation::verdict(substring path, substring name,
                                                                            bool directory) const {
    bool const passes =
        directory ? dir_wildcard_match(folder_filter, name, path) : wildcard_match(file_filter, name, path);
    // The filter is asked first, so an entry that passes it is never marked as kept. The keep
    // patterns only rescue what the filter rejects.
    if (passes) return entry_verdict::listed;
    bool const kept = directory ? dir_wildcard_match(folder_keep_patterns, name, path)
                                : wildcard_match(file_keep_patterns, name, path);
    return kept ? entry_verdict::kept : entry_verdict::dropped;
}

void catalogue_rescan_operation::filter_listing(substring path, std::vector<file_info>* raw, listing* out) const {
    for (file_info& entry : *raw) {
        substring const name = entry.path;
        bool const directory = (entry.flags & file_info::directory) != 0;
        if (directory && (entry.flags & file_info::symlink) && !owner->follow_symlinks) continue;
        entry_verdict const what = verdict(path, name, directory);
        if (what == entry_verdict::dropped) continue;
        if (what == entry_verdict::kept) entry.flags |= catalogue_flags::kept;
        if (directory) {
            out->dirs.push_back(entry);
            continue;
        }
        if (wildcard_match(binary_patterns, name, path)) entry.flags |= catalogue_flags::binary;
        out->files.push_back(entry);
    }
    path_compare_function const compare = names.compare;
    auto const by_name = [compare](file_info const& a, file_info const& b) { return compare(a.path, b.path) < 0; };
    // The merge and the fingerprint both rely on this order, so it must use the same compare
    // function as the merge.
    std::sort(out->dirs.begin(), out->dirs.end(), by_name);
    std::sort(out->files.begin(), out->files.end(), by_name);
    // Runs after the sort so that targets line up with the sorted folders. A link that cannot be
    // resolved still adds a string, its own path, as a gap would shift all later targets.
    for (file_info const& dir : out->dirs) {
        if (!(dir.flags & file_info::symlink)) continue;
        std::string const link = path.str() + "/" + dir.path.str();
        std::string target;
        if (!::resolve_path(link.c_str(), &target)) target = link;
        out->link_targets.push_back(std::move(target));
    }
}

void catalogue_rescan_operation::finish_dir(catalogue_dir* dir) {
    if (dir && !dir->scanned) {
        dir->scanned = true;
        if (loaded) loaded->dir_loaded(dir);
        if (dir->first_scan_action) {
            // Moved out and cleared before the call, so the action runs once and may itself set a
            // new one on the folder.
            function<void() &&> action = std::move(dir->first_scan_action);
            dir->first_scan_action = nullptr;
            std::move(action)();
        }
    }
    if (--outstanding > 0) return;
    if (loaded) loaded->loaded(owner);
    loaded.reset();
    // The owner is saved first because the member is gone after the delete. The next operation
    // starts only once this one no longer exists.
    catalogue* const catalogue_owner = owner;
    delete this;
    catalogue_owner->start_next_operation();
}
