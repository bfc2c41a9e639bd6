// The folder catalogue over generated trees: its first scan against find,
// the merge's notifications with their positions, links and repeats,
// filters, searches and the queue of rescans. The requester queue runs on
// the test thread; one I/O worker keeps the order of merges fixed.

#include "catalogue/catalogue.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/catalogue_rescan_operation.h"
#include "core/default_file_system.h"
#include "core/log.h"
#include "core/sanitizers.h"
#include "core/sorted_index_list.h"
#include "tests/catalogue/catalogue_support.h"
#include "tests/catalogue/resource_test_support.h"

namespace {

using catalogue_test::recording_listener;
using catalogue_test::tree_paths;
using resource_test::package_tree;
using resource_test::requester;
namespace fs = std::filesystem;

// Log lines may come from worker threads, so the lock guards the vector. A capture is registered
// by address and has to be deregistered before it goes out of scope.
struct log_capture : log_listener {
    void log(log_location const&, char const* text, unsigned long len) override {
        std::lock_guard<std::mutex> guard(lock);
        lines.emplace_back(text, len);
    }
    std::vector<std::string> taken() {
        std::lock_guard<std::mutex> guard(lock);
        // Hands the lines over and leaves an empty vector in one step under the lock, so a line
        // logged meanwhile is kept for the next call.
        return std::exchange(lines, {});
    }
    std::mutex lock;
    std::vector<std::string> lines;
};

// Fills only the exclude half; the include half stays empty.
include_exclude_filter excluding(std::vector<char const*> const& patterns) {
    include_exclude_filter filter;
    for (char const* p : patterns) filter.exclude.push_back(parse_pattern(p));
    return filter;
}

std::vector<parsed_pattern> patterns(std::vector<char const*> const& texts) {
    std::vector<parsed_pattern> out;
    for (char const* t : texts) out.push_back(parse_pattern(t));
    return out;
}

// The lines `command` prints, with `root` and the "/" after it cut off.
std::set<std::string> run_lines(std::string const& command, std::string const& root) {
    // The prefix is cut by length alone. With the root "/t/root", the line "/t/root/src/main.c"
    // gives "src/main.c", and the line "/t/root" itself is no longer than the root and is dropped.
    // A command that cannot be started gives an empty set, which a comparison with a filled tree
    // then shows.
    std::set<std::string> lines;
    FILE* out = popen(command.c_str(), "r");
    if (!out) return lines;
    char line[8192];
    while (fgets(line, sizeof line, out)) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        if (text.size() > root.size()) lines.insert(text.substr(root.size() + 1));
    }
    pclose(out);
    return lines;
}

// Calls `visit` with every folder below the catalogue's root.
template <typename visitor>
void for_each_folder_below(catalogue* c, visitor visit) {
    // An explicit stack keeps deep trees off the call stack. Link and repeat directories are
    // visited too, but they hold no subdirectories, so a loop on disk does not become a loop here.
    std::vector<catalogue_dir*> stack{c->root_dir()};
    while (!stack.empty()) {
        catalogue_dir* d = stack.back();
        stack.pop_back();
        for (catalogue_dir* sub : d->subdirs) {
            visit(sub);
            stack.push_back(sub);
        }
    }
}

// Sets the modification time, so a change shows whatever the clock's grain.
void set_mtime(std::string const& path, long seconds) {
    // Sets the access time along with the modification time. ASSERT_EQ needs a function returning
    // void and leaves only this helper, so a failure is recorded while the calling test goes on.
    timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Most tests build a tree on disk, call make(), change the disk, call rescan() and compare
// changes() with the exact lines expected. Tests that need a loaded callback fill `made`
// themselves and so have no logger.
class catalogue_threads : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tree.ok());
        // Set before a catalogue exists, so that the notifications compared come from the rescans
        // a test asks for and not from a watch at some other moment.
        catalogue_watch_enabled = false;
    }
    void TearDown() override {
        // Nothing is left to check when the test never made a catalogue or has already let it go.
        if (!made) return;
        // The logger is null in the tests that construct their catalogue without make().
        if (logger) made->remove_listener(logger.get());
        EXPECT_EQ(made->check_invariants(), "");
    }

    // Returns with the first scan done and the log empty, so a test sees only what happens
    // afterwards. May be called again in one test: assigning `made` lets go of the old catalogue
    // before the listener registered with it is replaced.
    catalogue* make(std::string const& root, include_exclude_filter const& files = {},
                    include_exclude_filter const& folders = {}, std::vector<parsed_pattern> binary = {},
                    std::vector<parsed_pattern> keep = {}, bool follow = true) {
        made = SP<catalogue>(new catalogue(files_used, root, files, folders, std::move(binary), keep, keep, follow,
                                           detect_path_functions(root, false), nullptr, 1));
        logger = std::make_unique<recording_listener>(made.get(), &log);
        made->add_listener(logger.get());
        // The listener is already registered here, so whatever it hears of the first scan is
        // thrown away by the clear below.
        EXPECT_TRUE(settle());
        log.clear();
        return made.get();
    }
    bool settle() {
        return main.run_until([this] { return !made->is_busy(); });
    }
    void rescan(std::string const& relative, bool recursive = false) {
        // An empty name means the root itself; "src/lib" becomes the root path with "/src/lib"
        // after it. Only the named folder is asked for unless `recursive` is set, though its
        // listing may lead to others.
        std::string const path = relative.empty() ? made->root_path().str() : made->root_path().str() + "/" + relative;
        made->rescan(path, recursive, nullptr);
        ASSERT_TRUE(settle());
    }
    // What the listener heard since the last call, without the brackets of
    // merges that told nothing.
    std::vector<std::string> changes() {
        // The lines are copied out before the clear, because the logger writes into this very
        // vector.
        std::vector<std::string> out = logger->changes();
        log.clear();
        return out;
    }

    // Members are destroyed from the last to the first, so this order matters: the catalogue goes
    // before the file system it lists through, that one before the requester queue it posts to,
    // and the folder on disk goes last.
    package_tree tree;
    requester main;
    default_file_system file_system{&main.queue, 1};
    async_file_system* files_used = &file_system;  // what make() lists through
    SP<catalogue> made;
    std::vector<std::string> log;
    std::unique_ptr<recording_listener> logger;
};

