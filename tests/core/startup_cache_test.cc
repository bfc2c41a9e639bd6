/*
 * These tests exercise the startup cache across simulated runs of the program. A run is a load,
 * some reads and a save, and the next load stands for the next start, so state can only cross
 * between runs through the cache file. Reads go through a helper that acts like a real resource
 * reader: it asks the cache first, then falls back to the file and offers the bytes to the cache.
 * The cache and the platform hooks are process-wide, so the fixture stops and resets them around
 * each test. Checks look at lookups, at the raw cache file, at its decoded data and at what the
 * platform hook received.
 */
#include "core/startup_cache.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/binary_stream.h"
#include "core/cache_file.h"
#include "core/file_info.h"
#include "core/read_file.h"
#include "core/tempfile.h"
#include "core/write_file.h"
#include "tests/core/recording_log_listener.h"
#include "tests/support/oracle.h"

namespace {

// The platform layer's double: what it writes at a save and what it was
// handed at a load.
struct platform_double {
    // May hold any bytes, zero bytes included, because the writer below passes data and size.
    std::string state_to_write;
    // Counts calls of the read hook, so a test can tell that a rejected file never reached it.
    int reads = 0;
    std::string state_read;
};
// Global because the hooks are plain functions with no context argument. SetUp assigns a fresh
// value, so nothing carries over from one test to the next.
platform_double platform;

// Writes the raw bytes with no length of its own. The cache puts a 4-byte length in front, as the
// layout test shows.
void write_platform_state(binary_output_stream& out) {
    write(out, platform.state_to_write.data(), platform.state_to_write.size());
}

// Takes everything between cur and end as the state, so the stream must be limited to the state
// alone and not run on into the entries. It does not advance cur.
void read_platform_state(binary_input_stream& in) {
    ++platform.reads;
    platform.state_read.assign(in.cur, in.end);
}

// Identity of the cache file at one moment. Comparing bytes alone would miss a rewrite with the
// same content, so the inode shows a replaced file and the write time one written in place. The
// defaults stand for a file that does not exist.
struct file_stamp {
    uint64_t inode = 0;
    int64_t write_time = -1;
    std::string bytes;
    bool operator==(file_stamp const&) const = default;
};

// Gives each test its own directory and cache path, and wraps the global cache functions in
// helpers that take names relative to that directory.
class startup_cache : public testing::Test {
protected:
    // Any cache that is still active is stopped before the double is reset and the hooks are
    // installed. Nothing here creates Cache/Default, so a first save has to create it.
    void SetUp() override {
        stop_startup_cache();
        platform = {};
        set_startup_state_hooks({write_platform_state, read_platform_state});
        dir.reset(create_tempdir());
        ASSERT_TRUE(dir);
        root = dir->path();
        cache_path = root + "/Cache/Default/Startup.cache";
    }

    // Stops the cache while the hooks are still set, then clears them so that later tests in the
    // same process do not call into this double.
    void TearDown() override {
        stop_startup_cache();
        set_startup_state_hooks({});
    }

    // One start of the program: the editor's patterns, recording.
    void load(bool read_only = false) {
        // Calling this again after a save plays the next start: entries must come back from the
        // file, since the save emptied the cache.
        load_startup_cache(cache_path.c_str(), startup_cache_excluded_patterns, startup_cache_excluded_count,
                           read_only);
    }

    std::string resource(std::string const& name) const { return root + "/" + name; }

    // The ASSERT only returns from this helper. The calling test goes on after a failure, though
    // it is marked as failed.
    void put(std::string const& name, std::string const& bytes) {
        ASSERT_TRUE(write_file(resource(name).c_str(), bytes.data(), bytes.size(), 0));
    }

