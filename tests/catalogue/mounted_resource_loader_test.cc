/*
 * Exercises a resource loader that maps path prefixes such as "Packages/" onto folders and zip
 * files, checking what it reads, lists, writes and announces. A test usually builds files in a
 * temporary tree, mounts them through the fixture, and then queries the loader by resource path.
 * Later mounts take precedence over earlier ones, so the expected values mostly follow from mount
 * order. Asynchronous results and scan completions arrive through the requester's queue, so tests
 * must run that queue before looking at them. The startup cache is reached through free functions
 * rather than the loader, so it is shared state that has to be loaded before the reads it should
 * record and stopped after the test.
 */
#include "catalogue/mounted_resource_loader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <optional>
#include <set>
#include <thread>
#include <filesystem>
#include <cstdlib>
#include <string>
#include <vector>

#include "catalogue/catalogue_resource_volume.h"
#include "core/default_file_system.h"
#include "core/file_info.h"
#include "core/memory_arena.h"
#include "core/startup_cache.h"
#include "core/string_buffer.h"
#include "core/thread.h"
#include "core/write_file.h"
#include "tests/catalogue/resource_test_support.h"

namespace {

using resource_test::package_tree;
using resource_test::recording_listener;
using resource_test::requester;

// What the two halves of one asynchronous read saw.
struct read_record {
    int worker_calls = 0;
    int requester_calls = 0;
    // The worker is identified by thread name and the requester by thread id, because the test can
    // compare the latter with its own current_thread_id().
    std::string worker_thread;
    int requester_thread = 0;
    std::string worker_path;
    std::string requester_path;
    // Stays nullopt when the callback got a null pointer, which keeps "no data" apart from a file
    // of zero bytes.
    std::optional<std::string> worker_data;
    std::optional<std::string> requester_data;
    // Serves as the completion signal: tests poll it until it is 1 and read the plain fields after
    // that, so it is the one field that has to be atomic.
    std::atomic<int> deleted{0};
};

// Copies what both halves of a read deliver into a record owned by the test. Tests create it with
// new and hand it over without deleting it; its destructor is how they learn that the read is
// finished with it.
class recording_read final : public read_file_callback {
public:
    explicit recording_read(read_record* record) : record(record) {}
    ~recording_read() override { ++record->deleted; }
    void on_worker(substring path, char const* data, size_t size) override {
        ++record->worker_calls;
        record->worker_thread = current_thread_name();
        record->worker_path = path.str();
        // Copies exactly size bytes, so the record does not depend on the delivered buffer
        // afterwards and zero bytes inside the data are kept.
        if (data) record->worker_data.emplace(data, size);
    }
    void on_requester(substring path, char const* data, size_t size) override {
        ++record->requester_calls;
        record->requester_thread = current_thread_id();
        record->requester_path = path.str();
        if (data) record->requester_data.emplace(data, size);
    }

private:
    read_record* record;
};

// Adds one to a counter owned by the test, so a test can tell a completion that came once from one
// that came twice or not at all. The counter must outlive the mount it is passed to.
class counting_done final : public resources_scanned_callback {
public:
    explicit counting_done(int* calls) : calls(calls) {}
    void resources_scanned(resource_loader*) override { ++*calls; }

private:
    int* calls;
};

// Keeps order and duplicates, so comparing the result with a vector checks the sequence and the
// absence of repeats as well as the names.
std::vector<std::string> paths_of(std::vector<file_info> const& files) {
    std::vector<std::string> paths;
    for (file_info const& f : files) paths.push_back(f.path.str());
    return paths;
}

class mounted_resource_loader_test : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tree.ok()); }
    // GoogleTest calls this before it destroys the fixture's members, so the cache is stopped
    // while the loader still exists, and entries from one test cannot serve the next.
    void TearDown() override { stop_startup_cache(); }

    // Replaces the loader's whole set of mounts with the given pairs, keeping their order because
    // later ones take precedence. The second half of a pair is relative to the temporary tree and
    // may name a zip file as well as a folder.
    void mount(std::vector<std::pair<std::string, std::string>> const& prefixes_and_folders,
               resources_scanned_callback* done = nullptr) {
        std::vector<mount_spec> specs;
        for (auto const& [prefix, folder] : prefixes_and_folders) {
            specs.push_back(mount_spec{prefix, tree.path(folder), {}});
        }
        // A fatal assertion in a helper returns from the helper alone; the calling test goes on to
        // its next statement.
        ASSERT_TRUE(main.mount(&loader, specs, done));
    }
    // Folds the success flag and the text into one value: nullopt means the read failed, while an
    // empty string would mean a successful read of nothing. The limit is 1 << 20, or 1048576
    // bytes.
    std::optional<std::string> read(std::string const& path, read_file_error* error = nullptr) {
        string_buffer out;
        if (!loader.read_resource(path, &out, 1 << 20, error)) return std::nullopt;
        return out.str();
    }
    // Returns the variants in merge order, the one with the last word at the end. With the flag
    // false, copies in subfolders of the user's package are left out.
    std::vector<std::string> variants(char const* name, bool all_user_copies) {
        std::vector<file_info> found;
        loader.find_resource_variants(name, all_user_copies, &found, &arena);
        return paths_of(found);
    }

    // Members are destroyed in reverse order of declaration: the loader goes before the file
    // system it points to, the file system before the queue it was given, and the tree on disk
    // last. Reordering these lines would break that.
    package_tree tree;
    requester main;
    default_file_system file_system{&main.queue, 2};
    mounted_resource_loader loader{".corvane-package", &file_system, detect_path_functions};
    memory_arena arena;
};

// The fixture again, under the name that labels its tests as threaded.
using mounted_resource_loader_threads = mounted_resource_loader_test;

