/*
 * Runs the callback forms of the file system on real files and compares what they deliver with the
 * synchronous functions or with literal results, then drives the io_scheduler directly. Callbacks
 * point at records owned by the test: the worker half fills in its fields first, the requester
 * half follows when the test thread runs the queue, and the destructor sets `deleted`. Most tests
 * issue requests, run the queue until everything has arrived, destroy the file system, drain the
 * queue so that a second delivery would show, and only then check. Records must outlive their
 * requests and stay at their addresses. Apart from the atomic counters, fields written by a worker
 * are read only after delivery or after the workers have ended.
 */
#include "core/default_file_system.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/basic_queue_runner.h"
#include "core/clock.h"
#include "core/file_operations.h"
#include "core/memory_arena.h"
#include "core/read_file.h"
#include "core/scan_dir.h"
#include "core/semaphore.h"
#include "core/tempfile.h"
#include "core/thread.h"

#include "tests/core/current_thread_name.h"
#include "tests/core/run_queue_until.h"
#include "tests/core/write_bytes.h"

namespace {

// Uses the Linux proc file system, where each entry under task is one thread of this process and
// comm holds its name. A thread that ends during the walk has no readable comm any more and is not
// counted. The kernel keeps at most 15 characters of a name, so a longer `name` would never match.
int threads_named(std::string const& name) {
    int count = 0;
    for (auto const& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        if (std::getline(comm, line) && line == name) ++count;
    }
    return count;
}

// Workers name themselves once running: waits (up to 20 s) for `count`
// threads of the name, then reports how many there are.
int settled_threads_named(std::string const& name, int count) {
    // Waits for exactly `count`, not for at least that many. On a timeout the caller still gets
    // the real number, so its failure message shows how many threads there were.
    int64_t const give_up = time_now_milliseconds() + 20000;
    while (threads_named(name) != count && time_now_milliseconds() < give_up) sleep_in_ms(1);
    return threads_named(name);
}

// Where and how often each half of one result ran.
struct delivery {
    std::atomic<int> worker_calls{0};  // polled by one test while workers run
    std::atomic<int> requester_calls{0};
    std::string worker_thread;
    int requester_thread = 0;
    bool deleted = false;

    void on_worker() {
        // The counter rises before the name is stored, so a test that sees a nonzero count while
        // workers run cannot yet rely on `worker_thread`.
        ++worker_calls;
        worker_thread = current_thread_name();
    }
    void on_requester() {
        ++requester_calls;
        requester_thread = current_thread_id();
    }
};

// The requester's side: a queue driven on the test thread.
class requester {
public:
    // Runs the queue until `done` holds; false after 20 s without it.
    bool run_until(std::function<bool()> const& done) { return ::run_until(&queue, done); }
    // Runs whatever is still queued, so that a second delivery would show.
    void drain() {
        basic_queue_runner runner(&queue);
        // Queued behind whatever is already there, so run() works through the leftovers first and
        // then returns instead of waiting for more.
        queue.push([&runner] { runner.shutdown(); });
        runner.run();
    }
    work_queue queue;
};

// The results of one read, as seen by both halves.
struct read_record : delivery {
    std::optional<std::string> worker_data;
    std::optional<std::string> requester_data;
    std::string path;
};

// Each half stores its data in a field of its own, so that a test can tell a wrong read from a
// wrong hand-over to the requester.
class recording_read_callback final : public read_file_callback {
public:
    explicit recording_read_callback(read_record* record) : record(record) {}
    // Runs for requests that are dropped unrun as well, so the record has to exist until the
    // request is gone, whether or not it was delivered.
    ~recording_read_callback() override { record->deleted = true; }
    void on_worker(substring path, char const* data, size_t size) override {
        record->on_worker();
        record->path = path.str();
        // A null pointer leaves the field at nullopt, meaning a failed read, while an empty file
        // gives an engaged, empty string.
        if (data) record->worker_data.emplace(data, size);
        if (!data) {
            EXPECT_EQ(size, 0u);
        }
    }
    void on_requester(substring path, char const* data, size_t size) override {
        record->on_requester();
        // The requester half must be told the same path as the worker half before it.
        EXPECT_EQ(path.str(), record->path);
        if (data) record->requester_data.emplace(data, size);
    }

private:
    read_record* record;
};

class default_file_system_test : public ::testing::Test {
protected:
    void SetUp() override {
        dir.reset(create_tempdir());
        ASSERT_TRUE(dir);
    }
    std::string file(std::string const& name) const { return std::string(dir->path()) + "/" + name; }