    // Gives the file a modification time of its own, whole seconds apart
    // from any other, so a change is seen even on coarse clocks.
    void set_mtime(std::string const& name, long seconds) {
        // The first element is the access time and the second the modification time. Only the
        // second matters to the cache.
        timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, resource(name).c_str(), times, 0), 0);
    }

    // What a resource reader does: serve the cached bytes when they are still
    // the file's, else read the file and offer the bytes to the cache.
    std::string read_resource(std::string const& name, bool* from_cache) {
        // The size and time come from the stat made before the read. If the file changes in
        // between, the entry is recorded with the older stamp, and the next comparison with the
        // file's new size or time turns it down.
        std::string const path = resource(name);
        file_info info;
        EXPECT_TRUE(stat_file(path.c_str(), &info));
        SP<file_data> entry;
        *from_cache = startup_cache_lookup_current(path, static_cast<uint64_t>(info.size),
                                                   static_cast<uint64_t>(info.write_time), 0x40000000, &entry);
        if (*from_cache) return entry->contents;
        std::string bytes;
        EXPECT_TRUE(read_file(path.c_str(), &bytes, 0x40000000, nullptr));
        startup_cache_add(path, bytes.data(), bytes.size(), static_cast<uint64_t>(info.write_time),
                          static_cast<uint64_t>(info.size));
        return bytes;
    }

    // A miss is not free of effects: it reads the file and offers it to the cache. Several tests
    // ignore the result and call this just to record an entry.
    bool served_from_cache(std::string const& name) {
        bool from_cache = false;
        read_resource(name, &from_cache);
        return from_cache;
    }

    // Results of the reads are not checked on purpose, since a missing cache file is a valid state
    // to compare.
    file_stamp cache_file_stamp() const {
        file_stamp stamp;
        struct stat st;
        if (stat(cache_path.c_str(), &st) == 0) {
            stamp.inode = st.st_ino;
            file_info info;
            stat_file(cache_path.c_str(), &info);
            stamp.write_time = info.write_time;
        }
        read_file(cache_path.c_str(), &stamp.bytes, 0x40000000, nullptr);
        return stamp;
    }

    // Returns the decoded payload, unlike the stamp above, which holds the file's bytes as they
    // are on disk. Reading with the same two keys as the cache also checks that the container is
    // valid.
    std::string cache_data() const {
        std::string data;
        EXPECT_TRUE(read_cache_file(cache_path.c_str(), startup_cache_key1, startup_cache_key2, &data,
                                    startup_cache_read_limit));
        return data;
    }

    std::unique_ptr<tempfile> dir;
    std::string root;
    std::string cache_path;
};

// The first run misses and records both files, and the second must return the same bytes without
// reading them from disk.
TEST_F(startup_cache, a_second_start_is_served_from_the_cache) {
    put("a.corvane-settings", "{\"a\": 1}");
    put("b.corvane-keymap", std::string(5000, 'k'));
    set_mtime("a.corvane-settings", 1000000000);
    set_mtime("b.corvane-keymap", 1000000100);

    load();
    EXPECT_FALSE(served_from_cache("a.corvane-settings"));
    EXPECT_FALSE(served_from_cache("b.corvane-keymap"));
    save_startup_cache();
    ASSERT_FALSE(cache_file_stamp().bytes.empty());

    load();
    bool from_cache = false;
    EXPECT_EQ(read_resource("a.corvane-settings", &from_cache), "{\"a\": 1}");
    EXPECT_TRUE(from_cache);
    EXPECT_EQ(read_resource("b.corvane-keymap", &from_cache), std::string(5000, 'k'));
    EXPECT_TRUE(from_cache);
    EXPECT_TRUE(served_from_cache("a.corvane-settings"));

    SP<file_data> entry;
    ASSERT_TRUE(startup_cache_lookup(resource("a.corvane-settings"), &entry));
    // The file was read twice through the helper in this run. The plain lookup just above does not
    // count as a hit, or this would be 3.
    EXPECT_EQ(entry->hits.load(), 2u);
    // Zero marks an entry that came from the cache file. One added during the current run has 1,
    // as the next test checks.
    EXPECT_EQ(entry->recorded, 0);
    EXPECT_EQ(entry->size, 8u);
    // The time is kept as seconds times 10000000 plus a fixed offset: 1000000000 seconds become
    // 126444736000000000.
    EXPECT_EQ(entry->mtime, 1000000000ull * 10000000 + 116444736000000000ull);
    ASSERT_TRUE(startup_cache_lookup(resource("b.corvane-keymap"), &entry));
    EXPECT_EQ(entry->hits.load(), 1u);
}