// The expectations assume a Linux host: a (Linux) file follows the plain file of its package and a
// (Windows) file is dropped. In Extra the (Linux) file is written first, so the order cannot come
// from creation order.
TEST_F(mounted_resource_loader_threads, variants_come_in_merge_order_with_the_user_copy_last) {
    tree.write("Packages/Default/Preferences.corvane-settings", "{}");
    tree.write("Packages/Default/Preferences (Linux).corvane-settings", "{}");
    tree.write("Packages/Default/Preferences (Windows).corvane-settings", "{}");
    tree.write("Packages/Default/Other.corvane-settings", "{}");
    tree.write("Packages/Extra/Preferences (Linux).corvane-settings", "{}");
    tree.write("Packages/Extra/Preferences.corvane-settings", "{}");
    tree.write("Packages/User/Preferences.corvane-settings", "{}");
    tree.write("Packages/User/old/Preferences.corvane-settings", "{}");
    mount({{"Packages/", "Packages"}});

    EXPECT_EQ(variants("Preferences.corvane-settings", false),
              (std::vector<std::string>{"Packages/Default/Preferences.corvane-settings",
                                        "Packages/Default/Preferences (Linux).corvane-settings",
                                        "Packages/Extra/Preferences.corvane-settings",
                                        "Packages/Extra/Preferences (Linux).corvane-settings",
                                        "Packages/User/Preferences.corvane-settings"}));
    // The copy in User/old now appears, but ahead of the one directly in User, which therefore
    // still overrides it.
    EXPECT_EQ(variants("Preferences.corvane-settings", true),
              (std::vector<std::string>{"Packages/Default/Preferences.corvane-settings",
                                        "Packages/Default/Preferences (Linux).corvane-settings",
                                        "Packages/Extra/Preferences.corvane-settings",
                                        "Packages/Extra/Preferences (Linux).corvane-settings",
                                        "Packages/User/old/Preferences.corvane-settings",
                                        "Packages/User/Preferences.corvane-settings"}));
    // The full file name is needed; a stem without its extension matches nothing.
    EXPECT_TRUE(variants("Preferences", false).empty());
    EXPECT_TRUE(variants("Missing.corvane-settings", false).empty());
}

// Zeta is mounted before Alpha, so mount order and alphabetical order give different answers here.
// Alpha holds just a (Linux) file, which shows that a variant needs no plain file beside it in the
// same package.
TEST_F(mounted_resource_loader_threads, variants_follow_the_mount_order_of_packages) {
    tree.write("Zeta/Keys.corvane-keymap", "[]");
    tree.write("Alpha/Keys (Linux).corvane-keymap", "[]");
    tree.write("User/Keys.corvane-keymap", "[]");
    // The user's folder is mounted first, yet its copy still merges last.
    mount({{"Packages/User/", "User"}, {"Packages/Zeta/", "Zeta"}, {"Packages/Alpha/", "Alpha"}});

    EXPECT_EQ(variants("Keys.corvane-keymap", false),
              (std::vector<std::string>{"Packages/Zeta/Keys.corvane-keymap",
                                        "Packages/Alpha/Keys (Linux).corvane-keymap",
                                        "Packages/User/Keys.corvane-keymap"}));
}

// Both mounts cover "Packages/Foo/a.txt": stripping the first prefix gives Base/Foo/a.txt and
// stripping the second gives Over/a.txt. The later mount is asked first, and b.txt falls back to
// Base because Over has none.
TEST_F(mounted_resource_loader_threads, reads_from_the_last_mount_that_has_the_resource) {
    tree.write("Base/Foo/a.txt", "base a");
    tree.write("Base/Foo/b.txt", "base b");
    tree.write("Over/a.txt", "over a");
    // A folder with a file's name makes the later mount fail with is_directory instead of
    // not_found.
    tree.mkdir("Over/c.txt");
    tree.write("Base/Foo/c.txt", "base c");
    mount({{"Packages/", "Base"}, {"Packages/Foo/", "Over"}});

    EXPECT_EQ(read("Packages/Foo/a.txt"), "over a");
    EXPECT_EQ(read("Packages/Foo/b.txt"), "base b");

    // Any error but "not found" ends the search, though an earlier mount
    // holds the resource.
    read_file_error error = read_file_error::not_found;
    EXPECT_EQ(read("Packages/Foo/c.txt", &error), std::nullopt);
    EXPECT_EQ(error, read_file_error::is_directory);

    // Preset to a value other than the expected one, so the check below passes only if the read
    // really stores its error.
    error = read_file_error::io_error;
    EXPECT_EQ(read("Packages/Foo/missing.txt", &error), std::nullopt);
    EXPECT_EQ(error, read_file_error::not_found);
    error = read_file_error::io_error;
    // No prefix covers this path, and the caller gets the same error as for a file missing from a
    // covering mount.
    EXPECT_EQ(read("Other/a.txt", &error), std::nullopt);
    EXPECT_EQ(error, read_file_error::not_found);
}