    // Checks that each record was delivered once on a worker, then once on
    // the test thread, and that its callback went with its request.
    template <class Record>
    void expect_delivered_once(std::vector<Record> const& records) {
        for (auto const& record : records) {
            // Exact counts are only meaningful after drain(), since a duplicate could still be
            // sitting on the queue before that.
            EXPECT_EQ(record.worker_calls, 1);
            EXPECT_EQ(record.requester_calls, 1);
            EXPECT_EQ(record.worker_thread, "io_worker");
            EXPECT_EQ(record.requester_thread, current_thread_id());
            EXPECT_TRUE(record.deleted);
        }
    }
    template <class Record>
    static bool all_delivered(std::vector<Record> const& records) {
        // Asks for at least one delivery of each record, not exactly one. A second delivery is
        // left for drain() and expect_delivered_once() to bring out.
        for (auto const& record : records)
            if (record.requester_calls == 0) return false;
        return true;
    }

    std::unique_ptr<tempfile> dir;
    requester main;
};

// The fixture again, under the name that labels its tests as threaded.
using default_file_system_threads = default_file_system_test;

// Reads every case through the workers first, then again with the synchronous read_file under the
// same limit, which supplies the expected outcome for failures as well as for data.
TEST_F(default_file_system_threads, read_file_matches_the_synchronous_read) {
    write_bytes(file("text"), "hello\nworld\n");
    write_bytes(file("binary"), std::string("a\0b\xff", 4));
    write_bytes(file("empty"), "");
    write_bytes(file("large"), std::string(100, 'x'));
    std::filesystem::create_directory(file("folder"));
    struct read_case {
        std::string path;
        unsigned long max_size;
    };
    std::vector<read_case> const cases = {
        {file("text"), 1 << 20},  {file("binary"), 1 << 20}, {file("empty"), 1 << 20}, {file("large"), 100},
        {file("large"), 99},      {file("missing"), 1 << 20}, {file("folder"), 1 << 20},
    };
    // Records hold atomics and cannot be copied or moved, and callbacks keep their addresses, so
    // the vector gets its full size here.
    std::vector<read_record> records(cases.size());
    {
        default_file_system files(&main.queue, 2);
        for (size_t i = 0; i < cases.size(); ++i)
            files.read_file(cases[i].path, new recording_read_callback(&records[i]), cases[i].max_size, 0);
        ASSERT_TRUE(main.run_until([&] { return all_delivered(records); }));
    }
    // Comes after the block that destroys the file system, so no worker is left to queue anything
    // behind the drain.
    main.drain();
    expect_delivered_once(records);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].path + " limit " + std::to_string(cases[i].max_size));
        std::string expected;
        bool const ok = read_file(cases[i].path.c_str(), &expected, cases[i].max_size, nullptr);
        EXPECT_EQ(records[i].path, cases[i].path);
        EXPECT_EQ(records[i].worker_data.has_value(), ok);
        if (ok) {
            EXPECT_EQ(*records[i].worker_data, expected);
        }
        // Compared for failures too, where both must be nullopt.
        EXPECT_EQ(records[i].requester_data, records[i].worker_data);
    }
}

// stat_file

struct stat_record : delivery {
    bool ok = false;
    file_info info;
    std::string info_path;
};

class recording_stat_callback final : public stat_file_callback {
public:
    explicit recording_stat_callback(stat_record* record) : record(record) {}
    ~recording_stat_callback() override { record->deleted = true; }
    void on_worker(substring, bool ok, file_info const* info) override {
        record->on_worker();
        record->ok = ok;
        // Copied without looking at `ok`, so this relies on a valid `info` even for a stat that
        // failed.
        record->info = *info;
        // Keeps the text of the path as a string of its own. The test compares this one and leaves
        // the path inside the copied info alone.
        record->info_path = info->path.str();
    }
    void on_requester(substring, bool ok, file_info const* info) override {
        record->on_requester();
        EXPECT_EQ(ok, record->ok);
        EXPECT_EQ(info->size, record->info.size);
    }

private:
    stat_record* record;
};