TEST_F(catalogue_threads, the_first_scan_holds_what_find_lists) {
    tree.write("root/a.txt", "a");
    tree.write("root/.hidden", "h");
    tree.write("root/src/main.c", "int main;");
    tree.write("root/src/lib/util.c", "u");
    tree.write("root/src/lib/Util.h", "u");
    tree.write("root/docs/deep/er/still/notes.md", "n");
    tree.mkdir("root/empty");
    tree.write("root/name with spaces/and\nnewline", "x");
    // These bytes are not valid UTF-8; the name has to come through the scan byte for byte to
    // match what find prints.
    tree.write(std::string("root/bad\xff\xfename"), "x");
    // A pipe is neither a folder nor a regular file. find's "! -type d" lists it, so the catalogue
    // has to hold it as a file as well.
    ASSERT_EQ(mkfifo(tree.path("root/src/pipe").c_str(), 0644), 0);
    catalogue* c = make(tree.path("root"));

    std::set<std::string> files;
    std::set<std::string> dirs;
    tree_paths(c, &files, &dirs);
    std::string const root = tree.path("root");
    // find prints one path a line, so the name with a newline is checked apart.
    std::set<std::string> want_files = run_lines("find '" + root + "' ! -type d ! -name '*\n*'", root);
    want_files.insert("name with spaces/and\nnewline");
    EXPECT_EQ(files, want_files);
    EXPECT_EQ(dirs, run_lines("find '" + root + "' -type d", root));
    EXPECT_EQ(c->file_count(), static_cast<int32_t>(want_files.size()));
    EXPECT_EQ(c->check_invariants(), "");

    catalogue_file* hidden = c->find_file(root + "/.hidden");
    ASSERT_NE(hidden, nullptr);
    // Compared as a whole and not masked, so no other flag may be set on a plain dot file.
    EXPECT_EQ(hidden->flags, catalogue_flags::dot_name);
    catalogue_file* util = c->find_file(root + "/src/lib/util.c");
    ASSERT_NE(util, nullptr);
    EXPECT_EQ(util->size, 1u);
    string_buffer path;
    util->relative_path(&path);
    EXPECT_EQ(path.str(), "src/lib/util.c");
    // The same buffer is passed again without clearing it; the path replaces what it held and is
    // not added to it.
    util->prefixed_path("Packages", &path);
    EXPECT_EQ(path.str(), "Packages/src/lib/util.c");
    // Names sort case-insensitively, case breaking ties.
    catalogue_dir* lib = c->find_dir(root + "/src/lib");
    ASSERT_NE(lib, nullptr);
    ASSERT_EQ(lib->files.size(), 2u);
    // Ignoring case, the names first differ at "c" and "h", so util.c comes first. Plain byte
    // order would put Util.h first, as "U" is less than "u".
    EXPECT_EQ(lib->files[0]->name, "util.c");
    EXPECT_EQ(lib->files[1]->name, "Util.h");
}

// Python's os.stat as the oracle of every folder's inode, device and
// status-change time; the first scan's listings leave their folders unstat'ed
// and take each folder's status from its own listing, so a rescan after it
// relists nothing it need not.
TEST_F(catalogue_threads, folders_hold_their_own_status_and_an_unchanged_rescan_relists_nothing) {
    tree.write("root/a.txt", "a");
    tree.write("root/src/main.c", "m");
    tree.write("root/src/lib/deep/util.c", "u");
    tree.mkdir("root/.git/objects");
    tree.mkdir("root/empty");
    catalogue* c = make(tree.path("root"));
    std::string const root = tree.path("root");
    // The script prints the path, inode, device and change time of each folder below the root. It
    // converts the time to units of 100 ns with the same fixed offset as change_time, so both
    // sides can be compared as text.
    std::set<std::string> const want = run_lines(
        "python3 -c 'import os,sys\n"
        "for d, subs, _ in os.walk(sys.argv[1]):\n"
        "  for s in subs:\n"
        "    st = os.stat(os.path.join(d, s))\n"
        "    print(os.path.join(d, s), st.st_ino, st.st_dev, st.st_ctime_ns // 100 + 116444736000000000)' '" +
            root + "'",
        root);
    std::set<std::string> have;
    for_each_folder_below(c, [&](catalogue_dir* sub) {
        have.insert(sub->path.substr(root.size() + 1).str() + " " + std::to_string(sub->identity[0]) + " " +
                    std::to_string(sub->identity[1]) + " " + std::to_string(sub->change_time));
    });
    // The six are .git, .git/objects, empty, src, src/lib and src/lib/deep. Checking the count
    // first keeps a failed script, which prints nothing, from being taken for an answer.
    ASSERT_EQ(want.size(), 6u);
    EXPECT_EQ(have, want);

    // Each of these folders has a subfolder. If a subfolder's stored status differed from the one
    // on disk, its parent's rescan would list it too, and the difference would be more than 1.
    for (std::string const folder : {"", "src", "src/lib"}) {
        SCOPED_TRACE(folder);
        uint64_t const before = c->listings_requested();
        rescan(folder);
        EXPECT_EQ(c->listings_requested() - before, 1u);
        EXPECT_EQ(changes(), std::vector<std::string>{});
    }
}

// Folders found by one merge are listed several to a request; with more
// workers than the fixture's and a root wider than one request, every file
// still has Python's os.stat size and modification time, and every folder is
// there.
TEST_F(catalogue_threads, folders_listed_several_to_a_request_hold_what_os_stat_gives) {
    for (int i = 0; i < 30; ++i) {
        std::string const folder = "root/d" + std::to_string(i);
        // The file sizes follow the folder's number, so an entry that ended up under the wrong
        // folder of a shared request shows as a wrong size.
        tree.write(folder + "/f", std::string(static_cast<size_t>(i), 'x'));
        tree.write(folder + "/g.c", "g");
        for (int j = 0; j < 3; ++j) tree.write(folder + "/s" + std::to_string(j) + "/h", std::string(size_t(j), 'y'));
    }
    tree.mkdir("root/empty");
    default_file_system four_workers(&main.queue, 4);
    // Has to be set before make(), which hands this pointer to the catalogue.
    files_used = &four_workers;
    catalogue* c = make(tree.path("root"));
    std::string const root = tree.path("root");
    std::set<std::string> const want = run_lines(
        "python3 -c 'import os,sys\n"
        "for d, subs, files in os.walk(sys.argv[1]):\n"
        "  for s in subs: print(os.path.join(d, s))\n"
        "  for f in files:\n"
        "    st = os.stat(os.path.join(d, f))\n"
        "    print(os.path.join(d, f), st.st_size, st.st_mtime_ns // 100 + 116444736000000000)' '" +
            root + "'",
        root);
    std::set<std::string> have;
    auto add_files = [&have](catalogue_dir* d) {
        for (catalogue_file* f : d->files) {
            string_buffer path;
            f->relative_path(&path);
            have.insert(path.str() + " " + std::to_string(f->size) + " " + std::to_string(f->write_time));
        }
    };
    add_files(c->root_dir());
    for_each_folder_below(c, [&](catalogue_dir* sub) {
        have.insert(sub->path.substr(root.size() + 1).str());
        add_files(sub);
    });
    // Each of the 30 folders gives 9 paths: itself, f, g.c, three subfolders and the h in each.
    // The empty folder is the one more, 271 in all.
    EXPECT_EQ(want.size(), 30u * 9 + 1);
    EXPECT_EQ(have, want);
    EXPECT_EQ(c->check_invariants(), "");
    // The catalogue goes before the file system it lists through.
    made->remove_listener(logger.get());
    made = nullptr;
}