// Paths are refused by their spelling, before the file system can resolve them. Several of these
// would otherwise lead to real files: "Packages/../secret.txt" is the tree's secret.txt, and
// "Packages/./User/x.txt" is an existing resource.
TEST_F(mounted_resource_loader_threads, paths_that_leave_the_mounted_folder_are_missing) {
    tree.write("secret.txt", "not a resource");
    tree.write("Packages/User/x.txt", "x");
    mount({{"Packages/", "Packages"}});

    // In "Packages//secret.txt", removing the prefix "Packages/" leaves "/secret.txt", which would
    // be an absolute path if used by itself.
    for (char const* path : {"Packages/../secret.txt", "Packages/User/../../secret.txt", "Packages//secret.txt",
                             "Packages/./User/x.txt", "Packages/User//x.txt"}) {
        SCOPED_TRACE(path);
        read_file_error error = read_file_error::io_error;
        EXPECT_EQ(read(path, &error), std::nullopt);
        EXPECT_EQ(error, read_file_error::not_found);
        file_info info;
        EXPECT_FALSE(loader.stat_resource(path, &info, nullptr));
        string_buffer where;
        EXPECT_FALSE(loader.resolve_path(path, &where));
    }
    // Joined to the mounted folder, these would land at written.txt and made in the root of the
    // tree, which is where the next checks look for them.
    EXPECT_FALSE(loader.write_resource("Packages/../written.txt", "x", 0));
    EXPECT_FALSE(loader.make_dir("Packages/User/../../made", true));
    EXPECT_FALSE(file_exists(tree.path("written.txt").c_str()));
    EXPECT_FALSE(directory_exists(tree.path("made").c_str()));
    EXPECT_EQ(tree.read("secret.txt"), "not a resource");
}

TEST_F(mounted_resource_loader_threads, reads_are_served_from_the_startup_cache_while_the_file_is_unchanged) {
    tree.write("Packages/Default/a.json", "{\"v\": 1}");
    // A fixed time lets the test give a rewritten file exactly the same stamp later.
    tree.set_mtime("Packages/Default/a.json", 1700000000);
    load_startup_cache(tree.path("Startup.cache").c_str(), nullptr, 0, false);
    mount({{"Packages/", "Packages"}});

    // The first read comes from the folder and is recorded.
    EXPECT_EQ(read("Packages/Default/a.json"), "{\"v\": 1}");
    SP<file_data> entry;
    ASSERT_TRUE(startup_cache_lookup("Packages/Default/a.json", &entry));
    EXPECT_EQ(entry->contents, "{\"v\": 1}");
    // The read that creates an entry does not count as a hit on it.
    EXPECT_EQ(entry->hits.load(), 0u);

    // Same size and time on disk: the cached bytes are served, not the file's.
    tree.write("Packages/Default/a.json", "{\"v\": 2}");
    // Both texts are 8 bytes long, but the write moved the file's time, so it has to be put back
    // before the rescan for the entry to match.
    tree.set_mtime("Packages/Default/a.json", 1700000000);
    ASSERT_TRUE(main.rescan(&loader));
    EXPECT_EQ(read("Packages/Default/a.json"), "{\"v\": 1}");
    EXPECT_EQ(entry->hits.load(), 1u);

    // A new time makes the entry stale; the fresh read replaces it.
    tree.set_mtime("Packages/Default/a.json", 1700000100);
    ASSERT_TRUE(main.rescan(&loader));
    EXPECT_EQ(read("Packages/Default/a.json"), "{\"v\": 2}");
    // The old entry gets no second hit, which shows that the new text came from disk and not from
    // a changed entry.
    EXPECT_EQ(entry->hits.load(), 1u);
    SP<file_data> fresh;
    ASSERT_TRUE(startup_cache_lookup("Packages/Default/a.json", &fresh));
    EXPECT_EQ(fresh->contents, "{\"v\": 2}");
    // Compared with file_write_time instead of the literal above, so the check does not depend on
    // the unit in which the time is kept.
    EXPECT_EQ(fresh->mtime, static_cast<uint64_t>(file_write_time(tree.path("Packages/Default/a.json").c_str())));

    // An entry larger than the caller's limit is not used.
    string_buffer out;
    // The contents are 8 bytes and the limit is 3, so the read fails rather than succeeding with a
    // shortened text.
    EXPECT_FALSE(loader.read_resource("Packages/Default/a.json", &out, 3, nullptr));
}

TEST_F(mounted_resource_loader_threads, asynchronous_reads_deliver_on_a_worker_then_on_the_requester_queue) {
    tree.write("Base/Foo/a.txt", "base a");
    tree.write("Over/other.txt", "other");
    mount({{"Packages/", "Base"}, {"Packages/Foo/", "Over"}});

    // The later mount lacks the file, so the earlier one serves it.
    read_record record;
    // The callback passes to the loader here; the test keeps just the record.
    loader.read_resource_async("Packages/Foo/a.txt", new recording_read(&record), 1 << 20);
    // Waiting for the deletion covers both halves, and running the queue on this thread is what
    // lets the requester half happen here.
    ASSERT_TRUE(main.run_until([&] { return record.deleted.load() == 1; }));
    // Runs whatever is still queued, so a second delivery or deletion would show up in the counts
    // below.
    main.drain();
    EXPECT_EQ(record.worker_calls, 1);
    EXPECT_EQ(record.requester_calls, 1);
    EXPECT_EQ(record.worker_thread, "io_worker");
    EXPECT_EQ(record.requester_thread, current_thread_id());
    // Both halves get the resource path that was asked for, not the path on disk in Base that
    // served it.
    EXPECT_EQ(record.worker_path, "Packages/Foo/a.txt");
    EXPECT_EQ(record.requester_path, "Packages/Foo/a.txt");
    EXPECT_EQ(record.worker_data, "base a");
    EXPECT_EQ(record.requester_data, "base a");
    EXPECT_EQ(record.deleted.load(), 1);
}