TEST_F(default_file_system_threads, stat_file_matches_the_synchronous_stat) {
    write_bytes(file("text"), "12345");
    std::filesystem::create_directory(file("folder"));
    std::vector<std::string> const paths = {file("text"), file("folder"), file("missing")};
    std::vector<stat_record> records(paths.size());
    {
        default_file_system files(&main.queue, 2);
        for (size_t i = 0; i < paths.size(); ++i) files.stat_file(paths[i], new recording_stat_callback(&records[i]), 1);
        ASSERT_TRUE(main.run_until([&] { return all_delivered(records); }));
    }
    main.drain();
    expect_delivered_once(records);
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        file_info expected;
        bool const ok = stat_file(paths[i].c_str(), &expected);
        EXPECT_EQ(records[i].ok, ok);
        EXPECT_EQ(records[i].info_path, paths[i]);
        // These fields are compared for the missing path as well, so a failed stat has to leave
        // the same values on both sides.
        EXPECT_EQ(records[i].info.size, expected.size);
        EXPECT_EQ(records[i].info.write_time, expected.write_time);
        EXPECT_EQ(records[i].info.inode, expected.inode);
        EXPECT_EQ(records[i].info.flags, expected.flags);
    }
    EXPECT_EQ(records[0].info.size, 5);
    EXPECT_EQ(records[1].info.flags, file_info::directory);
}

// Scans, compared with the synchronous scans by name, size and flags.

using entry_list = std::vector<std::tuple<std::string, int64_t, uint32_t>>;

// Reduces entries to tuples that own their text and can be compared with ==. The order is kept, so
// two lists are equal only if their entries also come in the same order. Times and inodes are left
// out.
entry_list entries_of(std::vector<file_info> const& entries) {
    entry_list out;
    for (file_info const& entry : entries) out.emplace_back(entry.path.str(), entry.size, entry.flags);
    return out;
}

struct scan_record : delivery {
    entry_list worker_entries;
    entry_list requester_entries;
    std::vector<std::string> asked_to_enter;
};

class recording_single_scan_callback final : public scan_single_dir_callback {
public:
    explicit recording_single_scan_callback(scan_record* record) : record(record) {}
    ~recording_single_scan_callback() override { record->deleted = true; }
    void on_worker(substring, std::vector<file_info>* entries) override {
        record->on_worker();
        record->worker_entries = entries_of(*entries);
    }
    void on_requester(substring, std::vector<file_info>* entries) override {
        record->on_requester();
        record->requester_entries = entries_of(*entries);
    }

private:
    scan_record* record;
};

// Enters every folder but those named "skipped".
class recording_scan_callback final : public scan_dir_callback {
public:
    explicit recording_scan_callback(scan_record* record) : record(record) {}
    ~recording_scan_callback() override { record->deleted = true; }
    bool enter_dir(file_info const* dir) override {
        // Noted before the answer is given, so refused folders appear in the list too. The test
        // uses this to prove that the filter was consulted.
        record->asked_to_enter.push_back(dir->path.str());
        // The slash ties the match to a whole folder name: "sub/skipped" is refused, whereas
        // "sub/unskipped" would be entered.
        return !dir->path.ends_with("/skipped");
    }
    void on_worker(substring, std::vector<file_info>* entries) override {
        record->on_worker();
        record->worker_entries = entries_of(*entries);
    }
    void on_requester(substring, std::vector<file_info>* entries) override {
        record->on_requester();
        record->requester_entries = entries_of(*entries);
    }

private:
    scan_record* record;
};

// The same rule as recording_scan_callback::enter_dir, in the form the synchronous scan_dir takes.
// Change both together, or the comparison of the two scans no longer means anything.
bool enter_unless_skipped(file_info const* dir, void*) { return !dir->path.ends_with("/skipped"); }