TEST_F(catalogue_threads, changes_on_disk_give_the_golden_notifications) {
    tree.write("root/b/one", "1");
    tree.write("root/b/two", "2");
    tree.write("root/d/moved", "m");
    tree.write("root/f1", "f");
    tree.write("root/f2", "f");
    catalogue* c = make(tree.path("root"));
    uint64_t const before = c->listings_requested();

    // touch: the file changes in place.
    set_mtime(tree.path("root/f1"), 1000000000);
    rescan("");
    EXPECT_EQ(changes(), (std::vector<std::string>{"begin", "file_changed f1 @0", "end"}));
    // Neither subdirectory changed, so only the root was listed.
    EXPECT_EQ(c->listings_requested(), before + 1);

    // rm
    fs::remove(tree.path("root/f2"));
    rescan("");
    // The root's files are f1 and f2, so f2 is told at index 1, its place before the removal.
    EXPECT_EQ(changes(), (std::vector<std::string>{"begin", "file_removed f2 @1", "end"}));

    // mv across folders: both folders' status change times move, so the
    // root's listing relists them and nothing else.
    fs::rename(tree.path("root/d/moved"), tree.path("root/b/moved"));
    uint64_t const listed = c->listings_requested();
    rescan("");
    // Each folder's merge has its own pair of brackets, and b's comes before d's. In b, "moved"
    // sorts before "one" and "two" and so lands at 0.
    EXPECT_EQ(changes(), (std::vector<std::string>{"begin", "file_added b/moved @0", "end", "begin",
                                                   "file_removed d/moved @0", "end"}));
    // The three listings are the root, b and d.
    EXPECT_EQ(c->listings_requested(), listed + 3);

    // mkdir -p: each new level is listed as it is added.
    fs::create_directories(tree.path("root/c/x/y"));
    rescan("");
    // c goes between b and d, hence index 1. The merge that adds a folder is closed before the
    // folder's own content is told.
    EXPECT_EQ(changes(), (std::vector<std::string>{"begin", "dir_added c @1", "end", "begin", "dir_added c/x @0",
                                                   "end", "begin", "dir_added c/x/y @0", "end"}));

    // A file replaced by a folder of the same name.
    fs::remove(tree.path("root/f1"));
    tree.write("root/f1/inside", "i");
    rescan("");
    // Files and folders have separate positions: the folder f1 follows b, c and d at 3, while the
    // file f1 was the only file at 0. The folder is added before the file of that name is removed.
    EXPECT_EQ(changes(), (std::vector<std::string>{"begin", "dir_added f1 @3", "file_removed f1 @0", "end", "begin",
                                                   "file_added f1/inside @0", "end"}));
    // The files left are b/moved, b/one, b/two and f1/inside.
    EXPECT_EQ(c->file_count(), 4);

    // A folder removed with its content: the listeners hear of the folder.
    fs::remove_all(tree.path("root/c"));
    rescan("");
    // Nothing is told of c/x and c/x/y, so a listener has to drop what lies below a removed folder
    // by itself.
    EXPECT_EQ(changes(), (std::vector<std::string>{"begin", "dir_removed c @1", "end"}));
    EXPECT_EQ(c->find_dir(tree.path("root/c/x")), nullptr);
    EXPECT_EQ(c->file_count(), 4);
}

TEST_F(catalogue_threads, merges_give_positions_in_the_sequence_as_it_stands) {
    tree.write("root/b", "b");
    tree.write("root/d", "d");
    catalogue* c = make(tree.path("root"));
    tree.write("root/a", "a");
    tree.write("root/c", "c");
    fs::remove(tree.path("root/d"));
    rescan("");
    // Each position holds at the moment of its line. From b, d the list becomes a, b, d, then a,
    // b, c, d with c at 2, and only then does d go from 3.
    EXPECT_EQ(changes(), (std::vector<std::string>{"begin", "file_added a @0", "file_added c @2", "file_removed d @3",
                                                   "end"}));
    // An identical listing tells only the brackets.
    rescan("");
    // Reads the log directly, because changes() would leave out just this empty pair.
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "end"}));
    log.clear();
    // Removing the first of two, then both: position 0 each time.
    fs::remove(tree.path("root/a"));
    fs::remove(tree.path("root/b"));
    rescan("");
    // Once a is gone, b has moved up to 0, so a listener that applies the lines one after another
    // stays right.
    EXPECT_EQ(changes(), (std::vector<std::string>{"begin", "file_removed a @0", "file_removed b @0", "end"}));
    EXPECT_EQ(c->file_count(), 1);
}