TEST_F(mounted_resource_loader_threads, asynchronous_reads_use_the_startup_cache_on_a_worker_too) {
    tree.write("Packages/Default/a.json", "cached");
    tree.set_mtime("Packages/Default/a.json", 1700000000);
    load_startup_cache(tree.path("Startup.cache").c_str(), nullptr, 0, false);
    mount({{"Packages/", "Packages"}});
    // This synchronous read is what fills the cache entry that the asynchronous read should find
    // later.
    EXPECT_EQ(read("Packages/Default/a.json"), "cached");
    SP<file_data> entry;
    ASSERT_TRUE(startup_cache_lookup("Packages/Default/a.json", &entry));
    // Change the bytes behind the cache's back (same size and time).
    tree.write("Packages/Default/a.json", "CACHED");
    tree.set_mtime("Packages/Default/a.json", 1700000000);
    ASSERT_TRUE(main.rescan(&loader));

    read_record record;
    loader.read_resource_async("Packages/Default/a.json", new recording_read(&record), 1 << 20);
    ASSERT_TRUE(main.run_until([&] { return record.deleted.load() == 1; }));
    main.drain();
    EXPECT_EQ(record.worker_thread, "io_worker");
    EXPECT_EQ(record.requester_thread, current_thread_id());
    // The file now holds "CACHED", also 6 bytes, so lower-case text can have come only from the
    // cache.
    EXPECT_EQ(record.worker_data, "cached");
    EXPECT_EQ(record.requester_data, "cached");
    EXPECT_EQ(record.requester_calls, 1);
    // One read counts one hit, although its data is delivered twice.
    EXPECT_EQ(entry->hits.load(), 1u);
}

TEST_F(mounted_resource_loader_threads, an_asynchronous_read_nothing_serves_completes_at_once_without_data) {
    tree.write("Packages/a.txt", "a");
    mount({{"Packages/", "Packages"}});
    // The first path is covered by a mount that lacks the file; the second is covered by no mount.
    // Both must complete in the same way.
    for (char const* path : {"Packages/missing.txt", "Elsewhere/a.txt"}) {
        SCOPED_TRACE(path);
        // The record may leave scope at the end of the loop without any waiting because the
        // callback is already deleted when the call returns.
        read_record record;
        loader.read_resource_async(path, new recording_read(&record), 1 << 20);
        // Before the queue runs.
        EXPECT_EQ(record.deleted.load(), 1);
        // Both halves are still called, with null data, so code that waits for either of them is
        // not left waiting.
        EXPECT_EQ(record.worker_calls, 1);
        EXPECT_EQ(record.requester_calls, 1);
        EXPECT_EQ(record.worker_data, std::nullopt);
        EXPECT_EQ(record.requester_data, std::nullopt);
        EXPECT_EQ(record.requester_path, path);
    }
}

TEST_F(mounted_resource_loader_threads, atomic_writes_replace_the_file_and_go_to_the_last_folder_that_covers_the_path) {
    tree.write("Base/User/s.json", "old");
    tree.mkdir("Over");
    mount({{"Packages/", "Base"}, {"Packages/Other/", "Over"}});
    // A second name for the old file shows whether it was replaced or
    // rewritten in place.
    ASSERT_EQ(link(tree.path("Base/User/s.json").c_str(), tree.path("old-link").c_str()), 0);

    EXPECT_TRUE(loader.write_resource("Packages/User/s.json", "new text", write_file_atomic));
    EXPECT_EQ(tree.read("Base/User/s.json"), "new text");
    // The new text sits in a new file that took over the name s.json, while the link still leads
    // to the old one.
    EXPECT_EQ(tree.read("old-link"), "old");

    // The options are bits and can be combined. Neither folder holds t.json, so the target is
    // chosen by prefix alone: the later mount "Packages/Other/" wins over "Packages/".
    EXPECT_TRUE(loader.write_resource("Packages/Other/t.json", "t", write_file_atomic | write_file_fsync));
    EXPECT_EQ(tree.read("Over/t.json"), "t");
    EXPECT_FALSE(file_exists(tree.path("Base/Other/t.json").c_str()));
    // A path outside the mounted prefixes has no folder to go to, so the write fails.
    EXPECT_FALSE(loader.write_resource("Elsewhere/t.json", "t", write_file_atomic));
}

TEST_F(mounted_resource_loader_threads, writes_are_recorded_in_the_startup_cache_with_the_new_stat) {
    tree.mkdir("Packages/User");
    load_startup_cache(tree.path("Startup.cache").c_str(), nullptr, 0, false);
    mount({{"Packages/", "Packages"}});
    ASSERT_TRUE(loader.write_resource("Packages/User/w.json", "written", write_file_atomic));
    SP<file_data> entry;
    // Nothing has read this resource yet, so the entry was made by the write itself.
    ASSERT_TRUE(startup_cache_lookup("Packages/User/w.json", &entry));
    EXPECT_EQ(entry->contents, "written");
    // "written" is 7 bytes long.
    EXPECT_EQ(entry->size, 7u);
    // The entry carries the time the file has after the write; with an older one it would look
    // stale at the next read.
    EXPECT_EQ(entry->mtime, static_cast<uint64_t>(file_write_time(tree.path("Packages/User/w.json").c_str())));
}