// The three records stand for one listing of a single folder, one recursive scan with a pattern
// and one scan that does not recurse. Each is then repeated with its synchronous counterpart on
// the unchanged tree.
TEST_F(default_file_system_threads, scans_match_the_synchronous_scans) {
    std::filesystem::create_directories(file("sub/skipped"));
    std::filesystem::create_directories(file("sub/deeper"));
    write_bytes(file("a.txt"), "a");
    write_bytes(file("b.cc"), "bb");
    write_bytes(file("sub/c.txt"), "ccc");
    write_bytes(file("sub/skipped/d.txt"), "dddd");
    write_bytes(file("sub/deeper/e.txt"), "eeeee");
    std::string const root = dir->path();
    std::vector<scan_record> records(3);
    {
        default_file_system files(&main.queue, 2);
        files.scan_single_dir(root, new recording_single_scan_callback(&records[0]), 2);
        files.scan_dir(root, "*.txt", true, new recording_scan_callback(&records[1]), 2);
        files.scan_dir(root, "", false, new recording_scan_callback(&records[2]), 2);
        ASSERT_TRUE(main.run_until([&] { return all_delivered(records); }));
    }
    main.drain();
    expect_delivered_once(records);

    memory_arena arena;
    std::vector<file_info> single, recursive, flat;
    scan_single_dir(root, &single, &arena);
    scan_dir(root, "*.txt", true, enter_unless_skipped, nullptr, &recursive, &arena);
    scan_dir(root, "", false, enter_unless_skipped, nullptr, &flat, &arena);
    EXPECT_EQ(records[0].worker_entries, entries_of(single));
    EXPECT_EQ(records[1].worker_entries, entries_of(recursive));
    EXPECT_EQ(records[2].worker_entries, entries_of(flat));
    for (auto const& record : records) EXPECT_EQ(record.requester_entries, record.worker_entries);
    // The filter saw the skipped folder and kept its file out.
    EXPECT_NE(std::find(records[1].asked_to_enter.begin(), records[1].asked_to_enter.end(), root + "/sub/skipped"),
              records[1].asked_to_enter.end());
    EXPECT_EQ(records[1].worker_entries.size(), 3u);
    // Only what lies directly in the root: a.txt, b.cc and the folder sub.
    EXPECT_EQ(single.size(), 3u);
}

// Several folders in one request: each listed as scan_single_dir lists it,
// its hooks asked about its own folder, and every result handed over only
// once all of them are listed, in the order given.
struct folder_record : scan_record {
    std::vector<std::string> asked_about;  // the folders the hooks named
    file_info self;
    // Starts at -1, so a record that was never delivered cannot pass for one delivered with no
    // folder listed.
    int listed_before_delivery = -1;  // worker calls of all records when this one was delivered
};

class recording_folder_callback final : public scan_single_dir_callback {
public:
    // Gets the whole vector besides its own index, because a delivery also has to look at how far
    // the other folders are. `delivered` is shared by all callbacks of the request and collects
    // their order.
    recording_folder_callback(std::vector<folder_record>* records, size_t index, std::vector<size_t>* delivered)
        : records(records), record(&(*records)[index]), index(index), delivered(delivered) {}
    ~recording_folder_callback() override { record->deleted = true; }
    bool wants_entry(substring dir, substring name, bool) override {
        record->asked_about.push_back(dir.str());
        // Returning false keeps the entry out of the result. The folder was logged first, so the
        // test can check that the hook was asked about its own folder only.
        return name != "left_out";
    }
    bool skips_folder_stats(substring dir) override {
        record->asked_about.push_back(dir.str());
        return false;
    }
    void listed_folder_status(file_info const& self) override { record->self = self; }
    void on_worker(substring, std::vector<file_info>* entries) override {
        record->on_worker();
        record->worker_entries = entries_of(*entries);
    }
    void on_requester(substring, std::vector<file_info>* entries) override {
        record->on_requester();
        record->requester_entries = entries_of(*entries);
        int listed = 0;
        // Sums the worker calls of all folders at the moment of this delivery. With three folders,
        // the first delivery must already find 3; a smaller sum means a result was handed over too
        // early.
        for (folder_record const& r : *records) listed += r.worker_calls;
        record->listed_before_delivery = listed;
        delivered->push_back(index);
    }

private:
    std::vector<folder_record>* const records;
    folder_record* const record;
    size_t const index;
    std::vector<size_t>* const delivered;
};