TEST_F(catalogue_threads, links_inside_the_root_become_link_directories) {
    tree.write("root/a/file", "f");
    tree.write("root/target/t", "t");
    // The targets are relative to the folder holding the link, here root/a, so "." is a itself and
    // ".." below is the root.
    fs::create_directory_symlink(".", tree.path("root/a/self"));
    fs::create_directory_symlink("../target", tree.path("root/a/to_target"));
    fs::create_directory_symlink("..", tree.path("root/a/up"));
    fs::create_symlink("file", tree.path("root/a/file_link"));
    catalogue* c = make(tree.path("root"));
    std::string const root = tree.path("root");

    struct expectation {
        char const* path;
        char const* target;
    };
    // link_target is given relative to the catalogue's root, whatever the text of the link on
    // disk, and "/" stands for the root itself.
    for (expectation const& e : {expectation{"a/self", "a"}, expectation{"a/to_target", "target"},
                                 expectation{"a/up", "/"}}) {
        catalogue_dir* link = c->find_dir(root + "/" + e.path);
        ASSERT_NE(link, nullptr) << e.path;
        EXPECT_EQ(link->link_target, e.target) << e.path;
        EXPECT_TRUE(link->scanned);
        EXPECT_TRUE(link->is_alias());
        // A link directory counts as scanned yet holds nothing of its own. That is what ends the
        // loops these links make; the content is reached through resolve_alias().
        EXPECT_TRUE(link->subdirs.empty() && link->files.empty());
        EXPECT_NE(c->resolve_alias(link), nullptr);
    }
    EXPECT_EQ(c->resolve_alias(c->find_dir(root + "/a/up")), c->root_dir());
    // A link to a file is a file with its target's size.
    catalogue_file* file_link = c->find_file(root + "/a/file_link");
    ASSERT_NE(file_link, nullptr);
    // One byte is the content of root/a/file; the link's own text "file" would give 4.
    EXPECT_EQ(file_link->size, 1u);
    // A recursive rescan never lists a link directory.
    uint64_t const before = c->listings_requested();
    rescan("", true);
    EXPECT_EQ(c->listings_requested(), before + 3);  // root, a, target

    // A real folder replaced by a link into the root loses its content.
    fs::remove_all(tree.path("root/target"));
    fs::create_directory_symlink("a", tree.path("root/target"));
    rescan("");
    // The folder object stays and turns into a link, so it is told as changed, not as removed and
    // added. Its content goes first, and target stands at 1 after a.
    EXPECT_EQ(changes(), (std::vector<std::string>{"begin", "file_removed target/t @0", "dir_changed target @1",
                                                   "end"}));
    EXPECT_EQ(c->find_dir(root + "/target")->link_target, "a");
}

TEST_F(catalogue_threads, a_root_reached_through_a_link_still_holds_its_links) {
    tree.write("real/a/f", "f");
    fs::create_directory_symlink("a", tree.path("real/b"));
    fs::create_directory_symlink(tree.path("real"), tree.path("alias"));
    // Both roots name the same folder with a text that differs from its resolved path. The link b
    // has to be recognised as pointing inside the root all the same, and lookups still use the
    // root as it was given.
    for (std::string const& root : {tree.path("alias"), tree.path("real/../real")}) {
        catalogue* c = make(root);
        catalogue_dir* link = c->find_dir(root + "/b");
        ASSERT_NE(link, nullptr) << root;
        EXPECT_EQ(link->link_target, "a") << root;
        // a/f counts once; it is not counted again through b.
        EXPECT_EQ(c->file_count(), 1) << root;
    }
}

TEST_F(catalogue_threads, a_link_to_a_folder_holding_the_root_repeats_once) {
    tree.write("p/root/f", "f");
    // The link leads to p, which lies above the root and holds it, so following it without a check
    // would never end.
    fs::create_directory_symlink(tree.path("p"), tree.path("p/root/x"));
    log_capture capture;
    // Registered before make(), because the line counted below may already be written by the first
    // scan.
    register_log_listener(&capture);
    catalogue* c = make(tree.path("p/root"));
    // x is listed through the link; the copy of root below it repeats the
    // root two levels up and stays empty.
    catalogue_dir* copy = c->find_dir(tree.path("p/root/x/root"));
    ASSERT_NE(copy, nullptr);
    // The copy at x/root lies two levels below the root it repeats.
    EXPECT_EQ(copy->repeat_depth, 2);
    EXPECT_TRUE(copy->subdirs.empty() && copy->files.empty());
    EXPECT_EQ(c->resolve_alias(copy), c->root_dir());
    // Two more full scans meet the same copy again; the count of 1 below covers all three scans,
    // so the line is not written anew each time.
    rescan("", true);
    rescan("", true);
    deregister_log_listener(&capture);
    size_t repeats = 0;
    for (std::string const& line : capture.taken()) {
        // The comparison gives 0 or 1, so each matching line adds one.
        repeats += line.find("has been seen before, skipping (using inode) previous path: " + tree.path("p/root")) !=
                   std::string::npos;
    }
    EXPECT_EQ(repeats, 1u);
}

TEST_F(catalogue_threads, listing_fingerprints_tell_listings_apart) {
    file_info a;
    a.path = "a";
    a.size = 1;
    a.write_time = 2;
    a.change_time = 3;
    // b differs from a in its size alone, which has to be enough to change the fingerprint.
    file_info b = a;
    b.size = 2;
    uint64_t none[2];
    catalogue_rescan_operation::listing_fingerprint({}, {}, none);
    EXPECT_EQ(none[0], 0u);
    EXPECT_EQ(none[1], 0u);
    uint64_t x[2];
    uint64_t y[2];
    uint64_t z[2];
    catalogue_rescan_operation::listing_fingerprint({}, {a}, x);
    catalogue_rescan_operation::listing_fingerprint({}, {a}, y);
    catalogue_rescan_operation::listing_fingerprint({}, {b}, z);
    EXPECT_EQ(x[0], y[0]);
    EXPECT_EQ(x[1], y[1]);
    EXPECT_NE(x[0], z[0]);
}

// The real file system with a hook before each folder listing is asked
// for and, when `hide_inodes`, without inode numbers: every stat and listing
// reports inode 0, as some network and archive file systems do.
class interposed_file_system final : public async_file_system {
public:
    // `real` is not owned and has to outlive this object.
    interposed_file_system(async_file_system* real, bool hide_inodes) : real(real), hide_inodes(hide_inodes) {}
    // Called inside the request, before it is passed on, so what the hook changes on disk is
    // already there when the folder is read. Left unset, it does nothing.
    std::function<void(substring path)> before_listing;