TEST_F(mounted_resource_loader_threads, make_dir_and_resolve_path_use_folder_mounts) {
    tree.mkdir("Base");
    tree.write("Over/x.txt", "x");
    mount({{"Packages/", "Base"}, {"Packages/Foo/", "Over"}});
    EXPECT_TRUE(loader.make_dir("Packages/A/B", true));
    EXPECT_TRUE(directory_exists(tree.path("Base/A/B").c_str()));
    // With the flag false a missing parent is not created: Packages/C does not exist, so C/D
    // fails, while C alone succeeds on the next line. With true, the call above made both A and B.
    EXPECT_FALSE(loader.make_dir("Packages/C/D", false));
    EXPECT_TRUE(loader.make_dir("Packages/C", false));
    EXPECT_TRUE(directory_exists(tree.path("Base/C").c_str()));

    string_buffer where;
    ASSERT_TRUE(loader.resolve_path("Packages/Foo/x.txt", &where));
    EXPECT_EQ(where.str(), tree.path("Over/x.txt"));
    // Not held anywhere: where the last covering folder would store it.
    ASSERT_TRUE(loader.resolve_path("Packages/Bar/y.txt", &where));
    // The buffer still held the path from the previous call, so this also shows that the result
    // replaces the contents instead of being appended.
    EXPECT_EQ(where.str(), tree.path("Base/Bar/y.txt"));
    where.length = 0;
    // The length is reset first because the buffer is reused; a failed call must leave it at 0 and
    // not put a partial path in it.
    EXPECT_FALSE(loader.resolve_path("Elsewhere/y.txt", &where));
    EXPECT_EQ(where.length, 0u);
}

TEST_F(mounted_resource_loader_threads, stats_of_files_folders_and_mount_points) {
    tree.write("Packages/Default/sub/a.txt", "four");
    mount({{"Packages/", "Packages"}});

    file_info info;
    string_buffer full;
    ASSERT_TRUE(loader.stat_resource("Packages/Default/sub/a.txt", &info, &full));
    EXPECT_EQ(info.size, 4);
    EXPECT_EQ(info.write_time, file_write_time(tree.path("Packages/Default/sub/a.txt").c_str()));
    EXPECT_EQ(full.str(), tree.path("Packages/Default/sub/a.txt"));
    // The info carries the path on disk, the same one written to the buffer, and not the resource
    // path that was asked for.
    EXPECT_EQ(info.path, substring(full.str()));

    file_info dir;
    EXPECT_TRUE(loader.stat_resource_dir("Packages/Default/sub", &dir, nullptr));
    EXPECT_EQ(dir.size, 0);
    EXPECT_EQ(dir.write_time, file_write_time(tree.path("Packages/Default/sub").c_str()));
    EXPECT_FALSE(loader.stat_resource_dir("Packages/Default/none", &dir, nullptr));

    file_info root;
    string_buffer source;
    // The mount point is asked for without the trailing slash that its prefix "Packages/" has.
    ASSERT_TRUE(loader.stat_resource_dir("Packages", &root, &source));
    EXPECT_EQ(source.str(), tree.path("Packages"));
    EXPECT_EQ(root.write_time, file_write_time(tree.path("Packages").c_str()));
    // A mount point reports -1 as its size, whereas the folder below it reported 0 above, so
    // callers cannot treat 0 as the mark of a folder.
    EXPECT_EQ(root.size, -1);
}

TEST_F(mounted_resource_loader_threads, a_path_found_in_two_mounts_is_listed_once_with_the_later_info) {
    tree.write("Base/Foo/a.txt", "1");
    tree.write("Base/Foo/b.txt", "1");
    tree.write("Over/a.txt", "three");
    mount({{"Packages/", "Base"}, {"Packages/Foo/", "Over"}});

    std::vector<file_info> found;
    loader.find_resources("*.txt", &found, &arena);
    // Fatal on purpose of what follows: found[0] and found[1] are indexed next, so the list must
    // have the expected length first.
    ASSERT_EQ(paths_of(found), (std::vector<std::string>{"Packages/Foo/a.txt", "Packages/Foo/b.txt"}));
    // The 5 bytes of "three" come from Over; Base's a.txt has 1 byte. b.txt exists just in Base
    // and keeps its size of 1.
    EXPECT_EQ(found[0].size, 5);
    EXPECT_EQ(found[1].size, 1);
}

TEST_F(mounted_resource_loader_threads, a_rescan_reports_changes_and_removals_before_additions) {
    tree.write("Packages/b.py", "b");
    tree.write("Packages/c.py", "c");
    tree.write("Packages/gone/one.py", "1");
    tree.write("Packages/gone/two.py", "2");
    tree.write("Packages/gone/deeper/three.py", "3");
    std::vector<std::string> log;
    // Added before the first mount so that the initial scan is reported too. The fixture's address
    // is the key under which remove_listeners finds it later.
    loader.add_listener(this, new recording_listener(&log));
    mount({{"Packages/", "Packages"}});
    // One batch per folder the catalogue merges, each folder after its parent.
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "added Packages/b.py", "added Packages/c.py", "end",
                                             "begin", "added Packages/gone/one.py", "added Packages/gone/two.py",
                                             "end", "begin", "added Packages/gone/deeper/three.py", "end"}));

    log.clear();
    tree.write("Packages/a.py", "a");
    // The size goes from 1 byte to 8, so the change is visible even if the file's time happens to
    // stay the same.
    tree.write("Packages/b.py", "bigger b");
    std::filesystem::remove(tree.path("Packages/c.py"));
    std::filesystem::remove_all(tree.path("Packages/gone"));
    ASSERT_TRUE(main.rescan(&loader));
    // The folders are listed in parallel, so which batch tells of a removed
    // file depends on which listing is merged first; within every batch
    // the additions come last.
    std::multiset<std::string> told;
    // Two small states check the log's grammar: in_batch rejects nested batches and lines outside
    // a batch, and adding remembers whether the current batch has reached its additions.
    bool in_batch = false;
    bool adding = false;
    for (std::string const& line : log) {
        if (line == "begin") {
            EXPECT_FALSE(in_batch);
            in_batch = true;
            // Reset per batch, because a later batch may start with removals again after an
            // earlier one ended with additions.
            adding = false;
        } else if (line == "end") {
            EXPECT_TRUE(in_batch);
            in_batch = false;
        } else {
            EXPECT_TRUE(in_batch) << line;
            // Searching backwards from position 0 can match only at the start of the line, so this
            // is a prefix test.
            bool const added = line.rfind("added ", 0) == 0;
            EXPECT_FALSE(adding && !added) << line << " after an addition";
            adding = adding || added;
            // A multiset keeps repeats, so a change reported in two batches would make the
            // comparison below fail.
            told.insert(line);
        }
    }
    // A removed folder is reported file by file, including the file in its subfolder; the folder
    // itself gets no line.
    EXPECT_EQ(told, (std::multiset<std::string>{"modified Packages/b.py", "removed Packages/c.py",
                                                "removed Packages/gone/one.py", "removed Packages/gone/two.py",
                                                "removed Packages/gone/deeper/three.py", "added Packages/a.py"}));

    // Nothing changed: no batch at all.
    log.clear();
    ASSERT_TRUE(main.rescan(&loader));
    EXPECT_TRUE(log.empty());
    // The listener writes to a local vector that dies with this test body, while the loader lives
    // on in the fixture, so it is detached first.
    loader.remove_listeners(this);
}

