/*
 * Takes one fixture repository through the reader and through git and brings both answers to the
 * same set of strings, so tests compare sets and the order of results does not count.
 * reader_status loads in a fixed order: repository, configuration, attributes, object folders,
 * index, and then computes the status and the staged changes into one status_result, which
 * reader_lines turns into lines. git_lines parses porcelain output into the same form. Nothing
 * found in one run reaches the next unless the caller passes a kept_state. A set failure means no
 * records were computed, so tests check it before comparing.
 */
#pragma once
// The reader's status of a repository made with git, and both its and git's
// answers as one line a path: "XY path" for tracked paths, "u XY" for
// conflicts, "?" untracked and "!" ignored, as `git status --porcelain=v2`
// gives them.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "core/hex.h"
#include "core/sha_digest.h"
#include "tests/zgit/files/git_fixture.h"
#include "zgit/config/load_config.h"
#include "zgit/files/posix_file_system.h"
#include "zgit/files/walk_dir_tree.h"
#include "zgit/index/read_index.h"
#include "zgit/repository/discovery.h"
#include "zgit/status/diff_index_against_tree.h"
#include "zgit/status/working_tree_status.h"

namespace zgit_test {

// What a repository keeps between status runs.
struct kept_state {
    // Keyed by path; a second run with the same kept_state takes the ids of unchanged files from
    // here instead of hashing them again.
    zgit::working_hash_cache hash_cache;
    zgit::listing_time_history history;
};

struct status_result {
    std::string failure;  // the index did not load
    // An entry with index mode 0 is an untracked path; the others are tracked paths whose work
    // tree side differs.
    std::vector<zgit::status_entry> records;
    // An addition has an empty old path, a deletion an empty new one.
    std::vector<zgit::change> staged;
    std::vector<zgit::index_conflict> conflicts;
    std::vector<std::string> ignored_folders;
    std::vector<std::string> ignored_files;
    std::vector<std::string> visited;
    std::vector<basic_error> errors;
    uint64_t files_hashed = 0;
};

// Gives the index entry of `path` the id of `to` in place of that of `from`
// (written as a blob) and mends the trailing checksum, so that git reads it.
inline void replace_index_id(git_fixture const& f, std::string const& repo, std::string const& from,
                             std::string const& to, std::string const& path) {
    // The -w matters: the blob must exist in the repository for git to read the new id. The index
    // stores ids raw, so 40 hex digits become 20 bytes.
    auto id_of = [&](std::string const& content) {
        std::string hex = f.git_ok(repo, {"hash-object", "-w", "--stdin"}, content);
        std::string raw(20, '\0');
        hex_decode(hex.data(), 40, reinterpret_cast<unsigned char*>(raw.data()));
        return raw;
    };
    std::string const old_id = id_of(from);
    std::string const new_id = id_of(to);
    std::string const index_path = f.path(repo + "/.git/index");
    std::ifstream in(index_path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The entry of `path`: its id sits 40 bytes after its start, its path 62.
    size_t const path_at = bytes.find(path + std::string(1, '\0'));
    // The NUL in the search keeps a longer path with the same beginning from matching. A hit at
    // the end of another path is caught by the id check that follows.
    ASSERT_NE(path_at, std::string::npos);
    // The id starts at 40 and the path at 62, so the id lies 22 bytes before the path: 20 bytes of
    // id and 2 of flags.
    ASSERT_EQ(bytes.substr(path_at - 22, 20), old_id);
    bytes.replace(path_at - 22, 20, new_id);
    // The cache tree no longer holds; without it the staged walk reads trees.
    size_t const tree = bytes.find("TREE", path_at);
    if (tree != std::string::npos) {
        auto const* size_bytes = reinterpret_cast<unsigned char const*>(bytes.data() + tree + 4);
        // The size is big-endian, so bytes 0, 0, 1, 44 give 300, and 308 bytes go with the 8-byte
        // header. The first byte is widened before its shift by 24 because a high bit would not
        // fit an int.
        size_t const size = size_t(size_bytes[0]) << 24 | size_bytes[1] << 16 | size_bytes[2] << 8 | size_bytes[3];
        bytes.erase(tree, 8 + size);
    }
    unsigned char digest[20];
    // The checksum covers everything before its own 20 bytes, so it has to be computed after both
    // edits above.
    sha_of(sha_kind::sha1, bytes.data(), bytes.size() - 20, digest);
    bytes.replace(bytes.size() - 20, 20, reinterpret_cast<char const*>(digest), 20);
    std::ofstream(index_path, std::ios::binary | std::ios::trunc) << bytes;
}

// Git ends the id it prints with a newline, which has to go before the id is parsed or used in a
// path.
inline std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

// The reader's whole status of the work tree at `folder`.
inline status_result reader_status(git_fixture const& f, std::string const& folder, kept_state* kept = nullptr) {
    // Without a kept_state from the caller the run starts with an empty cache and history, and
    // both are dropped at the end.
    kept_state own;
    if (!kept) kept = &own;
    status_result out;
    static zgit::posix_file_system fs;
    auto const location = zgit::resolve_repository(&fs, zgit::find_repository_root(&fs, f.path(folder)));
    // ASSERT macros cannot be used in a function that returns a value, so the failure is recorded
    // here and the empty result returned. Its failure text is empty too, but the test has already
    // failed.
    EXPECT_TRUE(location) << folder;
    if (!location) return out;
    zgit::config_layers const layers = zgit::config_file_list("git");
    // Shared by the repository and the staged walk, so the errors copied at the end come from
    // both.
    SP<zgit::error_log> log(new zgit::error_log(100));
    SP<zgit::repository> repo(new zgit::repository(&fs, log, location->git_dir, location->work_tree,
                                                   location->work_tree_from_config, layers, true));
    SP<zgit::config> const c = zgit::load_config(&fs, nullptr, layers, repo->git_dir, repo->work_tree);
    EXPECT_TRUE(c);
    zgit::status_options options;
    zgit::get_bool(*c, "core.ignorecase", &options.ignore_case);
    // Both start as true, which is what git assumes when the keys are not set; the options hold
    // the opposite sense.
    bool filemode = true, symlinks = true;
    zgit::get_bool(*c, "core.filemode", &filemode);
    zgit::get_bool(*c, "core.symlinks", &symlinks);
    options.no_filemode = !filemode;
    options.no_symlinks = !symlinks;
    repo->attribute_rules->reload_attributes(repo->common_dir, *c, options.ignore_case, layers);
    {
        // The listing's arena ends with this block, so the scan of the object folders has to
        // happen inside it. It also has to come before the index is read, since folder entries of
        // a sparse index need their trees.
        memory_arena arena;
        std::vector<zgit::dir_entry> files;
        std::vector<substring> dirs;
        zgit::walk_dir_tree(&fs, repo->common_dir, &files, &dirs, &arena, nullptr, 0);
        repo->objects->scan_object_directories({{repo->common_dir, &files}});
    }
    auto header = zgit::open_index(&fs, repo->git_dir, repo->hash_kind, "index");
    if (!header.ok()) {
        out.failure = header.error().message;
        return out;
    }
    auto loaded = zgit::read_index(header.value(), repo->hash_kind, options.ignore_case, repo->git_dir, &fs,
                                   repo->objects.get(), &out.conflicts);
    if (!loaded.ok()) {
        out.failure = loaded.error().message;
        return out;
    }
    zgit::loaded_index const& index = *loaded.value();
    EXPECT_EQ(zgit::check_loaded_index(index), "");
    zgit::file_stat index_stat;
    fs.lstat((repo->git_dir + "/index").c_str(), &index_stat);

    // The commit checked out in each submodule, as the scan would find it.
    std::vector<zgit::submodule_record> submodules;
    for (zgit::index_entry const* e : index.entries) {
        if (!e->is_gitlink()) continue;
        std::string const sub = folder + "/" + e->path_text().str();
        zgit::submodule_record r{e->path_text().str(), {}};
        // Without this check git would search upwards from a folder that has no repository of its
        // own and answer with the outer repository's HEAD. A submodule that is not checked out
        // keeps an empty commit.
        if (std::filesystem::exists(f.path(sub + "/.git"))) {
            auto head = f.git(sub, {"rev-parse", "-q", "--verify", "HEAD"});
            if (head.exit_status == 0) r.commit = zgit::parse_oid(trimmed(head.out));
        }
        submodules.push_back(r);
    }

    zgit::lookup_cache cache;
    string_pool pool;
    std::vector<pooled_string const*> visited;
    zgit::status_inputs in;
    in.configuration = c.get();
    in.index = &index;
    // A file whose time is not older than the index's may have been rewritten within the same
    // tick, so matching stat data do not prove it unchanged.
    in.index_mtime = index_stat.mtime;
    in.submodules = &submodules;
    in.filters = SP<zgit::filter_drivers>(new zgit::filter_drivers(*c));
    in.objects_cache = &cache;
    in.options = options;
    in.conflicts = &out.conflicts;
    in.hash_cache = &kept->hash_cache;
    in.history = &kept->history;
    in.pool = &pool;
    in.visited_folders = &visited;
    in.ignored_folders = &out.ignored_folders;
    in.ignored_files = &out.ignored_files;
    in.files_hashed = &out.files_hashed;
    out.records = zgit::working_tree_status(*repo, in);
    // The texts belong to the local pool, so they are copied out before it goes.
    for (pooled_string const* s : visited) out.visited.push_back(s->text().str());

    // Before the first commit this fails, and the empty id makes the index entries count as
    // additions.
    auto head_tree = f.git(folder, {"rev-parse", "-q", "--verify", "HEAD^{tree}"});
    zgit::oid const tree = head_tree.exit_status == 0 ? zgit::parse_oid(trimmed(head_tree.out)) : zgit::oid();
    out.staged = zgit::diff_index_against_tree(repo->objects.get(), &cache, index, tree, log.get());
    out.errors = log->entries();
    return out;
}

// Porcelain letters of a change's two modes: a type change when the kinds
// of file differ.
inline char change_letter(uint32_t old_mode, uint32_t new_mode) {
    // The bits above the lowest 12 hold the kind of file: 0100644 gives 8 and 0120000 gives 10, so
    // that pair is T, while 0100644 and 0100755 both give 8 and are M.
    return (old_mode >> 12) != (new_mode >> 12) ? 'T' : 'M';
}

using status_lines = std::set<std::string>;

// "XY path" lines from the reader's records.
inline status_lines reader_lines(status_result const& r) {
    std::map<std::string, std::string> lines;
    status_lines out;
    std::map<std::string, char> staged, worktree;
    for (auto const& c : r.staged) {
        if (c.old_path.empty()) staged[c.new_path] = 'A';
        else if (c.new_path.empty()) staged[c.old_path] = 'D';
        else staged[c.new_path] = change_letter(c.old_mode, c.new_mode);
    }
    for (auto const& e : r.records) {
        if (e.index_mode == 0) continue;
        // A tracked path with a record differs in some way, so M stands unless the file is gone or
        // exactly one of the index entry and the file is a symlink. Submodules are kept out of the
        // symlink test.
        char letter = 'M';
        if (!e.in_working_tree) letter = 'D';
        else if (e.working_kind != zgit::kind_gitlink && (e.working_kind & zgit::kind_symlink) != ((e.index_mode >> 12) == 0xA ? zgit::kind_symlink : 0u))
            letter = 'T';
        worktree[e.path] = letter;
    }
    // Both letters of a path meet here: staged A with a work tree M gives "AM", and staged alone
    // gives "A.".
    for (auto const& [path, x] : staged) lines[path] = std::string(1, x) + (worktree.count(path) ? worktree[path] : '.');
    for (auto const& [path, y] : worktree)
        if (!staged.count(path)) lines[path] = std::string(".") + y;
    // Conflicts come after the other letters so that their line replaces one already made for the
    // same path.
    for (auto const& c : r.conflicts) {
        std::string letters = zgit::conflict_status_letters(c);
        lines[c.path] = "u " + letters.substr(0, 1) + letters.substr(2, 1);
    }
    // Git does not list .git folders, so they are dropped at the top and in nested repositories,
    // with or without the closing slash.
    auto is_git_folder = [](std::string const& p) {
        return p == ".git" || p.ends_with("/.git") || p == ".git/" || p.ends_with("/.git/");
    };
    for (auto const& [path, line] : lines) out.insert(line + " " + path);
    for (auto const& e : r.records)
        if (e.index_mode == 0) out.insert("? " + e.path);
    for (auto const& p : r.ignored_files)
        if (!is_git_folder(p)) out.insert("! " + p);
    for (auto const& p : r.ignored_folders)
        if (!is_git_folder(p)) out.insert("! " + p);
    return out;
}

// "XY path" lines from git.
inline status_lines git_lines(git_fixture const& f, std::string const& folder) {
    // The --no-optional-locks flag keeps git from writing refreshed stat data into the index,
    // which would spare the reader the doubtful files a case has set up.
    std::string const text =
        f.git_ok(folder, {"--no-optional-locks", "status", "--porcelain=v2", "-z", "--untracked-files=all", "--ignored=matching",
                          "--ignore-submodules=dirty", "--no-renames"});
    status_lines lines;
    for (std::string const& field : nul_fields(text)) {
        if (field.empty()) continue;
        char const kind = field[0];
        if (kind == '?' || kind == '!') {
            lines.insert(std::string(1, kind) + " " + field.substr(2));
            continue;
        }
        // "1 XY sub mH mI mW hH hI path" and "u XY sub m1 m2 m3 mW h1 h2 h3 path".
        int const skip = kind == '1' ? 8 : kind == 'u' ? 10 : 0;
        // Renames are switched off and no header is asked for, so another kind of line means that
        // the parsing no longer fits and fails the test.
        if (skip == 0) {
            ADD_FAILURE() << "unexpected porcelain line " << field;
            continue;
        }
        size_t at = 0;
        // Each round moves past one more space. For "1 .M N... 100644 100644 100644 id id sp
        // ace/it's" eight rounds end at "sp ace/it's", and the path keeps its own space.
        for (int i = 0; i < skip; ++i) at = field.find(' ', at) + 1;
        std::string const xy = field.substr(2, 2);
        lines.insert((kind == 'u' ? "u " + xy : xy) + " " + field.substr(at));
    }
    return lines;
}

inline std::string describe(status_lines const& lines) {
    std::string out;
    for (auto const& line : lines) out += "  " + line + "\n";
    return out;
}

// A new repository with a committer, for the fixtures' commits.
inline void init_repo(git_fixture const& f, std::string const& repo, std::vector<std::string> const& extra = {}) {
    // The branch name is fixed because cases go back to "main" by name, whatever default the
    // machine's git has.
    std::vector<std::string> args = {"init", "-q", "-b", "main"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(f.path(repo));
    f.git_ok("", args);
    f.git_ok(repo, {"config", "user.name", "A"});
    f.git_ok(repo, {"config", "user.email", "a@example.com"});
}

}  // namespace zgit_test