// Size and modification time are each enough to reject an entry. The two files change just one of
// them each, so a check that skipped either would serve old bytes here.
TEST_F(startup_cache, a_changed_file_is_not_served_and_is_recorded_again) {
    put("size.corvane-settings", "one");
    put("time.corvane-settings", "same");
    set_mtime("size.corvane-settings", 1500000000);
    set_mtime("time.corvane-settings", 1500000000);
    load();
    served_from_cache("size.corvane-settings");
    served_from_cache("time.corvane-settings");
    save_startup_cache();

    // Same modification time, other size; same size, other modification time.
    put("size.corvane-settings", "three");
    set_mtime("size.corvane-settings", 1500000000);
    put("time.corvane-settings", "SAME");
    set_mtime("time.corvane-settings", 1500000001);

    load();
    // Starts as true so that the expectation below proves the helper really reported a miss.
    bool from_cache = true;
    EXPECT_EQ(read_resource("size.corvane-settings", &from_cache), "three");
    EXPECT_FALSE(from_cache);
    EXPECT_EQ(read_resource("time.corvane-settings", &from_cache), "SAME");
    EXPECT_FALSE(from_cache);
    SP<file_data> entry;
    ASSERT_TRUE(startup_cache_lookup(resource("size.corvane-settings"), &entry));
    // The fresh read replaced the entry that was loaded from the file, so it now counts as
    // recorded in this run.
    EXPECT_EQ(entry->recorded, 1);
    EXPECT_EQ(entry->contents, "three");
    save_startup_cache();

    // A third run shows that the replaced entries, with their new stamps, reached the file.
    load();
    EXPECT_EQ(read_resource("size.corvane-settings", &from_cache), "three");
    EXPECT_TRUE(from_cache);
    EXPECT_EQ(read_resource("time.corvane-settings", &from_cache), "SAME");
    EXPECT_TRUE(from_cache);
}

TEST_F(startup_cache, cached_bytes_larger_than_the_read_limit_are_not_served) {
    put("big.corvane-theme", std::string(100, 't'));
    load();
    served_from_cache("big.corvane-theme");
    file_info info;
    ASSERT_TRUE(stat_file(resource("big.corvane-theme").c_str(), &info));
    SP<file_data> entry;
    // The limit is inclusive: 100 cached bytes are refused at a limit of 99 and served at 100,
    // although size and time match in both calls.
    EXPECT_FALSE(startup_cache_lookup_current(resource("big.corvane-theme"), 100, info.write_time, 99, &entry));
    EXPECT_TRUE(startup_cache_lookup_current(resource("big.corvane-theme"), 100, info.write_time, 100, &entry));
}

// A save is skipped when each loaded entry was used and none was added. This spares a write on an
// ordinary start.
TEST_F(startup_cache, a_run_that_used_everything_and_read_nothing_new_leaves_the_file_alone) {
    put("a.corvane-settings", "a");
    put("b.corvane-settings", "b");
    load();
    served_from_cache("a.corvane-settings");
    served_from_cache("b.corvane-settings");
    save_startup_cache();
    file_stamp const written = cache_file_stamp();
    ASSERT_FALSE(written.bytes.empty());

    load();
    EXPECT_TRUE(served_from_cache("a.corvane-settings"));
    EXPECT_TRUE(served_from_cache("b.corvane-settings"));
    // A change in the platform state alone is not a reason to rewrite the file, so the new state
    // must not appear in it.
    platform.state_to_write = "changed platform state";
    save_startup_cache();
    EXPECT_EQ(cache_file_stamp(), written);
}

// The two reasons for a rewrite are tried one after the other: first an entry that went unused,
// then a file that was not cached before.
TEST_F(startup_cache, an_unused_entry_disappears_and_a_new_read_rewrites_the_file) {
    put("used.corvane-settings", "u");
    put("unused.corvane-settings", "x");
    put("new.corvane-settings", "n");
    load();
    served_from_cache("used.corvane-settings");
    served_from_cache("unused.corvane-settings");
    save_startup_cache();

    load();
    // Only one of the two loaded entries is used, so the save has to write the file again without
    // the other.
    EXPECT_TRUE(served_from_cache("used.corvane-settings"));
    save_startup_cache();
    load();
    SP<file_data> entry;
    EXPECT_TRUE(startup_cache_lookup(resource("used.corvane-settings"), &entry));
    EXPECT_FALSE(startup_cache_lookup(resource("unused.corvane-settings"), &entry));

    // The old entry must be used in this run too, or the save below would drop it while adding the
    // new one.
    EXPECT_TRUE(served_from_cache("used.corvane-settings"));
    EXPECT_FALSE(served_from_cache("new.corvane-settings"));
    save_startup_cache();
    load();
    EXPECT_TRUE(served_from_cache("used.corvane-settings"));
    EXPECT_TRUE(served_from_cache("new.corvane-settings"));
}