TEST_F(mounted_resource_loader_threads, remounting_keeps_known_sources_and_announces_dropped_ones) {
    tree.write("Base/Foo/shared.txt", "base");
    tree.write("Over/shared.txt", "over");
    tree.write("Over/only.txt", "over");
    int done = 0;
    mount({{"Packages/", "Base"}, {"Packages/Foo/", "Over"}}, new counting_done(&done));
    EXPECT_EQ(done, 1);

    std::vector<std::string> log;
    loader.add_listener(this, new recording_listener(&log));
    // The same sources, one with another prefix: nothing is made or told,
    // and the kept mount keeps its old prefix.
    mount({{"Packages/", "Base"}, {"Packages/Bar/", "Over"}}, new counting_done(&done));
    // Completion is reported even when the request leaves nothing to load.
    EXPECT_EQ(done, 2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(read("Packages/Foo/only.txt"), "over");
    EXPECT_EQ(read("Packages/Bar/only.txt"), std::nullopt);

    mount({{"Packages/", "Base"}});
    // Dropping Over uncovers Base. shared.txt exists there too, so it counts as modified, while
    // only.txt has no other source and counts as removed.
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "removed Packages/Foo/only.txt",
                                             "modified Packages/Foo/shared.txt", "end"}));
    EXPECT_EQ(read("Packages/Foo/shared.txt"), "base");
    loader.remove_listeners(this);
}

TEST_F(mounted_resource_loader_threads, listeners_are_called_in_order_and_may_remove_themselves) {
    std::vector<std::string> log;
    // Leaves the loader's list and deletes itself in the middle of a notification, so the loader
    // must cope with its list shrinking while it goes through it.
    class self_removing final : public resource_change_listener {
    public:
        self_removing(resource_loader* loader, std::vector<std::string>* log) : loader(loader), log(log) {}
        void on_resource_modified(substring) override {}
        void on_resource_added(substring path) override {
            log->push_back("first " + path.str());
            // Must come before the delete, or the loader would keep a pointer to a dead listener.
            loader->remove_listener(this);
            // Requires the object to come from new, and no member may be touched after this line.
            delete this;
        }
        void on_resource_removed(substring) override {}

    private:
        resource_loader* loader;
        std::vector<std::string>* log;
    };
    loader.add_listener(this, new self_removing(&loader, &log));
    loader.add_listener(this, new recording_listener(&log));
    tree.write("Packages/a.txt", "a");
    tree.write("Packages/b.txt", "b");
    mount({{"Packages/", "Packages"}});
    // For a.txt the first listener is told before the second; by b.txt it is gone, while the
    // second still gets the rest of the batch.
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "first Packages/a.txt", "added Packages/a.txt",
                                             "added Packages/b.txt", "end"}));
    loader.remove_listeners(this);
}

TEST_F(mounted_resource_loader_threads, folder_filters_hide_files_from_reads_and_listings) {
    tree.write("Packages/Default/a.txt", "a");
    tree.write("Packages/Ignored/b.txt", "b");
    tree.write("Packages/Default/c.pyc", "c");
    include_exclude_filter global;
    // The pattern names a folder, and what lies beneath it is hidden along with it.
    global.exclude.push_back(parse_pattern("Ignored"));
    loader.set_filters(global);
    include_exclude_filter files;
    files.exclude.push_back(parse_pattern("*.pyc"));
    // Calls the requester directly because the fixture's mount() gives its specs an empty filter.
    ASSERT_TRUE(main.mount(&loader, {mount_spec{"Packages/", tree.path("Packages"), files}}));

    std::vector<file_info> found;
    // An empty pattern matches every file that the filters let through.
    loader.find_resources("", &found, &arena);
    EXPECT_EQ(paths_of(found), (std::vector<std::string>{"Packages/Default/a.txt"}));
    read_file_error error = read_file_error::io_error;
    // The file is on disk, yet a filtered resource reads exactly like a missing one.
    EXPECT_EQ(read("Packages/Ignored/b.txt", &error), std::nullopt);
    EXPECT_EQ(error, read_file_error::not_found);
    EXPECT_EQ(read("Packages/Default/c.pyc"), std::nullopt);

    // Dropping the global filter brings the package back, announced as added.
    std::vector<std::string> log;
    loader.add_listener(this, new recording_listener(&log));
    loader.set_filters(include_exclude_filter());
    // The new filter takes effect through a scan, so the queue is run until that ends; looking at
    // the log earlier could miss the batch.
    ASSERT_TRUE(main.run_until([this] { return !loader.scanning(); }));
    // c.pyc is not announced, because the mount's own filter still hides it after the global one
    // is gone.
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "added Packages/Ignored/b.txt", "end"}));
    EXPECT_EQ(read("Packages/Ignored/b.txt"), "b");
    loader.remove_listeners(this);
}