TEST_F(default_file_system_threads, folders_listed_in_one_request_come_back_together_and_in_order) {
    std::filesystem::create_directories(file("a/sub"));
    write_bytes(file("a/one"), "1");
    write_bytes(file("a/left_out"), "no");
    write_bytes(file("b/two"), "22");
    // Neither sorted nor all present: by name the order would be a, b, missing, or indices 2, 0,
    // 1. Getting 0, 1, 2 back therefore shows that the request's order was kept, with the missing
    // folder in its place.
    std::vector<std::string> const folders = {file("b"), file("missing"), file("a")};
    std::vector<folder_record> records(folders.size());
    std::vector<size_t> delivered;
    {
        default_file_system files(&main.queue, 2);
        std::vector<std::pair<std::string, scan_single_dir_callback*>> request;
        for (size_t i = 0; i < folders.size(); ++i) {
            request.emplace_back(folders[i], new recording_folder_callback(&records, i, &delivered));
        }
        // The vector is moved in along with the raw callback pointers. The test does not delete
        // them; it checks through `deleted` that they went with the request.
        files.scan_single_dirs(std::move(request), 2);
        ASSERT_TRUE(main.run_until([&] { return all_delivered(records); }));
    }
    main.drain();
    expect_delivered_once(records);
    EXPECT_EQ(delivered, (std::vector<size_t>{0, 1, 2}));
    for (size_t i = 0; i < folders.size(); ++i) {
        SCOPED_TRACE(folders[i]);
        folder_record const& record = records[i];
        EXPECT_EQ(record.listed_before_delivery, static_cast<int>(folders.size()));
        memory_arena arena;
        std::vector<file_info> alone;
        single_dir_scan how;
        // Repeats the rule of recording_folder_callback::wants_entry, so that both listings leave
        // out the same file.
        how.wanted = [](substring name, bool, void*) { return name != "left_out"; };
        scan_single_dir(folders[i], &alone, &arena, how);
        EXPECT_EQ(record.worker_entries, entries_of(alone));
        EXPECT_EQ(record.requester_entries, record.worker_entries);
        for (std::string const& asked : record.asked_about) EXPECT_EQ(asked, folders[i]);
        // The keyword is needed because `stat` also names the function called on the next line.
        struct stat st;
        if (stat(folders[i].c_str(), &st) == 0) {
            EXPECT_EQ(record.self.inode, st.st_ino);
            EXPECT_EQ(record.self.device, st.st_dev);
        } else {
            // A folder that does not exist has no status to report, so the inode must be 0.
            EXPECT_EQ(record.self.inode, 0u);
        }
    }
    // The folder "a" holds three entries, of which "left_out" is filtered away.
    EXPECT_EQ(records[2].worker_entries.size(), 2u);  // one, sub
    EXPECT_TRUE(records[1].worker_entries.empty());
}

// resolve_path

struct resolve_record : delivery {
    bool ok = false;
    std::string resolved;
    std::string requester_resolved;
};

class recording_resolve_callback final : public resolve_path_callback {
public:
    explicit recording_resolve_callback(resolve_record* record) : record(record) {}
    ~recording_resolve_callback() override { record->deleted = true; }
    // Keeps the text even when `ok` is false, since a failed resolve still delivers a path that
    // the test compares.
    void on_worker(substring, bool ok, substring resolved) override {
        record->on_worker();
        record->ok = ok;
        record->resolved = resolved.str();
    }
    void on_requester(substring, bool, substring resolved) override {
        record->on_requester();
        record->requester_resolved = resolved.str();
    }

private:
    resolve_record* record;
};