TEST_F(startup_cache, excluded_patterns_are_never_recorded) {
    load();
    struct path_case {
        char const* path;
        bool wanted;
    };
    // The wanted cases include near misses. The rcache form of tmPreferences is kept although its
    // cache form is not, a further suffix after corvane-syntax defeats the match, and so does a
    // missing dot before it.
    path_case const cases[] = {
        {"Packages/Python/Python.corvane-syntax", false},
        {"Packages/Python/Python.corvane-syntax.cache", false},
        {"Packages/Python/Python.corvane-syntax.rcache", false},
        {"Packages/Old/Old.tmLanguage", false},
        {"Packages/Old/Old.tmLanguage.cache", false},
        {"Packages/Old/Old.tmLanguage.rcache", false},
        {"Packages/Old/Old.hidden-tmLanguage", false},
        {"Packages/Old/Old.hidden-tmLanguage.cache", false},
        {"Packages/Old/Old.hidden-tmLanguage.rcache", false},
        {"Packages/Old/Comments.tmPreferences", false},
        {"Packages/Old/Comments.tmPreferences.cache", false},
        {"Local/Session.corvane_session", false},
        {"Packages/Default/Preferences.corvane-settings", true},
        {"Packages/Default/Default.corvane-keymap", true},
        {"Packages/Old/Comments.tmPreferences.rcache", true},
        {"Packages/Python/Python.corvane-syntax.old", true},
        {"Packages/Python/corvane-syntax", true},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(startup_cache_wants(c.path), c.wanted) << c.path;
        // Calls add even for unwanted paths, since add itself must refuse them and not rely on
        // callers asking first. The paths need not exist on disk because bytes, time and size are
        // all passed in.
        startup_cache_add(c.path, "bytes", 5, 1, 5);
        SP<file_data> entry;
        EXPECT_EQ(startup_cache_lookup(c.path, &entry), c.wanted) << c.path;
    }
}

// A load replaces the pattern list rather than extending it, so a corvane-syntax path that the
// default list excludes is wanted here.
TEST_F(startup_cache, patterns_given_at_load_are_the_ones_honoured) {
    char const* const patterns[] = {"*.log", "secret*"};
    load_startup_cache(cache_path.c_str(), patterns, 2, false);
    EXPECT_FALSE(startup_cache_wants("build.log"));
    EXPECT_FALSE(startup_cache_wants("secret.txt"));
    EXPECT_TRUE(startup_cache_wants("Packages/X.corvane-syntax"));
    // A null list with a count of zero excludes nothing, and the patterns of the load before are
    // gone.
    load_startup_cache(cache_path.c_str(), nullptr, 0, false);
    EXPECT_TRUE(startup_cache_wants("build.log"));
}

// The read-only run leaves one entry unused and reads one new file. Either would make a normal run
// rewrite the cache, so the unchanged stamp is down to the read-only flag.
TEST_F(startup_cache, a_read_only_process_uses_the_cache_but_never_adds_or_writes) {
    put("a.corvane-settings", "a");
    put("b.corvane-settings", "b");
    load();
    served_from_cache("a.corvane-settings");
    served_from_cache("b.corvane-settings");
    save_startup_cache();
    file_stamp const written = cache_file_stamp();

    put("c.corvane-settings", "c");
    load(true);
    EXPECT_TRUE(served_from_cache("a.corvane-settings"));
    EXPECT_FALSE(startup_cache_wants(resource("c.corvane-settings")));
    EXPECT_FALSE(served_from_cache("c.corvane-settings"));
    SP<file_data> entry;
    EXPECT_FALSE(startup_cache_lookup(resource("c.corvane-settings"), &entry));
    save_startup_cache();
    EXPECT_EQ(cache_file_stamp(), written);
}

// Saving ends the cache's active period just as stopping does: lookups fail, nothing is wanted and
// adds are dropped until the next load.
TEST_F(startup_cache, after_saving_or_stopping_nothing_is_found_or_added) {
    put("a.corvane-settings", "a");
    load();
    served_from_cache("a.corvane-settings");
    // Holds its own reference to the entry across the save, which lets go of the cache's
    // reference.
    SP<file_data> kept;
    ASSERT_TRUE(startup_cache_lookup(resource("a.corvane-settings"), &kept));
    save_startup_cache();
    SP<file_data> entry;
    EXPECT_FALSE(startup_cache_lookup(resource("a.corvane-settings"), &entry));
    EXPECT_FALSE(startup_cache_wants("x.corvane-settings"));
    startup_cache_add("x.corvane-settings", "x", 1, 1, 1);
    EXPECT_FALSE(startup_cache_lookup("x.corvane-settings", &entry));
    // An entry handed out earlier outlives the cache's reference.
    EXPECT_EQ(kept->contents, "a");

    load();
    EXPECT_TRUE(startup_cache_lookup(resource("a.corvane-settings"), &entry));
    // Stops without saving, so what the load brought in is discarded and the file from the first
    // save stays.
    stop_startup_cache();
    EXPECT_FALSE(startup_cache_lookup(resource("a.corvane-settings"), &entry));
    // A save after the stop has nothing to write.
    file_stamp const before = cache_file_stamp();
    save_startup_cache();
    EXPECT_EQ(cache_file_stamp(), before);
}