// Zips the files of `folder` (paths relative to it) without directory
// entries into `zip`.
void make_zip(package_tree const& tree, std::string const& folder, std::string const& files, std::string const& zip) {
    // Changing into the folder keeps entry names relative. The old archive is removed first
    // because zip would add to an existing one. The list in files is pasted unquoted so that it
    // can hold several names; callers must quote names that contain spaces or parentheses.
    std::string const command = "cd '" + tree.path(folder) + "' && rm -f '" + tree.path(zip) + "' && zip -q -D -r '" +
                                tree.path(zip) + "' " + files;
    ASSERT_EQ(std::system(command.c_str()), 0);
}

TEST_F(mounted_resource_loader_threads, a_package_zip_overrides_its_folder_and_falls_through_to_it) {
    tree.write("Packages/Foo/a.txt", "folder a");
    tree.write("Packages/Foo/only_folder.txt", "folder only");
    tree.write("zipped/a.txt", "zip a");
    tree.write("zipped/only_zip.txt", "zip only");
    tree.write("zipped/sub/deep.txt", "deep");
    // Built without directory entries, so the archive mentions "sub" only as part of the name
    // sub/deep.txt.
    make_zip(tree, "zipped", "a.txt only_zip.txt sub", "Foo.corvane-package");
    // The folder is mounted alone before the listener is attached, which leaves just the zip's
    // effect in the log.
    mount({{"Packages/", "Packages"}});
    std::vector<std::string> log;
    loader.add_listener(this, new recording_listener(&log));
    mount({{"Packages/", "Packages"}, {"Packages/Foo/", "Foo.corvane-package"}});
    // The zip's load is one batch: modified where the folder has the file too.
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "modified Packages/Foo/a.txt", "added Packages/Foo/only_zip.txt",
                                             "added Packages/Foo/sub/deep.txt", "end"}));

    EXPECT_EQ(read("Packages/Foo/a.txt"), "zip a");
    // The zip has no such entry, so the search goes on to the earlier folder mount.
    EXPECT_EQ(read("Packages/Foo/only_folder.txt"), "folder only");
    EXPECT_EQ(read("Packages/Foo/only_zip.txt"), "zip only");
    EXPECT_EQ(read("Packages/Foo/sub/deep.txt"), "deep");
    read_file_error error = read_file_error::io_error;
    EXPECT_EQ(read("Packages/Foo/missing.txt", &error), std::nullopt);
    EXPECT_EQ(error, read_file_error::not_found);

    file_info info;
    string_buffer where;
    ASSERT_TRUE(loader.stat_resource("Packages/Foo/only_zip.txt", &info, &where));
    // The source of a zipped resource is the archive's path followed by the entry name, which is a
    // label and not a path the file system could open.
    EXPECT_EQ(where.str(), tree.path("Foo.corvane-package") + "/only_zip.txt");
    EXPECT_EQ(info.size, 8);
    // Only folders say where a file would be written.
    string_buffer resolved;
    ASSERT_TRUE(loader.resolve_path("Packages/Foo/only_zip.txt", &resolved));
    // The file does not exist in that folder; the result is where a write would put it.
    EXPECT_EQ(resolved.str(), tree.path("Packages/Foo/only_zip.txt"));
    EXPECT_TRUE(loader.write_resource("Packages/Foo/written.txt", "w", 0));
    EXPECT_EQ(tree.read("Packages/Foo/written.txt"), "w");
    // Folders inside a zip are worked out from the entry names, since this archive has no entry
    // for sub itself.
    EXPECT_TRUE(loader.stat_resource_dir("Packages/Foo/sub", &info, nullptr));

    std::vector<file_info> found;
    loader.find_resources("*.txt", &found, &arena);
    // written.txt is on disk by now but not in the list, because nothing has rescanned the folder
    // since it was written.
    EXPECT_EQ(paths_of(found), (std::vector<std::string>{"Packages/Foo/a.txt", "Packages/Foo/only_folder.txt",
                                                         "Packages/Foo/only_zip.txt", "Packages/Foo/sub/deep.txt"}));

    // An asynchronous read is served by the zip on a worker.
    read_record record;
    loader.read_resource_async("Packages/Foo/a.txt", new recording_read(&record), 1 << 20);
    ASSERT_TRUE(main.run_until([&] { return record.deleted == 1; }));
    EXPECT_EQ(record.worker_data, "zip a");
    EXPECT_EQ(record.requester_data, "zip a");
    EXPECT_EQ(record.worker_thread, "io_worker");

    // Dropping the zip is one batch too.
    log.clear();
    mount({{"Packages/", "Packages"}});
    // a.txt falls back to the folder's copy and so is modified, while the two files that existed
    // just in the zip are removed. only_folder.txt was never covered and gets no line.
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "modified Packages/Foo/a.txt", "removed Packages/Foo/only_zip.txt",
                                             "removed Packages/Foo/sub/deep.txt", "end"}));
    EXPECT_EQ(read("Packages/Foo/a.txt"), "folder a");
    loader.remove_listeners(this);
}

