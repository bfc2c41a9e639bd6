/*
 * Turns events read from one shared inotify descriptor into delayed callbacks that name the
 * changed paths. The first px_watch_create opens the descriptor and hooks it into the GLib main
 * loop; the last px_watch_destroy takes both down. Adding a directory goes through an optional
 * lstat and link resolution to inotify_add_watch, and the resulting descriptor is recorded both in
 * the shared table and in the watch. Events go the other way: the table finds the watches,
 * mark_changed collects descriptors, and flush maps them back to paths. Steps that finish later
 * hold a reference, so the object outlives px_watch_destroy until they have run.
 */
#include "platform/file_watch/watch.h"

#include <glib.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>

#include "core/async_file_system.h"
#include "core/file_info.h"
#include "core/log.h"
#include "core/main_thread_queue.h"
#include "core/sstrerror.h"
#include "platform/file_watch/inotify_state.h"
#include "platform/file_watch/watch_limit.h"

namespace {

constexpr uint32_t watch_mask = IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE | IN_DELETE;
constexpr int flush_delay_ms = 100;
constexpr int failure_messages_shown = 20;

inotify_state* shared_state = nullptr;
int failure_messages = 0;

// One read per wakeup is enough, as GLib calls again while data remains. Returning TRUE keeps the
// source installed; px_watch_destroy removes it.
gboolean on_inotify_readable(GIOChannel*, GIOCondition, gpointer) {
    if (!shared_state) return TRUE;
    char buffer[65536];
    ssize_t const length = read(shared_state->descriptor, buffer, sizeof buffer);
    if (length > 0) dispatch_inotify_events(buffer, size_t(length));
    return TRUE;
}

void flush(px_watch_t* watch) {
    // Taken first: a callback may advise paths, destroy the watch, or let a
    // new change post the next flush.
    std::set<int> const changed = std::move(watch->changed);
    // A moved-from set has no guaranteed content, and mark_changed relies on an empty set to know
    // that no flush is pending.
    watch->changed.clear();
    for (int descriptor : changed) {
        auto found = watch->watched_paths.find(descriptor);
        if (found == watch->watched_paths.end()) continue;
        // Copied because a callback may register another path under this descriptor or destroy the
        // watch, either of which would invalidate the loop.
        std::vector<std::string> const paths = found->second;
        for (std::string const& path : paths) {
            // px_watch_destroy nulls the callback, so a watch destroyed by its own callback
            // reports no further paths.
            if (!watch->callback) break;
            watch->callback(path.c_str(), 0, watch->user_data);
        }
    }
    // Gives back the reference taken in mark_changed. It may be the last one, so the watch must
    // not be touched after this.
    watch->release();
}

void mark_changed(px_watch_t* watch, int descriptor) {
    // Only the change that finds the set empty posts a flush; later ones join it. Changes at 0, 40
    // and 90 ms give one flush at about 100 ms, and the delay is not restarted.
    if (watch->changed.empty()) {
        watch->retain();
        px_run_on_main_thread([watch]() { flush(watch); }, flush_delay_ms);
    }
    watch->changed.insert(descriptor);
}

void log_add_failure(int error, char const* path) {
    if (failure_messages >= failure_messages_shown) return;
    CORVANE_LOG_HERE << "inotify_add_watch failed: " << sstrerror(error) << " (path: " << path << ")";
    if (++failure_messages == failure_messages_shown) {
        CORVANE_LOG_HERE << "further inotify_add_watch messages suppressed, "
                         << "consider increasing fs.inotify.max_user_watches";
    }
}

// Keeps the two records in step: the shared table leads from a descriptor to its watches, the
// watch's own map from the descriptor to the names to report. A directory and a link to it share
// one descriptor but are two paths, so a change there reports both.
void register_descriptor(px_watch_t* watch, int descriptor, int error, char const* path) {
    if (descriptor < 0) {
        log_add_failure(error, path);
        return;
    }
    // inotify gives the same descriptor for a directory watched again; one
    // record of it, so each change is reported once.
    std::vector<px_watch_t*>& watches = shared_state->table[descriptor];
    if (std::find(watches.begin(), watches.end(), watch) == watches.end()) watches.push_back(watch);
    std::vector<std::string>& paths = watch->watched_paths[descriptor];
    if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
}

// Has to be asked again after every asynchronous step, since the watch may have been destroyed in
// the meantime.
bool is_live(px_watch_t const* watch) { return watch->state && watch->file_system && shared_state; }

void watch_directory(px_watch_t* watch, char const* watched, char const* reported) {
    int const descriptor = inotify_add_watch(shared_state->descriptor, watched, watch_mask);
    // Saved at once, because logging in register_descriptor may overwrite errno before the ENOSPC
    // test.
    int const error = errno;
    register_descriptor(watch, descriptor, error, reported);
    if (descriptor >= 0 || error != ENOSPC) return;
    // Asked without blocking; the directory is watched once the raise worked.
    offer_watch_limit_raise([held = SP<px_watch_t>(watch), watched = std::string(watched),
                             reported = std::string(reported)]() {
        if (!is_live(held.get())) return false;
        int const retried = inotify_add_watch(shared_state->descriptor, watched.c_str(), watch_mask);
        register_descriptor(held.get(), retried, errno, reported.c_str());
        return retried >= 0;
    });
}

}  // namespace