    void read_file(substring path, read_file_callback* callback, unsigned long max_size, int priority) override {
        real->read_file(path, callback, max_size, priority);
    }
    void stat_file(substring path, stat_file_callback* callback, int priority) override {
        // The wrapper owns the callback it is given, so deleting the wrapper deletes both.
        real->stat_file(path, hide_inodes ? new stat_without_inode(callback) : callback, priority);
    }
    void stream_file(substring path, uint64_t base, uint64_t length, uint64_t chunk_size,
                     stream_file_callback* callback, int priority) override {
        real->stream_file(path, base, length, chunk_size, callback, priority);
    }
    void scan_single_dir(substring path, scan_single_dir_callback* callback, int priority) override {
        if (before_listing) before_listing(path);
        real->scan_single_dir(path, interposed(callback), priority);
    }
    void scan_single_dirs(std::vector<std::pair<std::string, scan_single_dir_callback*>> folders,
                          int priority) override {
        // The binding is by reference, so the callback is replaced in the vector itself before the
        // vector moves on to the real file system. The hook runs for every folder of the request
        // before any of them is listed.
        for (auto& [path, callback] : folders) {
            if (before_listing) before_listing(path);
            callback = interposed(callback);
        }
        real->scan_single_dirs(std::move(folders), priority);
    }
    void scan_dir(substring path, substring pattern, bool recursive, scan_dir_callback* callback,
                  int priority) override {
        real->scan_dir(path, pattern, recursive, callback, priority);
    }
    void resolve_path(substring path, resolve_path_callback* callback, int priority) override {
        real->resolve_path(path, callback, priority);
    }
    future<std::optional<std::string>> read_file(substring path, unsigned long max_size) override {
        return real->read_file(path, max_size);
    }
    future<std::optional<file_info>> stat_file(substring path) override { return real->stat_file(path); }
    future<std::optional<file_info>> stat_symlink(substring path) override { return real->stat_symlink(path); }
    future<std::string> resolve_path(substring path) override { return real->resolve_path(path); }
    io_scheduler* scheduler() override { return real->scheduler(); }

private:
    scan_single_dir_callback* interposed(scan_single_dir_callback* callback) const {
        return hide_inodes ? new scan_without_inodes(callback) : callback;
    }
    class stat_without_inode final : public stat_file_callback {
    public:
        explicit stat_without_inode(stat_file_callback* inner) : inner(inner) {}
        void on_worker(substring path, bool ok, file_info const* info) override {
            file_info copy = without_inode(info);
            // A null `info` is passed on as null, so the inner callback can still tell a missing
            // status from one with zero fields.
            inner->on_worker(path, ok, info ? &copy : nullptr);
        }
        void on_requester(substring path, bool ok, file_info const* info) override {
            file_info copy = without_inode(info);
            inner->on_requester(path, ok, info ? &copy : nullptr);
        }

    private:
        // Works on a copy because `info` is const; for null it returns a default file_info, which
        // the callers do not pass on.
        static file_info without_inode(file_info const* info) {
            file_info copy = info ? *info : file_info();
            copy.inode = 0;
            return copy;
        }
        std::unique_ptr<stat_file_callback> inner;
    };
    class scan_without_inodes final : public scan_single_dir_callback {
    public:
        explicit scan_without_inodes(scan_single_dir_callback* inner) : inner(inner) {}
        void on_worker(substring path, std::vector<file_info>* entries) override {
            // Changed in place before the inner callback sees the entries, so its work on the
            // worker thread already goes without inodes.
            for (file_info& entry : *entries) entry.inode = 0;
            inner->on_worker(path, entries);
        }
        void on_requester(substring path, std::vector<file_info>* entries) override {
            inner->on_requester(path, entries);
        }

    private:
        std::unique_ptr<scan_single_dir_callback> inner;
    };
    async_file_system* const real;
    bool const hide_inodes;
};

TEST_F(catalogue_threads, without_inodes_folders_are_known_by_their_listings_and_loops_still_end) {
    tree.write("p/root/f", "f");
    tree.write("p/root/sub/g", "g");
    fs::create_directory_symlink(tree.path("p"), tree.path("p/root/x"));
    interposed_file_system inodeless(&file_system, true);
    files_used = &inodeless;
    log_capture capture;
    register_log_listener(&capture);
    catalogue* c = make(tree.path("p/root"));
    std::string const root = tree.path("p/root");

    catalogue_dir* sub = c->find_dir(root + "/sub");
    ASSERT_NE(sub, nullptr);
    // With inode 0 there is no number to know a folder by, so its identity is made from its
    // listing and `fingerprint` marks it as such.
    for (catalogue_dir const* d : {c->root_dir(), sub}) {
        EXPECT_TRUE(d->fingerprint) << d->path;
        EXPECT_TRUE(d->identity[0] != 0 || d->identity[1] != 0) << d->path;
    }
    // The two folders list different content, so their identities must differ; otherwise sub would
    // be taken for a repeat of the root.
    EXPECT_NE(sub->identity[0], c->root_dir()->identity[0]);
    EXPECT_EQ(sub->repeat_depth, 0);
    // x is p listed through the link; its copy of root repeats the root two
    // levels up by content alone.
    catalogue_dir* copy = c->find_dir(root + "/x/root");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->repeat_depth, 2);
    EXPECT_TRUE(copy->subdirs.empty() && copy->files.empty());
    EXPECT_EQ(c->resolve_alias(copy), c->root_dir());
    // Only f and sub/g count. The way through x adds none, because x lists nothing but the copy of
    // the root, and that stays empty.
    EXPECT_EQ(c->file_count(), 2);

    // A change of the root's content changes its identity at the next merge,
    // and the copy, listed again, still repeats it.
    uint64_t const before[2] = {c->root_dir()->identity[0], c->root_dir()->identity[1]};
    tree.write("p/root/h", "h");
    rescan("", true);
    EXPECT_TRUE(c->root_dir()->identity[0] != before[0] || c->root_dir()->identity[1] != before[1]);
    // Looked up again, as the rescan may have replaced the object the old pointer named.
    copy = c->find_dir(root + "/x/root");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->repeat_depth, 2);
    EXPECT_TRUE(copy->subdirs.empty() && copy->files.empty());
    EXPECT_EQ(c->file_count(), 3);
    deregister_log_listener(&capture);
    size_t repeats = 0;
    for (std::string const& line : capture.taken()) {
        repeats += line.find("has been seen before, skipping (using content fingerprint) previous path: " + root +
                             " fingerprint: ") != std::string::npos;
    }
    // One line for both scans, although the root's fingerprint changed in between.
    EXPECT_EQ(repeats, 1u);
}