TEST_F(default_file_system_threads, resolve_path_matches_the_synchronous_resolve) {
    std::filesystem::create_directory(file("real"));
    std::filesystem::create_directory_symlink(file("real"), file("link"));
    std::vector<std::string> const paths = {file("link"), file("real/../link/."), file("missing/x")};
    std::vector<resolve_record> records(paths.size());
    {
        default_file_system files(&main.queue, 1);
        for (size_t i = 0; i < paths.size(); ++i)
            files.resolve_path(paths[i], new recording_resolve_callback(&records[i]), 7);
        ASSERT_TRUE(main.run_until([&] { return all_delivered(records); }));
    }
    main.drain();
    expect_delivered_once(records);
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        std::string expected;
        EXPECT_EQ(records[i].ok, resolve_path(paths[i].c_str(), &expected));
        // Not limited to successes: on failure both forms must produce the same text, which for
        // "missing/x" is the path as given.
        EXPECT_EQ(records[i].resolved, expected);
        EXPECT_EQ(records[i].requester_resolved, expected);
    }
    EXPECT_EQ(records[0].resolved, file("real"));
    EXPECT_FALSE(records[2].ok);
    EXPECT_EQ(records[2].resolved, paths[2]);
}

// stream_file

struct piece {
    // Holds nullopt for a null data pointer, so a piece without data differs from one with an
    // empty string.
    std::optional<std::string> data;
    uint64_t position;
    // The size of the whole file, even if the request covers only part of it.
    uint64_t file_size;
    bool operator==(piece const&) const = default;
};

// Not built on `delivery`, which expects each half to run once. Here both halves run once per
// piece, so the pieces are collected in lists and their order is checked as well.
struct stream_record {
    std::vector<piece> worker_pieces;
    std::vector<piece> requester_pieces;
    std::vector<std::string> worker_threads;
    bool deleted = false;
};

class recording_stream_callback final : public stream_file_callback {
public:
    explicit recording_stream_callback(stream_record* record) : record(record) {}
    ~recording_stream_callback() override { record->deleted = true; }
    void on_worker(substring, char const* data, size_t size, uint64_t position, uint64_t file_size) override {
        record->worker_threads.push_back(current_thread_name());
        record->worker_pieces.push_back(make_piece(data, size, position, file_size));
    }
    void on_requester(substring, char const* data, size_t size, uint64_t position, uint64_t file_size) override {
        record->requester_pieces.push_back(make_piece(data, size, position, file_size));
    }

private:
    // Shared by both halves, so that their pieces are built alike and differ only if the arguments
    // did.
    static piece make_piece(char const* data, size_t size, uint64_t position, uint64_t file_size) {
        if (!data) {
            EXPECT_EQ(size, 0u);
        }
        return {data ? std::optional<std::string>(std::string(data, size)) : std::nullopt, position, file_size};
    }
    stream_record* record;
};

TEST_F(default_file_system_threads, stream_file_delivers_pieces_with_offset_positions) {
    write_bytes(file("ten"), "0123456789");
    write_bytes(file("empty"), "");
    struct stream_case {
        std::string path;
        // `base` is added to the reported positions and does not move the start of the read. A
        // length of 0 reads the whole file, and a chunk size of 0 delivers it in one piece.
        uint64_t base, length, chunk_size;
        std::vector<piece> expected;
    };
    // With base 100 and chunks of 4, the ten bytes arrive at 100, 104 and 108, the last piece
    // holding two. A length of 6 gives 4 + 2 bytes, and one of 50 ends with the file. Files
    // without data still produce one piece: an empty one reports the base as its position, a
    // missing one reports 0.
    std::vector<stream_case> const cases = {
        {file("ten"), 100, 0, 4, {{"0123", 100, 10}, {"4567", 104, 10}, {"89", 108, 10}}},
        {file("ten"), 0, 6, 4, {{"0123", 0, 10}, {"45", 4, 10}}},
        {file("ten"), 0, 50, 10, {{"0123456789", 0, 10}}},
        {file("ten"), 7, 0, 0, {{"0123456789", 7, 10}}},
        {file("empty"), 5, 0, 4, {{std::nullopt, 5, 0}}},
        {file("missing"), 5, 0, 4, {{std::nullopt, 0, 0}}},
    };
    std::vector<stream_record> records(cases.size());
    {
        default_file_system files(&main.queue, 2);
        for (size_t i = 0; i < cases.size(); ++i)
            files.stream_file(cases[i].path, cases[i].base, cases[i].length, cases[i].chunk_size,
                              new recording_stream_callback(&records[i]), 0);
        // Waits for the expected number of pieces per case. Surplus pieces do not end up
        // unnoticed, since the drain below runs them and the lists then differ.
        ASSERT_TRUE(main.run_until([&] {
            for (size_t i = 0; i < cases.size(); ++i)
                if (records[i].requester_pieces.size() < cases[i].expected.size()) return false;
            return true;
        }));
    }
    main.drain();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].worker_pieces, cases[i].expected);
        EXPECT_EQ(records[i].requester_pieces, cases[i].expected);
        for (auto const& name : records[i].worker_threads) EXPECT_EQ(name, "io_worker");
        EXPECT_TRUE(records[i].deleted);
    }
}