inotify_state* current_inotify_state() { return shared_state; }

void dispatch_inotify_events(char const* buffer, size_t length) {
    if (!shared_state) return;
    // Each event is a fixed header followed by event.len bytes of name. The loop needs a whole
    // header to go on, and stops if the name would run past the buffer.
    for (size_t at = 0; at + sizeof(inotify_event) <= length;) {
        inotify_event event;
        // Copied out because a char buffer need not be aligned for inotify_event. The name is
        // skipped, as changes are reported per directory.
        std::copy_n(buffer + at, sizeof event, reinterpret_cast<char*>(&event));
        size_t const size = sizeof event + event.len;
        if (at + size > length) break;
        at += size;
        if (event.mask & IN_Q_OVERFLOW) {
            // Events were lost: every directory may have changed.
            for (auto& [descriptor, watches] : shared_state->table) {
                for (px_watch_t* watch : watches) mark_changed(watch, descriptor);
            }
            continue;
        }
        auto found = shared_state->table.find(event.wd);
        // Normal for a descriptor just removed: inotify still delivers events queued earlier, and
        // an IN_IGNORED for the removal itself.
        if (found == shared_state->table.end()) continue;
        for (px_watch_t* watch : found->second) mark_changed(watch, event.wd);
    }
}

px_watch_t* px_watch_create(char const* path, async_file_system* file_system, px_watch_callback callback,
                            void* user_data) {
    auto* watch = new px_watch_t;
    watch->retain();
    watch->callback = callback;
    watch->user_data = user_data;
    watch->file_system = file_system;
    if (!shared_state) {
        int const descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (descriptor < 0) {
            int const error = errno;
            CORVANE_LOG_HERE << "unable to watch path: " << path << " reason: " << sstrerror(error) << " (" << error
                             << ")";
            // The state is still null and the watch is not yet counted in users, so dropping the
            // one reference is all the cleanup needed.
            watch->release();
            return nullptr;
        }
        shared_state = new inotify_state;
        shared_state->descriptor = descriptor;
        GIOChannel* channel = g_io_channel_unix_new(descriptor);
        shared_state->source_id = g_io_add_watch(channel, G_IO_IN, on_inotify_readable, nullptr);
        // The GLib source keeps its own reference to the channel. Freeing the channel does not
        // close the descriptor, which stays ours to close.
        g_io_channel_unref(channel);
    }
    shared_state->users += 1;
    // Must be set before the call below, which returns at once for a watch without state.
    watch->state = shared_state;
    px_watch_advise_subdir(watch, path, px_watch_unknown_flags);
    return watch;
}

void px_watch_advise_subdir(px_watch_t* watch, char const* path, uint32_t flags) {
    if (!watch || !watch->state || !shared_state || shared_state->descriptor < 0) return;
    if (flags != px_watch_unknown_flags) {
        add_watched_dir(SP<px_watch_t>(watch), path, flags);
        return;
    }
    if (!watch->file_system) return;
    std::string owned(path);
    watch->file_system->stat_symlink(substring(owned))
        .then(&px_main_work_queue(), [held = SP<px_watch_t>(watch), owned](std::optional<file_info> const& info) {
            if (info) add_watched_dir(held, owned.c_str(), info->flags);
        });
}

void add_watched_dir(SP<px_watch_t> const& watch, char const* path, uint32_t flags) {
    if (!watch || !is_live(watch.get())) return;
    if (!(flags & file_info::symlink)) {
        watch_directory(watch.get(), path, path);
        return;
    }
    std::string reported(path);
    watch->file_system->resolve_path(substring(reported))
        .then(&px_main_work_queue(), [watch, reported](std::string const& resolved) {
            if (is_live(watch.get())) watch_directory(watch.get(), resolved.c_str(), reported.c_str());
        });
}

void px_watch_destroy(px_watch_t* watch) {
    if (!watch) return;
    if (shared_state && watch->state) {
        for (auto const& [descriptor, paths] : watch->watched_paths) {
            auto found = shared_state->table.find(descriptor);
            if (found == shared_state->table.end()) continue;
            // Other watches may share this descriptor, so the kernel watch is removed only when
            // the last of them has left.
            std::erase(found->second, watch);
            if (found->second.empty()) {
                shared_state->table.erase(found);
                inotify_rm_watch(shared_state->descriptor, descriptor);
            }
        }
    }
    // Read before the state is cleared: only a watch that was counted in users may lower the
    // count.
    bool const was_user = watch->state != nullptr;
    watch->watched_paths.clear();
    watch->changed.clear();
    watch->state = nullptr;
    watch->callback = nullptr;
    watch->user_data = nullptr;
    watch->file_system = nullptr;
    watch->release();
    if (!was_user || !shared_state) return;
    if (--shared_state->users > 0) return;
    // The source goes before the descriptor is closed, so the main loop never polls a closed or
    // reused descriptor number.
    if (shared_state->source_id != 0) g_source_remove(shared_state->source_id);
    if (shared_state->descriptor >= 0) close(shared_state->descriptor);
    delete shared_state;
    shared_state = nullptr;
}