TEST_F(startup_cache, the_platform_state_travels_through_the_file) {
    put("a.corvane-settings", "a");
    load();
    EXPECT_EQ(platform.reads, 0) << "no valid file yet";
    served_from_cache("a.corvane-settings");
    // The explicit length of 8 keeps the zero byte inside the string: one byte, five letters, the
    // zero and 0xff. Without it the string would end after the letters.
    platform.state_to_write = std::string("\x01theme\x00\xff", 8);
    save_startup_cache();

    // Cleared so that the state seen after the load can only have come from the file.
    platform.state_to_write.clear();
    load();
    EXPECT_EQ(platform.reads, 1);
    EXPECT_EQ(platform.state_read, std::string("\x01theme\x00\xff", 8));
}

// The stored data, read by an independent parser of the documented layout.
TEST_F(startup_cache, file_layout_matches_an_independent_reader) {
    put("b.corvane-settings", "second");
    // Six bytes with a zero in the middle, which appear as 666900727374 in the expected output.
    // Contents must be stored by length, not up to a terminator.
    put("a.corvane-settings", std::string("fi\0rst", 6));
    set_mtime("a.corvane-settings", 1600000000);
    set_mtime("b.corvane-settings", 1600000007);
    load();
    // Read in the order b, a, while the expected output lists a first. The order in the file
    // therefore does not follow the order of reading.
    served_from_cache("b.corvane-settings");
    served_from_cache("a.corvane-settings");
    platform.state_to_write = "PS";
    save_startup_cache();

    // Reads little-endian fields: a 4-byte length and the platform state, a 4-byte entry count,
    // then for each entry the path with its length, 8-byte time, 8-byte size and the contents with
    // their length. The last line shows that no bytes are left over.
    std::string const script =
        "import sys, struct\n"
        "d = sys.stdin.buffer.read()\n"
        "i = 0\n"
        "def take(n):\n"
        "    global i\n"
        "    v = d[i:i + n]; i += n\n"
        "    return v\n"
        "def text():\n"
        "    return take(struct.unpack('<I', take(4))[0])\n"
        "print(text().decode())\n"
        "count = struct.unpack('<I', take(4))[0]\n"
        "for _ in range(count):\n"
        "    path = text().decode()\n"
        "    mtime, size = struct.unpack('<QQ', take(16))\n"
        "    print(path.rsplit('/', 1)[1], mtime, size, text().hex())\n"
        "print('rest', len(d) - i)\n";
    std::string const expected =
        "PS\n"
        "a.corvane-settings " + std::to_string(1600000000ull * 10000000 + 116444736000000000ull) + " 6 666900727374\n"
        "b.corvane-settings " + std::to_string(1600000007ull * 10000000 + 116444736000000000ull) + " 6 7365636f6e64\n"
        "rest 0\n";
    EXPECT_EQ(test_support::run_python(script, cache_data()), expected);
}

