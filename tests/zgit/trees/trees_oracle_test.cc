// Tree comparison, listing and path lookup against git's own answers, on a
// small history with every kind of swap and on the object fixtures' long
// histories; rename pairing by its cases.

#include <gtest/gtest.h>

#include <bit>
#include <iomanip>
#include <set>
#include <sstream>

#include "tests/zgit/files/git_fixture.h"
#include "tests/zgit/objects/fixture_repos.h"
#include "zgit/trees/blob_signature.h"
#include "zgit/trees/change_text.h"
#include "zgit/trees/compare_trees.h"
#include "zgit/trees/detect_renames.h"
#include "zgit/trees/find_blob_in_tree.h"

namespace zgit_test {
namespace {

// Output of git commands ends in a newline, which would spoil an object id handed to `parse_oid`.
// Only newlines at the end go, so spaces stay, and an empty string comes back empty.
std::string trim(std::string s) {
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}

// Pads to six digits because git does so in raw lines: 0100644 gives "100644", and mode 0, the
// absent side of an addition or removal, gives "000000".
std::string octal(uint16_t mode) {
    std::ostringstream out;
    out << std::oct << std::setw(6) << std::setfill('0') << mode;
    return out.str();
}

// ":old new oldid newid X\tpath" as `git diff-tree -r --raw` prints it.
std::string raw_line(zgit::change const& c, zgit::object_format format) {
    // The letter follows from the ids alone: a default `oid()` marks the side that does not exist.
    // A change of mode with both ids present is therefore 'M', and 'T' is never produced, which is
    // why git's lines go through `split_type_changes` before they are compared.
    char const letter = c.old_id == zgit::oid() ? 'A' : c.new_id == zgit::oid() ? 'D' : 'M';
    // Two hex digits for each byte of the id, so 40 zeros for SHA-1 and 64 for SHA-256.
    std::string const zero(zgit::oid_length(format) * 2, '0');
    auto hex = [&](zgit::oid const& id) { return id == zgit::oid() ? zero : zgit::oid_to_hex(id, format); };
    // Just `new_path` is printed, so a removal must carry its path there too. A paired rename
    // would lose its old path here, which is why the callers use this on lists that have not been
    // through `detect_renames`.
    return ":" + octal(c.old_mode) + " " + octal(c.new_mode) + " " + hex(c.old_id) + " " + hex(c.new_id) + " " +
           letter + "\t" + c.new_path;
}

// git reports a link turned file (or the other way) as one type change;
// the reader reports the removal and the addition.
std::vector<std::string> split_type_changes(std::vector<std::string> const& lines) {
    std::vector<std::string> out;
    for (std::string const& line : lines) {
        // In a raw line the status letter stands directly before the tab that starts the path.
        // Lines of another status pass through unchanged and keep their place.
        size_t const tab = line.find('\t');
        if (tab == std::string::npos || line[tab - 1] != 'T') {
            out.push_back(line);
            continue;
        }
        // The cut drops the leading colon and stops before the tab, so the stream holds two modes,
        // two ids and the letter T, which is left unread.
        std::istringstream fields(line.substr(1, tab - 1));
        std::string old_mode, new_mode, old_id, new_id;
        fields >> old_mode >> new_mode >> old_id >> new_id;
        // The zeros take their width from git's own id, so the split works for both hash formats
        // without being told which one is in use.
        std::string const zero(old_id.size(), '0'), path = line.substr(tab + 1);
        // Removal first, then addition, since the tests compare the lists in order. A line
        // ":120000 100644 X Y T" for the path link becomes ":120000 000000 X 0… D" followed by
        // ":000000 100644 0… Y A", both with that path.
        out.push_back(":" + old_mode + " 000000 " + old_id + " " + zero + " D\t" + path);
        out.push_back(":000000 " + new_mode + " " + zero + " " + new_id + " A\t" + path);
    }
    return out;
}

// `getline` drops the newlines and adds no empty line after the last one, so empty output, as from
// two equal trees, gives an empty list.
std::vector<std::string> lines_of(std::string const& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// A store over one repository's objects.
struct opened_store {
    // The list of files is taken once, at construction, so a test writes its objects, or removes
    // them, before it opens the store that has to see that state.
    opened_store(std::string const& git_dir, zgit::object_format format) : store(new zgit::object_store(&fs, format)) {
        zgit::walk_dir_tree(&fs, git_dir, &walk.files, &walk.dirs, &walk.arena, nullptr, 0);
        store->scan_object_directories({{git_dir, &walk.files}});
    }
    // The order of the members matters: `store` is given the address of `fs`, so `fs` has to be
    // built before it and destroyed after it.
    zgit::posix_file_system fs;
    object_directory_walk walk;
    SP<zgit::object_store> store;
    zgit::lookup_cache cache;

    // The walk holds plain pointers into this struct and to the log, so both must outlive it.
    // Without a log `errors` is null. Walks made from one `opened_store` share its cache.
    zgit::tree_walk walker(SP<zgit::error_log> const& log = nullptr) {
        zgit::tree_walk w;
        w.store = store.get();
        w.cache = &cache;
        w.errors = log.get();
        return w;
    }
};

// A history with a file turned folder, a folder turned file, a link turned
// file, a mode change, a gitlink added and moved, and a deep edit.
class swap_history : public ::testing::Test {
protected:
    // Three calls to `commit` make the history, so the tests reach "one" as HEAD~2, "two" as
    // HEAD~1 and "three" as HEAD.
    void SetUp() override {
        f.git_ok("", {"init", "-q", "-b", "main", f.path("r")});
        // `git commit` needs an identity. Setting it in the repository keeps the test from
        // depending on the configuration of the machine.
        f.git_ok("r", {"config", "user.name", "A"});
        f.git_ok("r", {"config", "user.email", "a@example.com"});
        f.write("r/a.txt", "a\n");
        f.write("r/x", "x as a file\n");
        f.write("r/dir/sub/c.txt", "c\n");
        f.write("r/dir/deep/er/e.txt", "deep\n");
        f.write("r/tool.sh", "echo\n");
        f.write("r/a.c", "int a;\n");
        f.symlink("a.txt", "r/link");
        commit("one");
        // The file has to go before "x/y.txt" can be written, as one path cannot be both a file
        // and a folder. The same holds for "dir/sub" below, the other way round.
        std::filesystem::remove(f.path("r/x"));
        f.write("r/x/y.txt", "x as a folder\n");
        f.write("r/x/z/w.txt", "w\n");
        std::filesystem::remove_all(f.path("r/dir/sub"));
        f.write("r/dir/sub", "sub as a file\n");
        f.write("r/dir/deep/er/e.txt", "deeper\n");
        // Without this removal the write would follow the link and change "a.txt", leaving the
        // link as it was.
        std::filesystem::remove(f.path("r/link"));
        f.write("r/link", "a file now\n");
        f.git_ok("r", {"update-index", "--chmod=+x", "tool.sh"});
        f.git_ok("r", {"add", "-A"});
        f.mkdir("r/mod");  // an empty folder keeps the gitlink through "add -A"
        // `--cacheinfo` puts mode, id and path straight into the index. Git does not ask for the
        // commit behind a gitlink to exist, so a made-up id of forty ones will do.
        f.git_ok("r", {"update-index", "--add", "--cacheinfo", "160000," + std::string(40, '1') + ",mod"});
        commit("two");
        f.git_ok("r", {"update-index", "--cacheinfo", "160000," + std::string(40, '2') + ",mod"});
        f.git_ok("r", {"update-index", "--chmod=-x", "tool.sh"});
        // A link is stored as a blob, so "a" sorts before "a.c". A folder of that name would be
        // ordered as "a/" and come after "a.c", because '/' is greater than '.'.
        f.symlink("x", "r/a");
        f.git_ok("r", {"add", "a"});
        commit("three");
    }

    // `-A` stages removals as well as new and edited files. `--allow-empty` makes a commit even
    // when nothing changed, so the number of calls and the HEAD~n names stay in step.
    void commit(std::string const& message) {
        f.git_ok("r", {"add", "-A"});
        f.git_ok("r", {"commit", "-q", "--allow-empty", "-m", message});
    }
    // Takes whatever `rev-parse` resolves to one id: a tree as "HEAD^{tree}", or an entry of a
    // tree as "HEAD:a.txt".
    zgit::oid id(std::string const& rev) { return zgit::parse_oid(trim(f.git_ok("r", {"rev-parse", rev}))); }

    git_fixture f;
};

TEST_F(swap_history, comparisons_equal_git_diff_tree) {
    opened_store s(f.path("r/.git"), zgit::object_format::sha1);
    // Two single steps, the span over both, and that span backwards, where additions turn into
    // removals and each swap runs the other way.
    std::vector<std::pair<std::string, std::string>> const pairs = {
        {"HEAD~2", "HEAD~1"}, {"HEAD~1", "HEAD"}, {"HEAD~2", "HEAD"}, {"HEAD", "HEAD~2"}};
    for (auto const& [from, to] : pairs) {
        std::vector<zgit::change> changes;
        string_buffer prefix;
        // `compare_trees` is given tree ids, so the commit is peeled with "^{tree}"; `diff-tree`
        // below accepts the commits themselves.
        ASSERT_TRUE(zgit::compare_trees(s.walker(), &prefix, id(from + "^{tree}"), id(to + "^{tree}"), &changes));
        std::vector<std::string> ours;
        for (auto const& c : changes) ours.push_back(raw_line(c, zgit::object_format::sha1));
        // `--no-renames` keeps removals and additions apart, as `compare_trees` reports them.
        // Comparing vectors checks the order of the changes as well as their content.
        EXPECT_EQ(ours, split_type_changes(lines_of(f.git_ok("r", {"diff-tree", "-r", "--no-renames", from, to}))))
            << from << ".." << to;
    }
}

TEST_F(swap_history, listing_and_lookup_equal_git) {
    opened_store s(f.path("r/.git"), zgit::object_format::sha1);
    for (std::string const rev : {"HEAD~2", "HEAD~1", "HEAD"}) {
        zgit::oid const tree = id(rev + "^{tree}");
        std::vector<zgit::change> listed;
        string_buffer prefix;
        // A listing fills the new side of each change, so mode, id and path are read from there.
        ASSERT_TRUE(zgit::list_tree(s.walker(), &prefix, tree, &listed));
        // `ls-tree -r` prints mode, type, id, a tab and the path. Folders are walked into and not
        // printed, links count as blobs, and a gitlink has the type "commit".
        std::vector<std::string> ours;
        for (auto const& c : listed)
            ours.push_back(octal(c.new_mode) + " " + (c.new_mode == 0160000 ? "commit" : "blob") + " " +
                           zgit::oid_to_hex(c.new_id) + "\t" + c.new_path);
        std::vector<std::string> const theirs = lines_of(f.git_ok("r", {"ls-tree", "-r", rev}));
        EXPECT_EQ(ours, theirs) << rev;

        for (auto const& c : listed) {
            zgit::oid const found = zgit::find_blob_in_tree(s.store.get(), &s.cache, c.new_path, tree, nullptr);
            // Links (0120000) and gitlinks (0160000) are listed above, but the lookup is expected
            // to answer them with the empty id, as it does for a path that does not exist.
            bool const is_file = c.new_mode == 0100644 || c.new_mode == 0100755;
            zgit::oid const expected = is_file ? id(rev + ":" + c.new_path) : zgit::oid();
            EXPECT_EQ(found, expected) << rev << ":" << c.new_path;
            // Nothing lies below a file.
            EXPECT_EQ(zgit::find_blob_in_tree(s.store.get(), &s.cache, c.new_path + "/more", tree, nullptr),
                      zgit::oid());
            // The folder holding it is not a blob.
            size_t const slash = c.new_path.rfind('/');
            // A path at the top has no folder to ask for. For "dir/deep/er/e.txt" the lookup is
            // tried with "dir/deep/er".
            if (slash != std::string::npos) {
                EXPECT_EQ(zgit::find_blob_in_tree(s.store.get(), &s.cache, c.new_path.substr(0, slash), tree, nullptr),
                          zgit::oid());
            }
        }
        EXPECT_EQ(zgit::find_blob_in_tree(s.store.get(), &s.cache, "missing", tree, nullptr), zgit::oid());
    }
}

TEST_F(swap_history, a_missing_tree_fails_and_is_logged) {
    opened_store s(f.path("r/.git"), zgit::object_format::sha1);
    // The subtree "x" of the second commit, gone from the store.
    zgit::oid const sub = id("HEAD~1:x");
    std::string const hex = zgit::oid_to_hex(sub);
    // A loose object lies in a folder named by the first two hex digits of its id, in a file named
    // by the other 38.
    std::filesystem::remove(f.path("r/.git/objects/" + hex.substr(0, 2) + "/" + hex.substr(2)));
    // Opened after the removal and with an empty cache of its own, so the tree can come neither
    // from the list of files nor from an earlier read.
    opened_store damaged(f.path("r/.git"), zgit::object_format::sha1);
    SP<zgit::error_log> log(new zgit::error_log(10));
    std::vector<zgit::change> changes;
    string_buffer prefix;
    // "x" is a file in the first commit and a folder in the second, so the comparison has to read
    // the missing tree to report what lies in it.
    EXPECT_FALSE(zgit::compare_trees(damaged.walker(log), &prefix, id("HEAD~2^{tree}"), id("HEAD~1^{tree}"), &changes));
    EXPECT_FALSE(zgit::list_tree(damaged.walker(log), &prefix, id("HEAD~1^{tree}"), &changes));
    // One entry for each of the two failed calls.
    EXPECT_EQ(log->entries().size(), 2u);
}

TEST_F(swap_history, a_filter_skips_a_whole_folder) {
    opened_store s(f.path("r/.git"), zgit::object_format::sha1);
    zgit::tree_walk w = s.walker();
    // Returning false leaves the entry out, and with it all that lies below. An entry present on
    // one side has a null pointer for the other, so the name is taken from whichever exists.
    w.filter = [](void*, substring, zgit::tree_entry const* o, zgit::tree_entry const* n) {
        zgit::tree_entry const* e = n ? n : o;
        return substring(e->name, e->name + e->name_length) != substring("dir");
    };
    std::vector<zgit::change> changes;
    string_buffer prefix;
    ASSERT_TRUE(zgit::compare_trees(w, &prefix, id("HEAD~2^{tree}"), id("HEAD~1^{tree}"), &changes));
    std::vector<std::string> ours;
    for (auto const& c : changes) ours.push_back(raw_line(c, zgit::object_format::sha1));
    std::vector<std::string> expected;
    // The tab ties the match to the start of the path, so a line is dropped when its path begins
    // with "dir/" and not when a deeper folder has that name.
    for (auto const& line : split_type_changes(lines_of(f.git_ok("r", {"diff-tree", "-r", "--no-renames", "HEAD~2", "HEAD~1"}))))
        if (line.find("\tdir/") == std::string::npos) expected.push_back(line);
    EXPECT_EQ(ours, expected);
}

// Consecutive commits of the long fixture histories, SHA-1 and SHA-256.
TEST(tree_history, comparisons_equal_git_diff_tree) {
    for (fixture_form const& form : fixture_forms()) {
        if (std::string(form.name) != "loose" && std::string(form.name) != "sha256") continue;
        opened_store s(fixture_root() + "/" + form.git_dir, form.format);
        // `rev-list` prints the newest first and `--first-parent` follows one line of history, so
        // `commits[i + 1]` is the parent of `commits[i]` and goes in as the old side.
        std::vector<std::string> const commits = lines_of(git_output(form, {"rev-list", "--first-parent", "-n", "120", "main"}));
        // Every third commit is compared with its parent: with 120 commits `i` runs 0, 3, … 117,
        // which makes 40 pairs. The bound keeps `i + 1` inside the list, and a list of one commit
        // or none gives no pair.
        for (size_t i = 0; i + 1 < commits.size(); i += 3) {
            std::vector<zgit::change> changes;
            string_buffer prefix;
            ASSERT_TRUE(zgit::compare_trees(s.walker(), &prefix, zgit::parse_oid(trim(git_output(form, {"rev-parse", commits[i + 1] + "^{tree}"}))),
                                            zgit::parse_oid(trim(git_output(form, {"rev-parse", commits[i] + "^{tree}"}))), &changes));
            std::vector<std::string> ours;
            for (auto const& c : changes) ours.push_back(raw_line(c, form.format));
            EXPECT_EQ(ours, split_type_changes(lines_of(git_output(form, {"diff-tree", "-r", "--no-renames", commits[i + 1], commits[i]}))))
                << form.name << " " << commits[i];
        }
    }
}

// Exact moves, one beside an edit and one beside a near move, paired as git
// pairs them at full similarity.
TEST(tree_moves, exact_moves_equal_git_at_full_similarity) {
    git_fixture f;
    f.git_ok("", {"init", "-q", f.path("r")});
    f.git_ok("r", {"config", "user.name", "A"});
    f.git_ok("r", {"config", "user.email", "a@example.com"});
    for (int i = 0; i < 6; ++i) {
        std::string text;
        // Each line carries the number of its file, so no two files share a line and a move can be
        // paired with its own source alone.
        for (int line = 0; line < 40; ++line) text += "file " + std::to_string(i) + " line " + std::to_string(line) + "\n";
        f.write("r/src/f" + std::to_string(i) + ".txt", text);
    }
    f.git_ok("r", {"add", "-A"});
    f.git_ok("r", {"commit", "-q", "-m", "one"});
    // `git mv` does not create the folder it moves into.
    f.mkdir("r/moved");
    f.git_ok("r", {"mv", "src/f0.txt", "moved/f0.txt"});
    f.git_ok("r", {"mv", "src/f1.txt", "f1-top.txt"});
    f.git_ok("r", {"mv", "src/f2.txt", "src/f2-renamed.txt"});
    // One line more than the 40 it had, so the move is no longer exact but still near enough to be
    // paired.
    f.append("r/src/f2-renamed.txt", "one more line\n");
    f.append("r/src/f3.txt", "an edit in place\n");
    f.git_ok("r", {"add", "-A"});
    f.git_ok("r", {"commit", "-q", "-m", "two"});
    opened_store s(f.path("r/.git"), zgit::object_format::sha1);
    auto tree = [&](char const* rev) { return zgit::parse_oid(trim(f.git_ok("r", {"rev-parse", rev}))); };
    std::vector<zgit::change> changes;
    string_buffer prefix;
    ASSERT_TRUE(zgit::compare_trees(s.walker(), &prefix, tree("HEAD~1^{tree}"), tree("HEAD^{tree}"), &changes));
    // The comparison gives three removals, three additions and the edit of f3, seven changes.
    // Pairing f0, f1 and f2 folds three of them away, which leaves the four expected below.
    EXPECT_EQ(zgit::detect_renames(s.store.get(), &s.cache, &changes, nullptr, false), 3u);
    zgit::move_renames_last(&changes);
    // Equal ids on both sides pick out the exact moves, so f2, whose content changed, is not in
    // the set. Sets are used because the order of the renames is not under test here.
    std::set<std::string> ours, exact;
    for (auto const& c : changes)
        if (c.old_path != c.new_path && c.old_id == c.new_id) ours.insert(c.old_path + "\t" + c.new_path);
    for (auto const& line : lines_of(f.git_ok("r", {"diff-tree", "-r", "-M100%", "--name-status", "HEAD~1", "HEAD"})))
        if (line.starts_with("R100\t")) exact.insert(line.substr(5));
    EXPECT_EQ(ours, exact);
    // Guards the comparison above, which two empty sets would also pass.
    EXPECT_EQ(exact.size(), 2u);
    // The renames stand last.
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0].new_path, "src/f3.txt");
}

// Blobs written into a fresh repository for the pairing cases.
class rename_cases : public ::testing::Test {
protected:
    void SetUp() override { f.git_ok("", {"init", "-q", f.path("r")}); }