// Scheduling

// Records its name when run; the gate variant first waits to be opened.
class named_request final : public pure_io_request {
public:
    // Without a gate the request only records its name. The gate is not owned and must outlive the
    // request.
    named_request(std::string name, std::vector<std::string>* order, semaphore* gate = nullptr)
        : name(std::move(name)), order(order), gate(gate) {}
    void execute() override {
        // Blocks the worker that runs this request until the test signals.
        if (gate) gate->wait();
        order->push_back(name);
    }

private:
    std::string name;
    std::vector<std::string>* order;  // written by the single worker only
    semaphore* gate;
};

TEST(io_scheduler_threads, lower_priorities_run_first_and_each_list_in_order) {
    work_queue results;
    std::vector<std::string> order;
    semaphore gate;
    {
        // A single worker makes the order of execution a plain sequence and lets `order` go
        // without a lock.
        io_scheduler scheduler(&results, 1);
        // Keeps the only worker busy while the rest are pushed, so that they are chosen by
        // priority and not by the moment they arrived.
        scheduler.push_request(new named_request("gate", &order, &gate), 0);
        scheduler.push_request(new named_request("3a", &order), 3);
        scheduler.push_request(new named_request("7a", &order), 7);
        scheduler.push_request(new named_request("3b", &order), 3);
        scheduler.push_request(new named_request("0a", &order), 0);
        scheduler.push_request(new named_request("3c", &order), 3);
        scheduler.push_request(new named_request("0b", &order), 0);
        scheduler.push_request(new named_request("1a", &order), 1);
        gate.signal();
        semaphore done;
        // A local class cannot use the variables of the function around it, so the semaphore is
        // passed in as a pointer.
        struct signal_request final : pure_io_request {
            explicit signal_request(semaphore* done) : done(done) {}
            void execute() override { done->signal(); }
            semaphore* done;
        };
        // Has the same priority as "7a" and is pushed after it, so it runs last. When `done` is
        // signalled, every named request has been recorded.
        scheduler.push_request(new signal_request(&done), 7);
        done.wait();
    }
    // The gate may have been taken before or after the other pushes; either
    // way, it runs first and the rest follow by priority.
    std::vector<std::string> const expected = {"gate", "0a", "0b", "1a", "3a", "3b", "3c", "7a"};
    EXPECT_EQ(order, expected);
}

TEST(io_scheduler_threads, workers_are_named_and_only_ever_added) {
    work_queue results;
    // Counts are taken relative to this number, in case other threads of that name exist already.
    int const before = threads_named("io_worker");
    {
        default_file_system files(&results, 2);
        EXPECT_EQ(settled_threads_named("io_worker", before + 2), before + 2);
        // Compared with an absolute count, unlike the workers: one compute thread serves the whole
        // file system, and no other may exist in the process at this point.
        EXPECT_EQ(settled_threads_named("io_compute", 1), 1);
        // Asking for fewer workers than are running ends none of them, so the count stays at 2.
        files.scheduler()->start_workers(&results, 1);
        EXPECT_EQ(files.scheduler()->worker_count(), 2);
        // The argument is a total and not an addition: 2 running workers and a request for 5 give
        // 5, not 7.
        files.scheduler()->start_workers(&results, 5);
        EXPECT_EQ(settled_threads_named("io_worker", before + 5), before + 5);
        EXPECT_EQ(files.scheduler()->worker_count(), 5);
    }
    // Counted at once and without settling, so the threads have to be gone when the destructor
    // returns.
    EXPECT_EQ(threads_named("io_worker"), before);
    EXPECT_EQ(threads_named("io_compute"), 0);
}

