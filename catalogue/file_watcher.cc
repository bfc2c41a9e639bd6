/*
 * Turns directory reports into news about single files. watch() creates an entry and asks for its
 * resolved path; on_resolved() places it under a watched directory and requests the first stat,
 * whose answer on_stat() compares with the last known state. Later reports pass through
 * changed_dirs and stat_queue, with a delay that gathers bursts, and end in the same
 * request_stat(). The map entries owns the entries, while dirs, stat_queue and pending_resolution
 * borrow plain pointers, so remove_entry() has to clear them together.
 */
#include "catalogue/file_watcher.h"

#include <algorithm>

#include "core/async_file_system.h"
#include "core/main_thread_queue.h"
#include "platform/file_watch/watch.h"

// Outstanding resolve and stat answers find the watcher through a pointer
// that the watcher clears when it goes first.
class file_watcher::io_callback {
public:
    // What is registered is the address of this object's own pointer, so the watcher's destructor
    // can set it to null from outside.
    explicit io_callback(file_watcher* owner) : owner(owner) { owner->live_callbacks.insert(&this->owner); }
    // The main-thread step: the watcher, when it is still there.
    file_watcher* take() {
        // Unregisters before clearing the pointer, so the destructor that follows finds null and
        // does nothing more. A null result means the watcher went first and the answer is to be
        // dropped.
        if (owner) owner->live_callbacks.erase(&owner);
        return std::exchange(owner, nullptr);
    }
    ~io_callback() {
        // Reached when the request is dropped without an answer; the watcher must not be left with
        // the address of a freed pointer.
        if (owner) owner->live_callbacks.erase(&owner);
    }

private:
    file_watcher* owner;
};

class file_watcher::resolve_callback final : public resolve_path_callback, io_callback {
public:
    using io_callback::io_callback;
    // Nothing is done on the worker, because the watcher's maps and sets belong to the main
    // thread.
    void on_worker(substring, bool, substring) override {}
    void on_requester(substring path, bool, substring resolved) override {
        if (file_watcher* watcher = take()) watcher->on_resolved(path.str(), resolved.str());
    }
};

class file_watcher::stat_callback final : public stat_file_callback, io_callback {
public:
    using io_callback::io_callback;
    void on_worker(substring, bool, file_info const*) override {}
    void on_requester(substring path, bool ok, file_info const* info) override {
        if (file_watcher* watcher = take()) watcher->on_stat(path.str(), ok, *info);
    }
};

file_watcher::file_watcher(async_file_system* file_system) : file_system(file_system) {}

file_watcher::~file_watcher() {
    // Answers still under way are cut off first. The timers are cancelled next, since their
    // functions hold a plain pointer to this watcher.
    for (file_watcher** pointer : live_callbacks) *pointer = nullptr;
    px_cancel_timeout(process_timeout);
    px_cancel_timeout(run_timeout);
    for (auto& [path, dir] : dirs) {
        if (dir.watch) px_watch_destroy(dir.watch);
    }
}

void file_watcher::request_stat(entry* e) {
    // Set before the listeners run, so one that calls check() from check_started() does not start
    // a second stat.
    e->in_flight = true;
    // A listener may unwatch from check_started() and so remove the entry. This reference keeps it
    // alive for the rest of the method; the stat's answer then finds no entry and is ignored.
    std::shared_ptr<entry> const held = entries[e->path];
    for (auto it = e->listeners.begin(), end = e->listeners.end(); !(it == end); ++it) {
        file_watch_listener* const listener = *it;
        listener->check_started(e->path);
    }
    file_system->stat_file(e->path, new stat_callback(this), 0);
}

// Listeners of one path share an entry, its resolution and its stats. When the state is already
// known, the new listener is told inside this call; otherwise it hears when the first stat
// returns.
void file_watcher::watch(std::string const& path, file_watch_listener* listener) {
    auto found = entries.find(path);
    if (found == entries.end()) {
        auto made = std::make_shared<entry>();
        made->path = path;
        made->last.size = -1;
        made->last.write_time = -1;
        made->last.change_time = -1;
        pending_resolution[path] = made.get();
        found = entries.emplace(path, std::move(made)).first;
        file_system->resolve_path(path, new resolve_callback(this), 0);
    }
    entry* const e = found->second.get();
    e->listeners.push_back(listener);
    if (!e->known) return;
    listener->check_started(path);
    if (e->exists) {
        listener->file_changed(path, e->last);
    } else {
        listener->file_removed(path);
    }
}

void file_watcher::on_resolved(std::string const& path, std::string const& resolved) {
    // No pending entry means that the path was unwatched before its resolution came back.
    auto const pending = pending_resolution.find(path);
    if (pending == pending_resolution.end()) return;
    entry* const e = pending->second;
    pending_resolution.erase(pending);
    // The directory is that of the resolved path. If "/a/link" leads to "/b/file", it is "/b" that
    // gets watched, where changes to the content show up; listeners still hear "/a/link".
    e->directory = branch_path(resolved).str();
    watched_dir& dir = dirs[e->directory];
    // Files in the same directory share one watch, which remove_entry() destroys with the last of
    // them.
    if (!dir.watch) dir.watch = px_watch_create(e->directory.c_str(), file_system, on_dir_changed, this);
    dir.entries.insert(e);
    request_stat(e);
}

