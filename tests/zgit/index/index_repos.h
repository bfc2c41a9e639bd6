/*
 * Builds repositories by running git and loads their indexes through the reader. A form picks the
 * index version, the id format and two optional layouts. lay_out_index_repo makes the committed
 * tree first, splits the index if asked, and then adds the conflict and the special entries, so
 * that these land on top of the shared index. load_index opens and reads the result, and gives
 * back either an index whose orders were checked or the failure's message.
 */
#pragma once
// Repositories whose indexes exercise every form the reader accepts, made
// with git itself, and the load of an index through the reader.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/zgit/files/git_fixture.h"
#include "zgit/files/posix_file_system.h"
#include "zgit/index/read_index.h"

namespace zgit_test {

struct index_form {
    char const* name;
    int version;  // 0 leaves git's default
    bool sha256;
    bool eoie;
    bool split;
};

inline std::vector<index_form> const& index_forms() {
    // The names also serve as test names and are matched by the damage tests, so they must be
    // unique and hold only letters, digits and underscores.
    static std::vector<index_form> const forms = {
        {"v2", 2, false, false, false},       {"v3", 3, false, false, false},
        {"v4", 4, false, false, false},       {"sha256", 0, true, false, false},
        {"sha256_v4", 4, true, false, false}, {"eoie", 2, false, true, false},
        {"eoie_v4", 4, false, true, false},   {"split", 0, false, false, true},
        {"split_v4_eoie", 4, false, true, true},
    };
    return forms;
}

// git with the form's index settings.
inline std::vector<std::string> form_git(index_form const& form, std::vector<std::string> args) {
    // A -c setting has to stand before the git command and holds for that one call only. The last
    // command that writes the index must therefore go through here, or the form's layout could be
    // lost.
    std::vector<std::string> full;
    if (form.eoie)
        full.insert(full.end(), {"-c", "index.threads=4", "-c", "index.recordEndOfIndexEntries=true", "-c",
                                 "index.recordOffsetTable=true"});
    // At 100 git never writes a new shared index because too many entries changed, so the changes
    // stay in the small one.
    if (form.split) full.insert(full.end(), {"-c", "splitIndex.maxPercentChange=100"});
    full.insert(full.end(), args.begin(), args.end());
    return full;
}

inline std::string blob_id(git_fixture const& f, std::string const& repo, std::string const& content) {
    // The -w stores the blob, so the id names an object that exists. Git ends the id with a
    // newline, which is cut off.
    std::string id = f.git_ok(repo, {"hash-object", "-w", "--stdin"}, content);
    id.pop_back();
    return id;
}

// A committed tree of files, folders, an executable and a link, many files
// in one folder so that prefix compression and threads have work.
inline void lay_out_committed_tree(git_fixture const& f, std::string const& repo, bool sha256) {
    std::vector<std::string> init = {"init", "-q", "-b", "main"};
    if (sha256) init.push_back("--object-format=sha256");
    init.push_back(f.path(repo));
    f.git_ok("", init);
    f.git_ok(repo, {"config", "user.name", "A"});
    f.git_ok(repo, {"config", "user.email", "a@example.com"});
    f.write(repo + "/a", "a\n");
    f.write(repo + "/b.txt", "b\n");
    f.write(repo + "/d/e/f", "f\n");
    f.write(repo + "/d/g", "g\n");
    // The characters - and . sort before /, so the index order is d-x/h, d.y, d/e/f, although the
    // folder name d alone would come first.
    f.write(repo + "/d-x/h", "h\n");
    f.write(repo + "/d.y", "dy\n");
    f.write(repo + "/sp ace/it's", "q\n");
    f.write(repo + "/exec", "#!/bin/sh\n");
    std::filesystem::permissions(f.path(repo + "/exec"), std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    f.symlink("d/g", repo + "/link");
    // 7919 and 1000 share no factor, so the 60 numbers all differ, and they are scattered: 0, 919,
    // 838. The files are thus not created in the order of their names.
    for (int i = 0; i < 60; ++i) f.write(repo + "/many/file-" + std::to_string(i * 7919 % 1000), std::to_string(i));
    f.write(repo + "/conflict.txt", "base\n");
    f.git_ok(repo, {"add", "-A"});
    f.git_ok(repo, {"commit", "-q", "-m", "one"});
}

// A three-way conflict on conflict.txt.
inline void make_conflict(git_fixture const& f, std::string const& repo) {
    // Both branches change the same line of the same file, so the merge cannot settle it and
    // leaves the base, ours and theirs in the index as stages 1, 2 and 3.
    f.git_ok(repo, {"checkout", "-q", "-b", "other"});
    f.write(repo + "/conflict.txt", "theirs\n");
    f.git_ok(repo, {"commit", "-q", "-am", "theirs"});
    f.git_ok(repo, {"checkout", "-q", "main"});
    f.write(repo + "/conflict.txt", "ours\n");
    f.git_ok(repo, {"commit", "-q", "-am", "ours"});
    // Uses git and not git_ok, because here a failing exit status is the wanted result.
    EXPECT_NE(f.git(repo, {"merge", "-q", "other"}).exit_status, 0) << "the merge conflicts";
}

// Everything the all-fields comparison wants: the committed tree, a
// conflict, intent-to-add, skip-worktree, a gitlink, a 4,100-byte path, and
// for a split index replacements, deletions and additions after the split.
inline void lay_out_index_repo(git_fixture const& f, std::string const& repo, index_form const& form) {
    lay_out_committed_tree(f, repo, form.sha256);
    // Has to come straight after the commit: the shared index then holds the committed tree, and
    // what follows is recorded as changes to it.
    if (form.split) f.git_ok(repo, form_git(form, {"update-index", "--split-index"}));
    make_conflict(f, repo);
    f.write(repo + "/new.txt", "new\n");
    f.git_ok(repo, form_git(form, {"add", "-N", "new.txt"}));
    f.git_ok(repo, form_git(form, {"update-index", "--skip-worktree", "d/g"}));
    std::string head = f.git_ok(repo, {"rev-parse", "HEAD"});
    head.pop_back();
    // The mode 160000 marks a gitlink. With --cacheinfo the entry goes straight into the index, so
    // no repository is needed at sub.
    f.git_ok(repo, form_git(form, {"update-index", "--add", "--cacheinfo", "160000," + head + ",sub"}));
    std::string long_path;
    while (long_path.size() < 4100) long_path += std::string(200, 'p') + "/";
    // Each round adds 201 bytes, so the loop stops after 21 rounds at 4,221, and this makes 4,225.
    // The path exists only in the index, since Linux takes no path that long in one call.
    long_path += "leaf";
    f.git_ok(repo, form_git(form, {"update-index", "--add", "--cacheinfo",
                                   "100644," + blob_id(f, repo, "long\n") + "," + long_path}));
    f.write(repo + "/b.txt", "b changed\n");
    f.git_ok(repo, form_git(form, {"add", "b.txt"}));
    f.git_ok(repo, form_git(form, {"rm", "-q", "--cached", "d-x/h"}));
    // Comes last, so that the final write of the index has both the form's version and its
    // settings.
    if (form.version) f.git_ok(repo, form_git(form, {"update-index", "--index-version", std::to_string(form.version)}));
}

inline zgit::object_format format_of(index_form const& form) {
    return form.sha256 ? zgit::object_format::sha256 : zgit::object_format::sha1;
}

// The reader's load of a git folder's index; the orders are checked.
struct index_load {
    // Null exactly when the load failed.
    std::unique_ptr<zgit::loaded_index> index;
    std::vector<zgit::index_conflict> conflicts;
    std::string failure;  // empty when it loaded
    // Set once the open succeeds, so it can be true even when reading the entries then fails.
    bool had_eoie = false;
};

inline index_load load_index(std::string const& git_dir, zgit::object_format format, bool ignore_case = false,
                             std::string const& file = "index") {
    zgit::posix_file_system fs;
    index_load load;
    auto header = zgit::open_index(&fs, git_dir, format, file);
    if (!header.ok()) {
        load.failure = header.error().message;
        return load;
    }
    load.had_eoie = header.value().has_eoie;
    auto loaded = zgit::read_index(header.value(), format, ignore_case, git_dir, &fs, nullptr, &load.conflicts);
    if (!loaded.ok()) {
        load.failure = loaded.error().message;
        return load;
    }
    load.index = std::move(loaded.value());
    // An empty text means that the orders hold. A broken order marks the calling test as failed
    // but still returns the index, so the test goes on.
    EXPECT_EQ(zgit::check_loaded_index(*load.index), "");
    return load;
}

}  // namespace zgit_test