TEST_F(catalogue_threads, a_folder_that_vanishes_mid_scan_lists_empty_and_the_rest_stays_whole) {
    tree.write("root/a/x", "x");
    tree.write("root/gone/sub/y", "y");
    tree.write("root/z", "z");
    std::string const root = tree.path("root");
    // The whole of gone goes once its listing is merged, just before its
    // subfolder is listed.
    interposed_file_system vanishing(&file_system, false);
    // gone is already merged into the tree at this point, while the listing of gone/sub has only
    // been asked for. The hook therefore always strikes at the same step and does not depend on
    // timing.
    vanishing.before_listing = [&](substring path) {
        if (path == root + "/gone/sub") fs::remove_all(root + "/gone");
    };
    files_used = &vanishing;
    catalogue* c = make(root);
    std::set<std::string> files;
    std::set<std::string> dirs;
    tree_paths(c, &files, &dirs);
    EXPECT_EQ(files, (std::set<std::string>{"a/x", "z"}));
    // Both folders stay, because a folder leaves the tree through its parent's listing and the
    // listings that named them were merged before the removal.
    EXPECT_EQ(dirs, (std::set<std::string>{"a", "gone", "gone/sub"}));
    EXPECT_EQ(c->file_count(), 2);
    // The root's next listing no longer has it.
    rescan("");
    // The single line for gone, at 1 after a, covers gone/sub too.
    EXPECT_EQ(changes(), (std::vector<std::string>{"begin", "dir_removed gone @1", "end"}));
    EXPECT_EQ(c->find_dir(root + "/gone/sub"), nullptr);
    EXPECT_EQ(c->file_count(), 2);
}

TEST_F(catalogue_threads, filters_keep_and_binary_patterns_follow_their_table) {
    tree.write("root/.git/HEAD", "ref");
    tree.write("root/.git/objects/x", "o");
    tree.write("root/node_modules/m.js", "m");
    tree.write("root/src/a.pyc", "c");
    tree.write("root/src/a.py", "p");
    tree.write("root/img.png", "png");
    tree.write("root/generated/g.c", "g");
    tree.write("root/sub/generated/kept.c", "k");
    // The "//" ties a pattern to the root: root/generated is left out while root/sub/generated
    // stays. .git is both excluded and kept, and being kept wins.
    catalogue* c = make(tree.path("root"), excluding({"*.pyc"}), excluding({".git", "node_modules", "//generated"}),
                        patterns({"*.png"}), patterns({".git"}));
    std::string const root = tree.path("root");
    std::set<std::string> files;
    std::set<std::string> dirs;
    tree_paths(c, &files, &dirs);
    EXPECT_EQ(dirs, (std::set<std::string>{".git", ".git/objects", "src", "sub", "sub/generated"}));
    EXPECT_EQ(files, (std::set<std::string>{".git/HEAD", ".git/objects/x", "src/a.py", "img.png",
                                            "sub/generated/kept.c"}));
    catalogue_dir* git = c->find_dir(root + "/.git");
    ASSERT_NE(git, nullptr);
    // Masked, since other flags such as the one for dot names may be set on the same folder.
    EXPECT_EQ(git->flags & catalogue_flags::kept, catalogue_flags::kept);
    // The root's folders are .git, src and sub. .git, at index 0, is in the tree only because it
    // is kept, so its index is entered as hidden.
    EXPECT_EQ(c->root_dir()->hidden_dirs, (std::vector<uint64_t>{0}));
    EXPECT_EQ(c->find_file(root + "/img.png")->flags & catalogue_flags::binary, catalogue_flags::binary);
    // .git is listed with everything below it, being kept.
    EXPECT_NE(c->find_dir(root + "/.git/objects"), nullptr);

    struct excluded_case {
        char const* relative;
        bool excluded;
    };
    // The question is answered from the path text: a/b/c.txt is not on disk and still gets an
    // answer. A file is also excluded when a folder above it is, as node_modules/m.js shows.
    for (excluded_case const& e : {excluded_case{"src/a.pyc", true}, excluded_case{"src/a.py", false},
                                   excluded_case{"node_modules/m.js", true}, excluded_case{"a/b/c.txt", false},
                                   excluded_case{"generated/g.c", true}, excluded_case{"sub/generated/kept.c", false}}) {
        EXPECT_EQ(c->is_excluded(e.relative), e.excluded) << e.relative;
    }

    // A filter change rescans everything.
    c->set_filters(include_exclude_filter(), excluding({".git"}), {});
    ASSERT_TRUE(settle());
    // tree_paths() only inserts, so the old paths have to go first.
    files.clear();
    dirs.clear();
    tree_paths(c, &files, &dirs);
    EXPECT_TRUE(files.count("src/a.pyc"));
    EXPECT_TRUE(files.count("node_modules/m.js"));
    EXPECT_TRUE(dirs.count("generated"));
}

TEST_F(catalogue_threads, without_following_links_a_link_to_a_folder_is_absent) {
    tree.write("root/real/f", "f");
    tree.write("outside/o", "o");
    fs::create_directory_symlink(tree.path("outside"), tree.path("root/link"));
    fs::create_symlink(tree.path("outside/o"), tree.path("root/file_link"));
    catalogue* c = make(tree.path("root"), {}, {}, {}, {}, false);
    EXPECT_EQ(c->find_dir(tree.path("root/link")), nullptr);
    // Only links to folders are affected; a link to a file is still listed as a file.
    EXPECT_NE(c->find_file(tree.path("root/file_link")), nullptr);
}

TEST_F(catalogue_threads, searches_start_below_the_root) {
    tree.write("root/ab.txt", "1");
    tree.write("root/b.txt", "1");
    tree.write("root/x/abc.md", "1");
    tree.write("root/x/ab.txt", "1");
    tree.write("root/.git/config", "1");
    tree.write("root/x/.git", "gitfile");
    catalogue* c = make(tree.path("root"));
    auto names = [&](char const* pattern) {
        std::vector<catalogue_file*> found;
        c->find_files(pattern, &found);
        std::vector<std::string> out;
        string_buffer path;
        for (catalogue_file* f : found) {
            f->relative_path(&path);
            out.push_back(path.str());
        }
        return out;
    };
    // The files of a folder come in their sorted order, ahead of those in its subfolders, so the
    // results can be compared as a list.
    EXPECT_EQ(names("*.txt"), (std::vector<std::string>{"ab.txt", "b.txt", "x/ab.txt"}));
    EXPECT_EQ(names("ab*"), (std::vector<std::string>{"ab.txt", "x/ab.txt", "x/abc.md"}));
    EXPECT_EQ(names("ab.txt"), (std::vector<std::string>{"ab.txt", "x/ab.txt"}));
    // A pattern without a wildcard has to match the file's own name. The file x/.git matches; the
    // folder .git and the config inside it do not.
    EXPECT_EQ(names(".git"), (std::vector<std::string>{"x/.git"}));
    EXPECT_EQ(names("").size(), 6u);
    std::vector<catalogue_dir*> dirs;
    // The counterpart for folders: it finds the folder .git and not the file x/.git.
    c->find_dirs_matching(patterns({".git"}), &dirs);
    ASSERT_EQ(dirs.size(), 1u);
    EXPECT_EQ(dirs[0]->path, tree.path("root/.git"));
}