TEST_F(default_file_system_threads, queued_requests_are_dropped_unrun_at_shutdown) {
    write_bytes(file("text"), "x");
    std::vector<read_record> records(3);
    {
        // No workers are started, so nothing can take the three requests off their list before
        // shutdown.
        default_file_system files(&main.queue, 0);
        for (auto& record : records) files.read_file(file("text"), new recording_read_callback(&record), 100, 0);
    }
    // Shows that dropping the requests did not post results to the requester either.
    main.drain();
    for (auto const& record : records) {
        EXPECT_EQ(record.worker_calls, 0);
        EXPECT_EQ(record.requester_calls, 0);
        EXPECT_TRUE(record.deleted);
    }
}

TEST_F(default_file_system_threads, requests_wait_for_a_worker_to_start) {
    write_bytes(file("text"), "late");
    std::vector<read_record> records(1);
    // Declared after the records and so destroyed before them, while its requests can still write
    // to them.
    default_file_system files(&main.queue, 0);
    files.read_file(file("text"), new recording_read_callback(&records[0]), 100, 4);
    // Started only after the read was queued, so the new worker must find work that was pushed
    // before it existed.
    files.scheduler()->start_workers(&main.queue, 1);
    ASSERT_TRUE(main.run_until([&] { return all_delivered(records); }));
    EXPECT_EQ(records[0].requester_data, "late");
}

TEST(io_scheduler_threads, undelivered_results_free_their_request_with_the_queue) {
    std::vector<read_record> records(1);
    {
        // Declared before the file system and therefore destroyed after it: the worker ends first,
        // and the finished but undelivered result is then freed by the queue's destructor.
        work_queue results;
        default_file_system files(&results, 1);
        files.read_file("/nonexistent/file", new recording_read_callback(&records[0]), 100, 0);
        // Polls the atomic counter, because running the queue to wait would deliver the very
        // result that has to stay undelivered.
        int64_t const give_up = time_now_milliseconds() + 20000;
        while (records[0].worker_calls == 0 && time_now_milliseconds() < give_up) sleep_in_ms(1);
        // Destroying the file system first leaves the result on the queue.
    }
    EXPECT_EQ(records[0].worker_calls, 1);
    EXPECT_EQ(records[0].requester_calls, 0);
    EXPECT_TRUE(records[0].deleted);
}

// Works on the worker, hands a step to the compute queue, and completes on
// the requester's queue once the compute step has run.
struct staged_record {
    std::string execute_thread;
    std::string compute_thread;
    int complete_thread = 0;
    int completions = 0;
    bool deleted = false;
};

// Unlike the pure requests above, this kind gets a context with the compute queue and has a second
// half, complete(), for the requester's side.
class staged_request final : public basic_io_request {
public:
    explicit staged_request(staged_record* record) : record(record) {}
    ~staged_request() override { record->deleted = true; }
    void execute(io_worker_context* context) override {
        record->execute_thread = current_thread_name();
        // Lives on the worker's stack and is captured by reference, so execute() must not return
        // before the compute step has signalled. The wait also makes sure that `compute_thread` is
        // filled in before complete() can run.
        semaphore computed;
        context->compute_queue->push([this, &computed] {
            record->compute_thread = current_thread_name();
            computed.signal();
        });
        computed.wait();
    }
    void complete() override {
        ++record->completions;
        record->complete_thread = current_thread_id();
    }

private:
    staged_record* record;
};

TEST(io_scheduler_threads, basic_request_completes_on_the_requester_queue) {
    // Declared ahead of the queue, so it outlasts a request that the queue might still hold when
    // the test ends.
    staged_record record;
    requester main;
    {
        io_scheduler scheduler(&main.queue, 1);
        scheduler.push_request(new staged_request(&record), 0);
        // `completions` needs no atomic, because complete() runs inside this call on the test
        // thread.
        ASSERT_TRUE(main.run_until([&] { return record.completions > 0; }));
    }
    main.drain();
    EXPECT_EQ(record.execute_thread, "io_worker");
    EXPECT_EQ(record.compute_thread, "io_compute");
    EXPECT_EQ(record.complete_thread, current_thread_id());
    EXPECT_EQ(record.completions, 1);
    EXPECT_TRUE(record.deleted);
}

}  // namespace
