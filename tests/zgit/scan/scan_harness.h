/*
 * Opens a repository made with git, scans it, and turns the snapshot into text that can be
 * compared with another scan or with git's own status. The file system here forwards its calls to
 * the real one, noting under a mutex which paths were listed, read or opened and putting pinned
 * stamps in place of those from disk. A test passes a file system to open_record, hands the record
 * to scan, which also checks it, and then gives its snapshot to one of the text functions. Rescans
 * take no file system of their own, so the one given to open_record must outlive the record.
 */
#pragma once
// Repository records over repositories made with git: a file system that
// records what the scan touches and can hand out fixed stamps, a record
// opened as the tracker opens one, and a snapshot written out as text so
// that two scans can be compared whole.

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/zgit/status/status_harness.h"
#include "zgit/files/posix_file_system.h"
#include "zgit/repository/discovery.h"
#include "zgit/scan/repository_record.h"

namespace zgit_test {

// The real file system, with every path it is asked about recorded, reads
// counted, and the stamps of chosen paths replaced.
class recording_file_system final : public zgit::file_system {
public:
    void stat_dir(substring root, substring sub, std::vector<zgit::dir_entry>* files, std::vector<substring>* dirs,
                  memory_arena* arena) override {
        // The caller's vector may already hold entries from earlier calls. Those from this index
        // on were appended by this call, and pins are looked up for them alone.
        size_t const first = files->size();
        note(join(root, sub));
        real.stat_dir(root, sub, files, dirs, arena);
        // The key is built from the root and the entry's name, without sub. With root /w and an
        // entry named d/a.txt, the pin looked up is /w/d/a.txt.
        std::string const prefix = root.str() + "/";
        for (size_t i = first; i < files->size(); ++i) {
            zgit::dir_entry& e = (*files)[i];
            auto const it = stamps.find(prefix + std::string(e.name, e.name_length));
            if (it == stamps.end()) continue;
            // Size, times, inode and device are replaced together, so the entry carries one whole
            // stamp; its name and other fields stay as listed.
            e.size = it->second.size, e.mtime = it->second.mtime, e.ctime = it->second.ctime;
            e.inode = it->second.inode, e.device = it->second.device;
        }
    }
    // The folder is noted, but the entries keep their stamps from disk: pins take effect in
    // stat_dir and lstat only.
    void lstat_dir(substring root, substring sub, bool flag, std::vector<zgit::dir_entry>* entries,
                   memory_arena* arena) override {
        note(join(root, sub));
        real.lstat_dir(root, sub, flag, entries, arena);
    }
    void list_dir(substring root, substring sub, bool flag, std::vector<zgit::dir_entry>* entries,
                  memory_arena* arena) override {
        note(join(root, sub));
        real.list_dir(root, sub, flag, entries, arena);
    }
    // Existence probes are not recorded as touches.
    bool is_dir(char const* path) override { return real.is_dir(path); }
    // A pin cannot make a missing path appear, since the real call has to succeed first. After
    // that the whole result is replaced, not just chosen fields as in stat_dir.
    bool lstat(char const* path, zgit::file_stat* out) override {
        if (!real.lstat(path, out)) return false;
        auto const it = stamps.find(path);
        if (it != stamps.end()) *out = it->second;
        return true;
    }
    // Noted before the read is tried, so attempts that fail are counted as well.
    result<std::unique_ptr<zgit::file_contents>> read_file(substring path, bool follow, zgit::size_limit limit) override {
        note(path.str(), true);
        return real.read_file(path, follow, limit);
    }
    result<std::unique_ptr<zgit::file_contents>> read_file_beneath(substring root, substring relative,
                                                                   zgit::size_limit limit) override {
        // Joined to one path, so that a read of a/b beneath /w is recorded as /w/a/b, as a read by
        // full path would be.
        note(join(root, relative), true);
        return real.read_file_beneath(root, relative, limit);
    }
    result<std::unique_ptr<zgit::open_file>> open_file(substring path, bool follow, zgit::size_limit limit,
                                                       uint64_t threshold) override {
        note(path.str(), true);
        return real.open_file(path, follow, limit, threshold);
    }