// Rescans without a callback join the newest waiting operation; one with a
// callback always gets its own.
class counting_loaded final : public catalogue_loaded_callback {
public:
    // Only the pointers are kept, so the name should be a literal and the vector has to outlive
    // the catalogue's use of the callback.
    counting_loaded(std::vector<std::string>* order, char const* name) : order(order), name(name) {}
    void loaded(catalogue*) override { order->push_back(name); }

private:
    std::vector<std::string>* order;
    char const* name;
};

TEST_F(catalogue_threads, rescans_queue_and_coalesce) {
    tree.write("root/a/f", "f");
    tree.write("root/b/f", "f");
    tree.write("root/c/f", "f");
    std::vector<std::string> order;
    // Built here and not with make(), which passes no callback and waits for the first scan to
    // end, so that nothing could be queued behind it.
    made = SP<catalogue>(new catalogue(&file_system, tree.path("root"), {}, {}, {}, {}, {}, true,
                                       detect_path_functions("", false), new counting_loaded(&order, "first"), 1));
    // Queued while the root's stat is outstanding; the first scan goes first.
    made->rescan(tree.path("root/a"), false, new counting_loaded(&order, "second"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));

    uint64_t const before = made->listings_requested();
    // All six requests are made before the queue runs, so the later ones wait behind this
    // recursive scan of the root, a, b and c.
    made->rescan(tree.path("root"), true, new counting_loaded(&order, "running"));
    made->rescan(tree.path("root/a"), false, nullptr);
    made->rescan(tree.path("root/b"), false, nullptr);
    // a is already waiting to be listed, so this request adds no listing.
    made->rescan(tree.path("root/a"), false, nullptr);
    made->rescan(tree.path("root/c"), false, new counting_loaded(&order, "own"));
    // c has just been queued with a callback of its own, yet this request is not folded into that
    // one and c is listed once more. That gives 4 + 2 + 1 + 1 = 8 listings.
    made->rescan(tree.path("root/c"), false, nullptr);
    ASSERT_TRUE(settle());
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "running", "own"}));
    // 4 for the recursive one, then a and b once, c, and c again.
    EXPECT_EQ(made->listings_requested(), before + 4 + 2 + 1 + 1);
}

TEST_F(catalogue_threads, after_stop_queued_rescans_tell_nothing_and_the_running_one_still_completes) {
    tree.write("root/a/f", "f");
    catalogue* c = make(tree.path("root"));
    std::vector<std::string> order;
    tree.write("root/new", "n");
    // This operation is already running when stop() comes, while the next one still waits in the
    // queue.
    c->rescan(tree.path("root"), true, new counting_loaded(&order, "running"));
    c->rescan(tree.path("root"), false, new counting_loaded(&order, "queued"));
    c->stop();
    ASSERT_TRUE(settle());
    // The running operation still calls its callback, so an owner waiting for it is not left
    // hanging; the queued one is dropped without a call.
    EXPECT_EQ(order, (std::vector<std::string>{"running"}));
    EXPECT_EQ(changes(), (std::vector<std::string>{}));
    // Results that come in after stop() are not merged, so the tree stays as it was.
    EXPECT_EQ(c->find_file(tree.path("root/new")), nullptr);
}

TEST_F(catalogue_threads, a_vanished_root_gives_an_empty_tree_and_still_completes) {
    std::vector<std::string> order;
    // The folder "missing" is never created. The callback still has to come, and TearDown() checks
    // the invariants of this empty tree too.
    made = SP<catalogue>(new catalogue(&file_system, tree.path("missing"), {}, {}, {}, {}, {}, true,
                                       detect_path_functions("", false), new counting_loaded(&order, "loaded"), 1));
    ASSERT_TRUE(settle());
    EXPECT_EQ(order, (std::vector<std::string>{"loaded"}));
    EXPECT_EQ(made->file_count(), 0);
}

TEST_F(catalogue_threads, a_long_path_and_a_wide_folder_are_held_whole) {
    // Grows by 201 characters a turn, from 4 to 4 + 20 * 201 = 4024. Each name stays within the
    // 255 bytes common file systems allow, while the whole path comes close to Linux's limit of
    // 4096.
    std::string deep = "root";
    while (deep.size() < 3900) deep += "/" + std::string(200, 'd');
    tree.write(deep + "/leaf", "l");
    for (int i = 0; i < 3000; ++i) tree.write("root/wide/f" + std::to_string(i), "");
    catalogue* c = make(tree.path("root"));
    EXPECT_NE(c->find_file(tree.path(deep + "/leaf")), nullptr);
    EXPECT_EQ(c->find_dir(tree.path("root/wide"))->files.size(), 3000u);
    // The 3000 files of the wide folder and the one leaf.
    EXPECT_EQ(c->file_count(), 3001);
}