TEST_F(mounted_resource_loader_threads, variants_of_a_zipped_default_package_come_before_the_user_copy) {
    tree.write("zipped/Preferences.corvane-settings", "{}");
    tree.write("zipped/Preferences (Linux).corvane-settings", "{}");
    tree.write("zipped/Preferences (Windows).corvane-settings", "{}");
    make_zip(tree, "zipped", "'Preferences.corvane-settings' 'Preferences (Linux).corvane-settings' "
                             "'Preferences (Windows).corvane-settings'",
             "Default.corvane-package");
    tree.write("Packages/User/Preferences.corvane-settings", "{}");
    tree.write("Packages/User/sub/Preferences.corvane-settings", "{}");
    // The zipped package is mounted first and the folder holding User second; the copy in User/sub
    // stays out because the flag below is false.
    mount({{"Packages/Default/", "Default.corvane-package"}, {"Packages/", "Packages"}});
    EXPECT_EQ(variants("Preferences.corvane-settings", false),
              (std::vector<std::string>{"Packages/Default/Preferences.corvane-settings",
                                        "Packages/Default/Preferences (Linux).corvane-settings",
                                        "Packages/User/Preferences.corvane-settings"}));
    EXPECT_TRUE(variants("Preferences", false).empty());
}

TEST_F(mounted_resource_loader_threads, a_zip_that_cannot_be_read_mounts_empty_and_still_completes) {
    tree.write("Broken.corvane-package", "not a zip");
    int done = 0;
    mount({{"Packages/Broken/", "Broken.corvane-package"}}, new counting_done(&done));
    // A failed load still has to report completion, or anyone waiting for the mount would wait
    // forever.
    EXPECT_EQ(done, 1);
    std::vector<file_info> found;
    loader.find_resources("", &found, &arena);
    EXPECT_TRUE(found.empty());
    file_info info;
    string_buffer where;
    // The mount stays in place without files, so its mount point still answers and names the
    // broken archive as its source.
    EXPECT_TRUE(loader.stat_resource_dir("Packages/Broken", &info, &where));
    EXPECT_EQ(where.str(), tree.path("Broken.corvane-package"));
}

// Eight reader threads while the main thread rescans a changing folder and
// swaps a zip mount back and forth: what ThreadSanitizer checks.
TEST_F(mounted_resource_loader_threads, readers_on_eight_threads_meet_rescans_and_zip_remounts) {
    for (int i = 0; i < 40; ++i) tree.write("Packages/Base/f" + std::to_string(i) + ".txt", "base");
    tree.write("zipped/z.txt", "zip");
    // The two archives have the same contents but different paths, so swapping them is a real
    // change of source; a mount with a known source would simply be kept.
    make_zip(tree, "zipped", "z.txt", "One.corvane-package");
    make_zip(tree, "zipped", "z.txt", "Two.corvane-package");
    mount({{"Packages/", "Packages"}, {"Packages/Z/", "One.corvane-package"}});
    std::atomic<bool> stop{false};
    std::atomic<long> reads{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 8; ++t) {
        // The thread number is captured by value because the loop goes on changing it. The rest is
        // captured by reference, so the threads must be joined before these locals go away.
        readers.emplace_back([&, t] {
            // One arena per thread, so searches do not share the fixture's arena.
            memory_arena search_arena;
            while (!stop.load()) {
                string_buffer out;
                loader.read_resource("Packages/Base/f" + std::to_string(t) + ".txt", &out, 1 << 20, nullptr);
                loader.read_resource("Packages/Z/z.txt", &out, 1 << 20, nullptr);
                file_info info;
                loader.stat_resource("Packages/Base/f1.txt", &info, nullptr);
                loader.resource_exists("Packages/Z/z.txt", nullptr);
                std::vector<file_info> found;
                loader.find_resources("*.txt", &found, &search_arena);
                reads.fetch_add(1);
            }
        });
    }
    for (int round = 0; round < 10; ++round) {
        tree.write("Packages/Base/new" + std::to_string(round) + ".txt", "n");
        // Removes f30 to f39 over the ten rounds, while the readers ask for f0 to f7, so the files
        // they read stay in place.
        std::filesystem::remove(tree.path("Packages/Base/f" + std::to_string(30 + round) + ".txt"));
        ASSERT_TRUE(main.rescan(&loader));
        // Round 0 mounts Two in place of the initial One, round 1 goes back to One, and so on, so
        // the source changes in each round.
        mount({{"Packages/", "Packages"}, {"Packages/Z/", round % 2 ? "One.corvane-package" : "Two.corvane-package"}});
    }
    // Makes sure that the readers got through at least 17 passes between them, so the test cannot
    // pass with threads that hardly ran.
    ASSERT_TRUE(main.run_until([&] { return reads.load() > 16; }));
    stop = true;
    for (std::thread& reader : readers) reader.join();
    std::vector<file_info> found;
    loader.find_resources("*.txt", &found, &arena);
    // 40 files at the start, less 10 removed, plus 10 new ones, plus z.txt from the zip: 41.
    EXPECT_EQ(found.size(), 41u);
}

TEST_F(mounted_resource_loader_threads, a_loader_destroyed_while_its_mounts_load_tells_no_one) {
    for (int i = 0; i < 20; ++i) tree.write("Packages/P" + std::to_string(i) + "/f.txt", "f");
    tree.write("zipped/z.txt", "z");
    make_zip(tree, "zipped", "z.txt", "Z.corvane-package");
    // Declared outside the inner scope, so a completion that came late would still write to a
    // living variable and be caught by the last check.
    int done = 0;
    {
        mounted_resource_loader early{".corvane-package", &file_system, detect_path_functions};
        catalogue_watch_enabled = false;
        // set_mounts is called directly because the fixture's mount() waits for completion, and
        // here the loader has to be destroyed while the work is still pending.
        early.set_mounts({mount_spec{"Packages/", tree.path("Packages"), {}},
                          mount_spec{"Packages/Z/", tree.path("Z.corvane-package"), {}}},
                         new counting_done(&done));
    }
    // The scans and the zip's load drain without a loader to tell.
    main.drain();
    EXPECT_EQ(done, 0);
}

}  // namespace