    // Paths read or opened since the last call, and forgotten.
    std::vector<std::string> take_reads() {
        std::lock_guard<std::mutex> held(guard);
        // Taking the list and emptying it happen under one lock, so a read on another thread falls
        // into this batch or the next and is never lost. The set of touched paths is left alone.
        return std::exchange(reads, {});
    }
    // Paths listed, read or opened: what the file system gave away.
    std::set<std::string> touched_paths() {
        std::lock_guard<std::mutex> held(guard);
        return touched;
    }
    // Clears both records of access but keeps the pinned stamps.
    void forget() {
        std::lock_guard<std::mutex> held(guard);
        reads.clear();
        touched.clear();
    }
    // The stamp the listing and lstat give for this path from now on.
    void pin_stamp(std::string const& path, zgit::file_stat const& stamp) { stamps[path] = stamp; }

private:
    static std::string join(substring root, substring sub) {
        // An empty sub means the root itself, recorded without a trailing slash.
        return sub.empty() ? root.str() : root.str() + "/" + sub.str();
    }
    void note(std::string const& path, bool read = false) {
        std::lock_guard<std::mutex> held(guard);
        // A file read twice is here once but twice in reads, which keeps order and repeats so that
        // tests can count.
        touched.insert(path);
        if (read) reads.push_back(path);
    }