TEST_F(catalogue_threads, find_file_answers_each_listed_name_exactly_and_nothing_else) {
    // Names whose order turns on case, digits, suffixes and bytes past ASCII.
    std::vector<std::string> const names{"a", "A", "a.txt", "a0", "ab", "B", "b", "f1", "f10", "f2",
                                         "\xc3\xa9", "Z", "z~", "bad\xff"};
    for (std::string const& name : names) tree.write("root/" + name, "x");
    for (int i = 0; i < 500; ++i) tree.write("root/n" + std::to_string(i), "");
    catalogue* c = make(tree.path("root"));
    std::string const root = tree.path("root");
    catalogue_dir const* dir = c->find_dir(root);
    ASSERT_NE(dir, nullptr);
    // What find lists, each answered by the entry of that very name.
    std::set<std::string> const listed = run_lines("find '" + root + "' -maxdepth 1 -type f", root);
    // 14 names and 500 numbered files. On a file system that ignores case, "a" and "A" would be
    // one file, and the test stops here instead of failing at a lookup.
    ASSERT_EQ(listed.size(), names.size() + 500);
    for (std::string const& name : listed) {
        catalogue_file const* found = c->find_file(root + "/" + name);
        ASSERT_NE(found, nullptr) << name;
        // A non-null answer is not enough: a search that stops at a neighbour differing only in
        // case, such as "A" for "a", would pass without this.
        EXPECT_EQ(found->name, substring(name));
        EXPECT_EQ(found->dir, dir);
    }
    // Near misses: prefixes of held names such as "f" and "n", the first byte of a two-byte
    // letter, another case of "ab", and names that would fall between or beyond the held ones.
    for (char const* absent : {"aa", "Ab", "f", "f3", "c", "n5000", "ZZ", "\xc3", "n", "~"})
        EXPECT_EQ(c->find_file(root + "/" + absent), nullptr) << absent;
    // A path that does not lie below the root finds nothing, even though its last part is a name
    // the root holds.
    EXPECT_EQ(c->find_file(tree.path("elsewhere/a")), nullptr);
}

// With no file descriptor to spare, a folder cannot be opened: its listing
// fails for a passing reason, so the merge keeps what it held, and the next
// rescan brings it up to date.
TEST_F(catalogue_threads, a_listing_that_fails_for_want_of_descriptors_keeps_the_folder) {
#if defined(CORVANE_ADDRESS_SANITIZER) || defined(CORVANE_THREAD_SANITIZER)
    // The sanitizer runtimes open descriptors of their own (a pipe probes
    // memory before a type check), so with none left they report faults
    // that are not there.
    GTEST_SKIP() << "needs a process without a sanitizer runtime";
#endif
    tree.write("root/a/one", "1");
    tree.write("root/a/two", "2");
    catalogue* c = make(tree.path("root"));
    tree.write("root/a/three", "3");
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit tight = saved;
    // A soft limit of 0 stops new descriptors while those already open keep working. The hard
    // limit stays as it was, so the soft one can be raised again without privileges.
    tight.rlim_cur = 0;  // no new descriptor at all while the folder is listed
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    // Called directly and not through rescan(), whose assertion would run while the limit is still
    // down.
    c->rescan(tree.path("root/a"), false, nullptr);
    // The result is only kept here and checked after the limit is back, since reporting a failure
    // may itself need a descriptor.
    bool const settled = settle();
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    ASSERT_TRUE(settled);
    EXPECT_EQ(changes(), (std::vector<std::string>{}));
    EXPECT_EQ(c->find_dir(tree.path("root/a"))->files.size(), 2u);
    // The root's next listing lists the folder again.
    rescan("");
    // The failed listing did not mark the folder as up to date, so the root's listing still finds
    // it changed. Among one, three and two, the new file is at 1.
    EXPECT_EQ(changes(), (std::vector<std::string>{"begin", "file_added a/three @1", "end"}));
}

// Folder names and the final "loaded" go into one vector, so the order between them can be
// compared.
class counting_dirs final : public catalogue_loaded_callback {
public:
    explicit counting_dirs(std::vector<std::string>* dirs) : dirs(dirs) {}
    void loaded(catalogue*) override { dirs->push_back("loaded"); }
    void dir_loaded(catalogue_dir* dir) override { dirs->push_back(leaf_name(dir->path).str()); }

private:
    std::vector<std::string>* dirs;
};

TEST_F(catalogue_threads, the_first_scan_tells_of_each_folder_once_then_of_its_end) {
    tree.write("root/a/b/f", "f");
    tree.write("root/c/f", "f");
    std::vector<std::string> heard;
    made = SP<catalogue>(new catalogue(&file_system, tree.path("root"), {}, {}, {}, {}, {}, true,
                                       detect_path_functions("", false), new counting_dirs(&heard), 1));
    ASSERT_TRUE(settle());
    // The scan goes level by level: the root, then a and c, then b below a. The end is told once,
    // after the last folder.
    EXPECT_EQ(heard, (std::vector<std::string>{"root", "a", "c", "b", "loaded"}));
    // A later rescan of a folder that went away merges into nothing.
    fs::remove_all(tree.path("root/c"));
    made->rescan(tree.path("root/c"), false, nullptr);
    made->rescan(tree.path("root/nowhere"), false, nullptr);
    ASSERT_TRUE(settle());
    // Rescanning c itself empties it but leaves the folder in the tree, as only the root's listing
    // can take it out. The path that was never in the tree changes nothing.
    EXPECT_EQ(made->find_dir(tree.path("root/c"))->files.size(), 0u);
    EXPECT_EQ(made->file_count(), 1);
}

TEST_F(catalogue_threads, positions_count_hidden_entries_and_the_hidden_list_maps_them_to_rows) {
    tree.write("root/.git/HEAD", "h");
    tree.write("root/src/a.c", "a");
    catalogue* c = make(tree.path("root"), {}, excluding({".git"}), {}, patterns({".git"}));
    EXPECT_EQ(c->root_dir()->hidden_dirs, (std::vector<uint64_t>{0}));
    // Starts at a value that cannot be the answer, so a row that was never written shows.
    uint64_t row = 9;
    // Position 1 is src. One hidden entry, .git at 0, comes before it, so its row is 1 - 1 = 0.
    ASSERT_TRUE(unlisted_rank(c->root_dir()->hidden_dirs, 1, &row));
    EXPECT_EQ(row, 0u);
    fs::remove_all(tree.path("root/src"));
    rescan("");
    // Told at 1 and not at row 0, because positions count the hidden .git as well; a view has to
    // convert them through hidden_dirs.
    EXPECT_EQ(changes(), (std::vector<std::string>{"begin", "dir_removed src @1", "end"}));
    EXPECT_EQ(c->root_dir()->hidden_dirs, (std::vector<uint64_t>{0}));
    std::vector<catalogue_dir*> found;
    // The second argument names the flags a folder must have and the third those it must not have;
    // 0 rules out none. The call below rules out kept folders, and .git, the only dot folder, is
    // one.
    c->find_dirs_with_flags(&found, catalogue_flags::dot_name, 0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->path, tree.path("root/.git"));
    found.clear();
    c->find_dirs_with_flags(&found, catalogue_flags::dot_name, catalogue_flags::kept);
    EXPECT_TRUE(found.empty());
}

}  // namespace