void file_watcher::on_dir_changed(char const* path, int, void* user_data) {
    auto* self = static_cast<file_watcher*>(user_data);
    auto const dir = self->dirs.find(path);
    if (dir == self->dirs.end()) return;
    // A watch that has reported once is taken to work, and recheck_unconfirmed() skips its
    // directory from then on.
    dir->second.confirmed = true;
    // The timer is started by the first report and not pushed back by later ones. Reports at 0,
    // 200 and 400 ms are thus handled together at about 500 ms, and a steady stream cannot
    // postpone the stats for ever.
    bool const first = self->changed_dirs.empty();
    self->changed_dirs.insert(path);
    if (!first) return;
    self->process_timeout = px_set_timeout([self] { self->process_changed_dirs(); }, coalesce_ms);
}

void file_watcher::process_changed_dirs() {
    // A queue that is not empty holds entries put back by run_stat_queue(), whose timer is already
    // set; the new ones join that run instead of starting another.
    bool const idle = stat_queue.empty();
    for (std::string const& path : changed_dirs) {
        auto const dir = dirs.find(path);
        if (dir == dirs.end()) continue;
        stat_queue.insert(dir->second.entries.begin(), dir->second.entries.end());
    }
    changed_dirs.clear();
    if (idle) run_stat_queue();
}

void file_watcher::run_stat_queue() {
    std::set<entry*> const queue = std::move(stat_queue);
    stat_queue.clear();
    for (entry* e : queue) {
        // The running stat may have looked at the file before the latest change, so the entry is
        // put back for another stat instead of being dropped.
        if (e->in_flight) {
            stat_queue.insert(e);
        } else {
            request_stat(e);
        }
    }
    if (!stat_queue.empty()) run_timeout = px_set_timeout([this] { run_stat_queue(); }, coalesce_ms);
}

void file_watcher::on_stat(std::string const& path, bool found, file_info const& state) {
    auto const it = entries.find(path);
    if (it == entries.end()) return;
    std::shared_ptr<entry> const e = it->second;
    e->in_flight = false;
    // The first answer is told whatever it says. After that, a file still missing is silent, and
    // so is one with the same size and modification time; a size going from 10 to 12, or a file
    // that disappears, is told. A change time that differs alone does not count.
    if (e->known && found == e->exists && (!found || (state.size == e->last.size && state.write_time == e->last.write_time))) {
        return;
    }
    e->exists = found;
    e->known = true;
    e->last = state;
    // The path in the answer is a view of memory this entry does not own, so it is not kept.
    e->last.path = substring();
    for (auto l = e->listeners.begin(), end = e->listeners.end(); !(l == end); ++l) {
        file_watch_listener* const listener = *l;
        if (found) {
            listener->file_changed(path, e->last);
        } else {
            listener->file_removed(path);
        }
    }
}

// Removes one registration per call, so a listener added twice for a path has to be removed twice.
void file_watcher::unwatch(std::string const& path, file_watch_listener* listener) {
    auto const it = entries.find(path);
    if (it == entries.end()) return;
    entry* const e = it->second.get();
    for (size_t i = 0; i < e->listeners.size(); ++i) {
        if (e->listeners[i] != listener) continue;
        e->listeners.erase(i);
        break;
    }
    if (e->listeners.empty()) remove_entry(e);
}

void file_watcher::remove_entry(entry* e) {
    // Copied because erasing from entries may free the entry, and its path with it, while the key
    // is still in use.
    std::string const path = e->path;
    // The borrowed pointers go first and the owning map last, as the set and the directory lookup
    // still need the entry.
    stat_queue.erase(e);
    auto const dir = dirs.find(e->directory);
    if (dir != dirs.end()) {
        dir->second.entries.erase(e);
        if (dir->second.entries.empty()) {
            if (dir->second.watch) px_watch_destroy(dir->second.watch);
            dirs.erase(dir);
        }
    }
    pending_resolution.erase(path);
    entries.erase(path);
}

void file_watcher::check(std::string const& path) {
    auto const it = entries.find(path);
    if (it == entries.end()) return;
    entry* const e = it->second.get();
    // Before the path is resolved there is nothing to do, as on_resolved() requests a stat anyway;
    // with one in flight, its answer will serve.
    if (e->directory.empty() || e->in_flight || !dirs.count(e->directory)) return;
    request_stat(e);
}

void file_watcher::recheck_unconfirmed() {
    // Listeners told that a check starts may unwatch, so the entries are
    // taken first and each is looked up again before its stat.
    std::vector<std::string> paths;
    for (auto const& [path, dir] : dirs) {
        if (dir.confirmed) continue;
        for (entry const* e : dir.entries) paths.push_back(e->path);
    }
    for (std::string const& path : paths) {
        auto const it = entries.find(path);
        if (it != entries.end() && !it->second->in_flight && !it->second->directory.empty()) request_stat(it->second.get());
    }
}