// Each damaged file must be treated like a missing one: no entry and no platform state is taken
// from it, and the run still records and saves a good file.
TEST_F(startup_cache, damaged_cache_files_are_ignored) {
    put("a.corvane-settings", "a");
    put("b.corvane-settings", std::string(3000, 'b'));
    load();
    served_from_cache("a.corvane-settings");
    served_from_cache("b.corvane-settings");
    platform.state_to_write = "state";
    save_startup_cache();
    std::string const good = cache_file_stamp().bytes;
    std::string const data = cache_data();
    // The cases below cut and splice at fixed offsets up to 25, so the file has to be longer than
    // that.
    ASSERT_GT(good.size(), 30u);

    // Wraps altered data in a valid container, so that the outer checks pass and the parser of the
    // inner data has to reject it. Passing another key2 makes the container itself the mismatch.
    auto container = [](std::string const& inner, uint64_t key2 = startup_cache_key2) {
        std::string file;
        EXPECT_TRUE(encode_cache_file(inner.data(), inner.size(), startup_cache_key1, key2, &file));
        return file;
    };
    struct damaged_case {
        std::string name;
        std::string bytes;
    };
    // For the entry count, the state "state" takes 4 + 5 = 9 bytes, so the count sits in bytes 9
    // to 12. It is overwritten with 0x7fffffff, far more entries than the data holds, and the rest
    // is kept from byte 13.
    std::vector<damaged_case> cases = {
        {"empty file", ""},
        {"other version", container(data, 1)},
        {"data cut short", container(data.substr(0, data.size() - 1))},
        {"data with bytes behind the last entry", container(data + "z")},
        {"entry count beyond the data", container(data.substr(0, 9) + "\xff\xff\xff\x7f" + data.substr(13))},
        {"payload garbled", good.substr(0, 24) + std::string(good.size() - 24, '\x7f')},
    };
    // Cuts just before, at and just after offset 24, where the garbled case also starts, plus one
    // in the middle and one that loses only the last byte.
    for (size_t cut : {1ul, 23ul, 24ul, 25ul, good.size() / 2, good.size() - 1}) {
        cases.push_back({"file cut at " + std::to_string(cut), good.substr(0, cut)});
    }
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(write_file(cache_path.c_str(), c.bytes.data(), c.bytes.size(), 0));
        // The successful load at the end of the previous round called the read hook, so the count
        // has to start again.
        platform.reads = 0;
        load();
        EXPECT_EQ(platform.reads, 0);
        SP<file_data> entry;
        EXPECT_FALSE(startup_cache_lookup(resource("a.corvane-settings"), &entry));
        EXPECT_FALSE(startup_cache_lookup(resource("b.corvane-settings"), &entry));
        // Still recording: the run builds a fresh cache.
        EXPECT_FALSE(served_from_cache("a.corvane-settings"));
        save_startup_cache();
        load();
        EXPECT_TRUE(served_from_cache("a.corvane-settings"));
        stop_startup_cache();
    }
}

TEST_F(startup_cache, a_failed_write_is_logged) {
    // A regular file stands where a directory is needed, so the path cannot be created whatever
    // rights the test runs with.
    std::string const blocker = root + "/plain";
    ASSERT_TRUE(write_file(blocker.c_str(), "x", 1, 0));
    cache_path = blocker + "/Default/Startup.cache";
    recording_log_listener listener;
    scoped_log_listener scope(&listener);
    load();
    // Gives the save something to write; without an entry there might be no attempt and no
    // message.
    startup_cache_add("x.corvane-settings", "x", 1, 1, 1);
    save_startup_cache();
    std::vector<std::string> texts = listener.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "unable to write startup cache to " + cache_path), texts.end());
}

// The fixture again, under the name that labels its tests as threaded.
using startup_cache_threads = startup_cache;

// Each thread keeps to its own paths, so the final content is predictable while all of them share
// the one cache.
TEST_F(startup_cache_threads, readers_and_writers_on_many_threads) {
    load();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) {
                // Each path is added four times, 50 steps apart, so later adds have to replace
                // earlier ones. File 7 gets i = 7, 57, 107 and 157.
                std::string path = "thread" + std::to_string(t) + "/file" + std::to_string(i % 50);
                std::string bytes = path + "#" + std::to_string(i);
                startup_cache_add(path, bytes.data(), bytes.size(), static_cast<uint64_t>(i), bytes.size());
                SP<file_data> entry;
                // Hits are bumped by hand because a plain lookup does not count them. The field is
                // atomic.
                if (startup_cache_lookup(path, &entry)) entry->hits.fetch_add(1);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    // Only after all threads are joined, since a save ends recording and would drop adds still
    // under way.
    save_startup_cache();
    load();
    for (int t = 0; t < 4; ++t) {
        for (int f = 0; f < 50; ++f) {
            std::string path = "thread" + std::to_string(t) + "/file" + std::to_string(f);
            SP<file_data> entry;
            ASSERT_TRUE(startup_cache_lookup(path, &entry)) << path;
            // The last add for file f is the one with i = 150 + f, so file 7 must hold "#157" and
            // the time 157.
            EXPECT_EQ(entry->contents, path + "#" + std::to_string(150 + f));
            EXPECT_EQ(entry->mtime, static_cast<uint64_t>(150 + f));
        }
    }
}

}  // namespace