    // `-w` stores the blob in the repository, so that the store can read its content when it
    // compares texts. Equal content gives an equal id, which is what makes a move exact.
    zgit::oid blob(std::string const& content) {
        return zgit::parse_oid(trim(f.git_ok("r", {"hash-object", "-w", "--stdin"}, content)));
    }
    // Both paths are set to the same value, since differing paths are what marks a rename. The new
    // id and mode keep their defaults, which stand for a side that does not exist.
    zgit::change deleted(std::string const& path, std::string const& content, uint16_t mode = 0100644) {
        zgit::change c;
        c.old_path = c.new_path = path;
        c.old_id = blob(content);
        c.old_mode = mode;
        return c;
    }
    zgit::change added(std::string const& path, std::string const& content) {
        zgit::change c;
        c.old_path = c.new_path = path;
        c.new_id = blob(content);
        c.new_mode = 0100644;
        return c;
    }
    // The end is not included: `lines(0, 40)` has 40 lines, numbered 0 to 39. Another tag makes
    // every line differ from the default text.
    static std::string lines(int from, int to, std::string const& tag = "line") {
        std::string out;
        for (int i = from; i < to; ++i) out += tag + " " + std::to_string(i) + " of the text\n";
        return out;
    }

    git_fixture f;
};

TEST_F(rename_cases, pairs_as_described) {
    auto describe = [](std::vector<zgit::change> const& list) {
        std::vector<std::string> out;
        for (auto const& c : list) {
            if (c.old_path != c.new_path && !c.old_path.empty()) out.push_back(c.old_path + ">" + c.new_path);
            else out.push_back(std::string(1, zgit::change_letter(c)) + " " + c.new_path);
        }
        return out;
    };
    struct named {
        char const* name;
        std::vector<zgit::change> list;
        bool lenient;
        std::vector<std::string> expected;  // "old>new" for a rename, else the letter and path
    };
    // Building the table also writes its blobs, before any store is opened. The near move shares
    // 95 of 100 lines. In the case of the nearest candidate, "far" shares 60 lines and "near" 98,
    // and "far" stands first in the list, so taking the first match would fail.
    std::vector<named> const cases = {
        {"an unchanged move pairs and goes last",
         {deleted("old.txt", lines(0, 40)), added("new.txt", lines(0, 40)), added("other.txt", "else\n")},
         false,
         {"A other.txt", "old.txt>new.txt"}},
        {"empty files pair", {deleted("e1", ""), added("e2", "")}, false, {"e1>e2"}},
        {"a text with every line changed stays apart",
         {deleted("a", lines(0, 40)), added("b", lines(0, 40, "other"))},
         false,
         {"D a", "A b"}},
        {"a near move pairs",
         {deleted("a", lines(0, 100)), added("b", lines(0, 95) + lines(200, 205))},
         false,
         {"a>b"}},
        {"a deleted blob is the source of one rename only",
         {deleted("a", lines(0, 40)), added("b", lines(0, 40)), added("c", lines(0, 40))},
         false,
         {"A c", "a>b"}},
        {"the nearest candidate wins",
         {deleted("far", lines(0, 60) + lines(100, 140, "x")), deleted("near", lines(0, 98)), added("new", lines(0, 100))},
         false,
         {"D far", "near>new"}},
        {"nothing to pair with", {added("a", "x\n"), added("b", "y\n")}, false, {"A a", "A b"}},
    };
    for (named const& c : cases) {
        // `detect_renames` edits the list in place, so it works on a copy and the table stays as
        // written.
        std::vector<zgit::change> list = c.list;
        opened_store s(f.path("r/.git"), zgit::object_format::sha1);
        size_t const found = zgit::detect_renames(s.store.get(), &s.cache, &list, nullptr, c.lenient);
        if (found) zgit::move_renames_last(&list);
        EXPECT_EQ(describe(list), c.expected) << c.name;
    }
}

// Between the two thresholds a pair is made only in the lenient mode. The
// line hash differs between machines, so the text is found by its distance.
TEST_F(rename_cases, a_text_between_the_thresholds_pairs_only_when_lenient) {
    std::string const before = lines(0, 100);
    std::string after;
    // Replaces one more line at the end in each round and stops at the first text whose distance
    // falls in the window. With `changed` at 40, for example, 60 lines are kept and 40 are new.
    for (int changed = 1; changed < 100 && after.empty(); ++changed) {
        std::string const candidate = lines(0, 100 - changed) + lines(0, changed, "other");
        float const d = zgit::signature_distance(zgit::content_signature(before), zgit::content_signature(candidate));
        if (d >= 0.35f && d < 0.45f) after = candidate;
    }
    // If no round lands in the window the test stops here, since an empty text would say nothing
    // about the thresholds.
    ASSERT_FALSE(after.empty());
    std::vector<zgit::change> const list = {deleted("a", before), added("b", after)};
    opened_store s(f.path("r/.git"), zgit::object_format::sha1);
    std::vector<zgit::change> strict = list;
    EXPECT_EQ(zgit::detect_renames(s.store.get(), &s.cache, &strict, nullptr, false), 0u);
    EXPECT_EQ(strict.size(), 2u);
    std::vector<zgit::change> lenient = list;
    EXPECT_EQ(zgit::detect_renames(s.store.get(), &s.cache, &lenient, nullptr, true), 1u);
    // A pair is one change: the removal is folded into the addition and leaves the list.
    ASSERT_EQ(lenient.size(), 1u);
    EXPECT_EQ(lenient[0].old_path, "a");
    EXPECT_EQ(lenient[0].new_path, "b");
}

TEST_F(rename_cases, a_deleted_change_with_another_mode_stays) {
    std::vector<zgit::change> list = {deleted("a", lines(0, 40), 0100755), added("b", lines(0, 40))};
    opened_store s(f.path("r/.git"), zgit::object_format::sha1);
    // Differing modes do not keep the two apart, as their contents are equal.
    ASSERT_EQ(zgit::detect_renames(s.store.get(), &s.cache, &list, nullptr, false), 1u);
    ASSERT_EQ(list.size(), 1u);
    // The rename takes its old mode from the removal, so the change from 0100755 to 0100644 can
    // still be seen.
    EXPECT_EQ(list[0].old_mode, 0100755);
}

TEST_F(rename_cases, too_many_candidates_pair_only_when_lenient) {
    // 5,000 deleted and 4,000 added changes over two shared blobs.
    zgit::oid const one = blob(lines(0, 30));
    std::vector<zgit::change> list;
    for (int i = 0; i < 5000; ++i) {
        zgit::change c;
        c.old_path = c.new_path = "d" + std::to_string(i);
        c.old_id = one;
        c.old_mode = 0100644;
        list.push_back(c);
    }
    for (int i = 0; i < 4000; ++i) {
        zgit::change c;
        c.old_path = c.new_path = "a" + std::to_string(i);
        c.new_id = one;
        c.new_mode = 0100644;
        list.push_back(c);
    }
    opened_store s(f.path("r/.git"), zgit::object_format::sha1);
    std::vector<zgit::change> strict = list;
    EXPECT_EQ(zgit::detect_renames(s.store.get(), &s.cache, &strict, nullptr, false), 0u);
    EXPECT_EQ(strict.size(), list.size());
    std::vector<zgit::change> lenient = list;
    // Each addition uses up one removal, so the 4,000 additions all find a source.
    EXPECT_EQ(zgit::detect_renames(s.store.get(), &s.cache, &lenient, nullptr, true), 4000u);
    // 4,000 renames and the 1,000 removals left without a partner.
    EXPECT_EQ(lenient.size(), 5000u);
}

TEST(blob_signature, bounds_and_distances) {
    init_core();
    EXPECT_EQ(zgit::content_signature(""), zgit::blob_signature());
    std::string text;
    // 300 distinct lines are more than the 256 bits allowed below, so the text is long enough to
    // put the bound to the test.
    for (int i = 0; i < 300; ++i) text += "distinct line " + std::to_string(i) + "\n";
    zgit::blob_signature const s = zgit::content_signature(text);
    int bits = 0;
    for (uint32_t w : s.words) bits += std::popcount(w);
    EXPECT_LE(bits, 256);
    EXPECT_GT(bits, 0);
    EXPECT_EQ(zgit::signature_distance(s, s), 0.0f);
    // Two empty signatures count as equal, although they have no bits to compare; an empty one
    // against a filled one is as far apart as can be.
    EXPECT_EQ(zgit::signature_distance(zgit::blob_signature(), zgit::blob_signature()), 0.0f);
    EXPECT_EQ(zgit::signature_distance(s, zgit::blob_signature()), 1.0f);
    // A few lines use as many buckets as they have distinct hashes.
    EXPECT_EQ(zgit::content_signature("a\nb\n"), zgit::content_signature("b\na\n"));
}

TEST(change_text, letters_and_text_form) {
    zgit::change c;
    c.old_path = "a";
    c.new_path = "b";
    c.new_id = zgit::parse_oid(std::string(40, '1'));
    c.new_mode = 0160000;
    // The paths differ, yet the letter is 'A', because the old id is still empty.
    EXPECT_EQ(zgit::change_letter(c), 'A');
    EXPECT_TRUE(zgit::is_submodule_change(c));
    // With both ids present the letter is 'M', even though here they are equal.
    c.old_id = c.new_id;
    c.old_mode = 0100644;
    EXPECT_EQ(zgit::change_letter(c), 'M');
    // With the new id emptied the change is a removal, and the mode left on the old side is that
    // of a plain file, so it is no submodule change either.
    c.new_id = zgit::oid();
    c.new_mode = 0;
    EXPECT_EQ(zgit::change_letter(c), 'D');
    EXPECT_FALSE(zgit::is_submodule_change(c));
    std::ostringstream out;
    zgit::change_to_text(out, c);
    // Modes are printed in decimal here: 0100644 is 32768 + 420 = 33188. The absent side is
    // written out too, with its zero id and mode 0.
    EXPECT_EQ(out.str(), std::string(40, '1') + "[a:33188] \u2192 " + zgit::oid_to_hex(zgit::oid()) + "[b:0]");
}

}  // namespace
}  // namespace zgit_test