    zgit::posix_file_system real;
    std::mutex guard;
    std::set<std::string> touched;
    std::vector<std::string> reads;
    // Not covered by the mutex, so stamps must be pinned while no other thread is using this file
    // system.
    std::map<std::string, zgit::file_stat> stamps;
};

// A record of the repository at `folder`, as the tracker makes one.
inline SP<zgit::repository_record> open_record(git_fixture const& f, std::string const& folder, zgit::file_system* fs,
                                               SP<zgit::error_log> log = nullptr) {
    auto const location = zgit::resolve_repository(fs, zgit::find_repository_root(fs, f.path(folder)));
    EXPECT_TRUE(location) << folder;
    // ASSERT_TRUE cannot be used in a function that returns a value, so the failure is recorded
    // above and the caller gets null, which it must check before scanning.
    if (!location) return nullptr;
    return SP<zgit::repository_record>(new zgit::repository_record(fs, std::move(log), location->git_dir,
                                                                   location->work_tree, location->work_tree_from_config,
                                                                   zgit::config_file_list("git"), true));
}

inline void scan(zgit::repository_record& record, uint32_t options) {
    record.rescan(options);
    // check_repository answers with text, and an empty answer means it found nothing to report.
    EXPECT_EQ(zgit::check_repository(record), "");
}

inline std::string hex(zgit::oid const& id) { return id == zgit::oid() ? "-" : zgit::oid_to_hex(id); }

inline std::string head_text(zgit::head_state const& h) {
    return h.symbolic ? "ref " + h.target : h.id == zgit::oid() ? "-" : hex(h.id);
}

// Everything a snapshot tells, one fact a line, in a fixed order.
inline std::string snapshot_text(zgit::repository_snapshot const& s) {
    // Scans are compared by this text alone, so a field added to the snapshot is compared only
    // once it is printed here.
    std::ostringstream out;
    out << "scanned " << s.scanned << " rebase " << s.rebase_in_progress << " stopped " << s.rebase_stopped
        << " sequencer " << s.sequencer_in_progress << "\n";
    out << "head " << hex(s.head_id) << " " << head_text(s.head) << "\n";
    for (auto const& id : s.merge_heads) out << "merge head " << hex(id) << "\n";
    // The brackets make an empty message and a trailing newline visible in a failed comparison.
    out << "merge message [" << s.merge_message << "]\n";
    out << "cherry-pick " << hex(s.cherry_pick_head_id) << " " << head_text(s.cherry_pick_head) << "\n";
    out << "revert " << hex(s.revert_head_id) << " " << head_text(s.revert_head) << "\n";
    out << "rebase head " << hex(s.rebase_head_id) << " " << head_text(s.rebase_head) << "\n";
    for (auto const& [what, list] : {std::pair{"remote", &s.remotes}, std::pair{"branch", &s.heads}, std::pair{"tag", &s.tags}})
        for (auto const& r : *list) out << what << " " << r.name.str() << " " << hex(r.id) << "\n";
    for (auto const& n : s.remote_names) out << "remote name " << n << "\n";
    for (auto const& u : s.upstreams) out << "upstream " << u.branch << " " << u.upstream << "\n";
    for (auto const* log : {&s.head_log, &s.stash_log})
        for (auto const& e : *log) out << "log " << hex(e.old_id) << " " << hex(e.new_id) << " " << e.message << "\n";
    for (auto const& e : s.work_tree_changes)
        out << "work " << e.path << " " << hex(e.index_id) << " " << e.in_working_tree << " " << e.index_mode << "\n";
    for (auto const& c : s.staged_changes)
        out << "staged " << c.old_path << " " << hex(c.old_id) << " " << c.old_mode << " " << c.new_path << " "
            << hex(c.new_id) << " " << c.new_mode << " " << c.encoding << "\n";
    for (auto const& c : s.conflicts) out << "conflict " << c.path << "\n";
    // The index and the folder lists are followed without a null check, so the snapshot must come
    // from a record that has been scanned.
    for (auto const* e : s.index->entries) out << "index " << e->path_text().str() << "\n";
    for (auto const& m : s.submodules)
        out << "submodule " << m.name << " " << m.path << " " << hex(m.head_id) << " " << m.url_configured << "\n";
    for (auto const& w : s.worktrees)
        out << "worktree " << w.name << " " << w.path << " " << hex(w.head_id) << " " << head_text(w.head) << " "
            << w.locked << "\n";
    // The first star reaches the snapshot's member, the second the shared list it points to.
    for (auto const& [what, list] : {std::pair{"git folder", &s.git_dir_folders}, std::pair{"common folder", &s.common_dir_folders},
                                     std::pair{"work folder", &s.work_tree_folders}})
        for (auto const* p : **list) out << what << " " << p->text().str() << "\n";
    for (auto const& p : s.nested_git_dirs) out << "nested dir " << p << "\n";
    for (auto const& p : s.nested_git_files) out << "nested file " << p << "\n";
    out << "symlinks off " << s.no_symlinks << " ignore case " << s.ignore_case << "\n";
    return out.str();
}

// What a new record's first scan of the repository gives.
inline std::string fresh_snapshot_text(git_fixture const& f, std::string const& folder) {
    // Declared before the record so that it is destroyed after it.
    zgit::posix_file_system fs;
    SP<zgit::repository_record> r = open_record(f, folder, &fs);
    if (!r) return {};
    scan(*r, zgit::first_scan_options);
    return snapshot_text(r->snapshot());
}

// The snapshot's changes as status_harness lines.
inline status_lines snapshot_lines(zgit::repository_snapshot const& s) {
    // Puts the snapshot in the shape reader_lines takes, so it can be compared with git_lines;
    // nested repositories fill the fields for ignored paths.
    status_result r;
    r.records = s.work_tree_changes;
    r.staged = s.staged_changes;
    r.conflicts = s.conflicts;
    r.ignored_folders = s.nested_git_dirs;
    r.ignored_files = s.nested_git_files;
    return reader_lines(r);
}

// The "# branch." lines of git's status, and ours made from a snapshot.
inline std::string git_branch_lines(git_fixture const& f, std::string const& folder) {
    std::string out;
    // Without --no-optional-locks, status may refresh the index and write it back, changing a file
    // that the record scans.
    std::istringstream in(f.git_ok(folder, {"--no-optional-locks", "status", "--porcelain=v2", "--branch"}));
    // The line of ahead and behind counts is dropped, because snapshot_branch_lines makes none.
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("# branch.oid") || line.starts_with("# branch.head") || line.starts_with("# branch.upstream"))
            out += line + "\n";
    return out;
}

inline std::string snapshot_branch_lines(zgit::repository_snapshot const& s) {
    // A zero id means no commit yet, for which git prints "(initial)".
    std::string out = "# branch.oid " + (s.head_id == zgit::oid() ? std::string("(initial)") : zgit::oid_to_hex(s.head_id)) + "\n";
    std::string branch = "(detached)";
    // 11 is the length of "refs/heads/", so refs/heads/main gives main. A symbolic HEAD that
    // points elsewhere keeps "(detached)".
    if (s.head.symbolic && s.head.target.starts_with("refs/heads/")) branch = s.head.target.substr(11);
    out += "# branch.head " + branch + "\n";
    for (auto const& u : s.upstreams)
        if (u.branch == branch) out += "# branch.upstream " + u.upstream + "\n";
    return out;
}

}  // namespace zgit_test
