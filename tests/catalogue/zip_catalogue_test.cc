// The zip catalogue over zips that the zip program and Python's zipfile
// make: lookups, the stored index and its checks, hostile and damaged
// entries, and the warm start that never opens the zip (under strace).

#include "catalogue/zip_catalogue.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/zip_catalogue_resource_volume.h"
#include "core/binary_stream.h"
#include "core/default_file_system.h"
#include "core/init_core.h"
#include "core/startup_cache.h"
#include "core/string_buffer.h"
#include "tests/catalogue/resource_test_support.h"

namespace {

using resource_test::package_tree;
using resource_test::requester;

// Runs a shell command; true when it exits with 0.
bool shell(std::string const& command) { return std::system(command.c_str()) == 0; }

// Runs Python with the script, then `args`.
bool python(std::string const& script, std::string const& args) {
    std::string const file = "/tmp/corvane_zip_test_" + std::to_string(getpid()) + ".py";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // script before Python reads it.
    std::ofstream(file) << script;
    bool const ok = shell("/usr/bin/python3 " + file + " " + args);
    unlink(file.c_str());
    return ok;
}

std::string read_all(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> names_of(zip_catalogue const& zip) {
    std::vector<std::string> names;
    for (zip_catalogue_entry const& e : zip.all_entries()) names.push_back(e.name.str());
    return names;
}

// Returns the bytes or "<failed>", so that one EXPECT_EQ covers both outcomes. The default limit
// of 1 << 20 is 1 MiB, which is what refuses the 64 MiB entry of the hostile zip.
std::string read_entry(zip_catalogue* zip, char const* path, read_file_error* error = nullptr,
                       uint64_t max_size = 1 << 20) {
    string_buffer out;
    if (!zip->read_entry(path, &out, max_size, error)) return "<failed>";
    return out.str();
}

class zip_catalogue_test : public testing::Test {
protected:
    void SetUp() override {
        init_core();
        ASSERT_TRUE(tree.ok());
    }
    // Zips the files (relative paths inside `folder`) with the zip program.
    std::string make_zip(std::string const& folder, std::string const& files, char const* name = "p.zip") {
        std::string const zip = tree.path(name);
        // Running zip inside the folder stores names relative to it. files goes to the shell
        // unquoted, so it can hold several names and options such as -D. Zipping to an existing
        // archive adds to it or replaces entries, on which the warm start test relies.
        EXPECT_TRUE(shell("cd '" + tree.path(folder) + "' && zip -q -r '" + zip + "' " + files));
        return zip;
    }
    SP<zip_catalogue> load(std::string const& zip, substring const* index = nullptr) {
        file_info stat;
        ::stat_file(zip.c_str(), &stat);
        return SP<zip_catalogue>(new zip_catalogue(zip, cs_compare_path, static_cast<uint64_t>(stat.size),
                                                   static_cast<uint64_t>(stat.write_time), index));
    }
    package_tree tree;
};

TEST_F(zip_catalogue_test, entries_group_by_directory_and_are_found_by_two_searches) {
    tree.write("src/b.txt", "bee");
    tree.write("src/A/x.json", "{\"x\": 1}");
    tree.write("src/a/y.json", "{}");
    tree.write("src/a/deep/z.txt", "zed");
    // In the order expected below the top level comes first with A/, a/ and b.txt, followed by the
    // groups of A, a and a/deep, so a/y.json stands before a/deep/z.txt. Case counts, and 'A'
    // (0x41) sorts before 'a' (0x61).
    SP<zip_catalogue> zip = load(make_zip("src", "b.txt A a"));
    // Directory entries (A/, a/, a/deep/) lie in their parents' groups.
    EXPECT_EQ(names_of(*zip), (std::vector<std::string>{"A/", "a/", "b.txt", "A/x.json", "a/deep/", "a/y.json",
                                                        "a/deep/z.txt"}));
    for (char const* path : {"b.txt", "A/x.json", "a/y.json", "a/deep/z.txt"}) {
        EXPECT_TRUE(zip->entry_exists(path)) << path;
    }
    // x.json lies in A, not in a, and b.txt has a small b, so both lookups would succeed if the
    // comparison ignored case.
    EXPECT_FALSE(zip->entry_exists("a/x.json"));
    EXPECT_FALSE(zip->entry_exists("B.txt"));
    EXPECT_EQ(read_entry(zip.get(), "A/x.json"), "{\"x\": 1}");
    EXPECT_EQ(read_entry(zip.get(), "a/deep/z.txt"), "zed");
    EXPECT_TRUE(zip->dir_exists("a"));
    EXPECT_TRUE(zip->dir_exists("a/deep"));
    EXPECT_TRUE(zip->dir_exists(""));
    EXPECT_FALSE(zip->dir_exists("b.txt"));

    file_info info;
    ASSERT_TRUE(zip->stat_entry("a/y.json", &info));
    EXPECT_EQ(info.size, 2);
    EXPECT_EQ(info.path, "a/y.json");
    std::vector<zip_catalogue_entry const*> found;
    zip->find_entries("*.json", &found);
    EXPECT_EQ(found.size(), 2u);
    found.clear();
    // The pattern has no slash and still finds a/y.json, so it is held against the last part of
    // the name, not the whole path.
    zip->find_entries("y*", &found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->name, "a/y.json");
}

TEST_F(zip_catalogue_test, a_folder_of_only_subfolders_exists_only_through_its_directory_entry) {
    tree.write("src/a/b/c.txt", "c");
    // -D leaves out directory entries, so this zip holds just a/b/c.txt: a/b has a file of its
    // own, while nothing lies directly in a. The second zip also holds a/ and a/b/.
    SP<zip_catalogue> without = load(make_zip("src", "-D a", "nodirs.zip"));
    EXPECT_FALSE(without->dir_exists("a"));
    EXPECT_TRUE(without->dir_exists("a/b"));
    SP<zip_catalogue> with = load(make_zip("src", "a", "dirs.zip"));
    EXPECT_TRUE(with->dir_exists("a"));
}

TEST_F(zip_catalogue_test, the_stored_index_rebuilds_the_same_catalogue_without_opening_the_zip) {
    tree.write("src/x/one.txt", "1");
    tree.write("src/two.txt", "22");
    std::string const path = make_zip("src", "x two.txt");
    SP<zip_catalogue> first = load(path);
    binary_output_stream out;
    first->write_index(out);
    substring const index(out.begin, out.end);
    SP<zip_catalogue> warm = load(path, &index);
    EXPECT_TRUE(warm->built_from_stored_index());
    EXPECT_FALSE(warm->open_attempted());
    ASSERT_EQ(warm->all_entries().size(), first->all_entries().size());
    for (size_t i = 0; i < first->all_entries().size(); ++i) {
        zip_catalogue_entry const& a = first->all_entries()[i];
        zip_catalogue_entry const& b = warm->all_entries()[i];
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.crc, b.crc);
        EXPECT_EQ(a.size, b.size);
        EXPECT_EQ(a.time, b.time);
        EXPECT_EQ(a.dir_offset, b.dir_offset);
        EXPECT_EQ(a.number, b.number);
    }
    // A limit below the entry's size fails before the zip is opened.
    read_file_error error = read_file_error::not_found;
    EXPECT_EQ(read_entry(warm.get(), "two.txt", &error, 1), "<failed>");
    // error began as not_found, so too_large shows that the read set it: two.txt has 2 bytes and
    // the limit is 1.
    EXPECT_EQ(error, read_file_error::too_large);
    EXPECT_FALSE(warm->open_attempted());
    // The first read opens it and finds the entry at its saved position.
    EXPECT_EQ(read_entry(warm.get(), "x/one.txt"), "1");
    EXPECT_TRUE(warm->open_attempted());
}

TEST_F(zip_catalogue_test, a_damaged_stored_index_falls_back_to_the_central_directory) {
    tree.write("src/a.txt", "a");
    tree.write("src/b.txt", "b");
    std::string const path = make_zip("src", "a.txt b.txt");
    binary_output_stream out;
    load(path)->write_index(out);
    std::string const good(out.begin, out.end);
    // Copies the good index and overwrites 4 bytes of the copy, so each case has a single damage
    // and good stays whole.
    auto with_u32 = [&good](size_t at, uint32_t value) {
        std::string bad = good;
        std::memcpy(bad.data() + at, &value, 4);
        return bad;
    };
    // A count beyond the bytes, a name running past the end, an offset past
    // the zip, a hostile name, a truncated index.
    std::string hostile = good;
    // "../aa" has as many bytes as a.txt, 5, so the layout stays intact and only the name can be
    // the reason for the refusal.
    hostile.replace(8, 5, "../aa");
    // The positions follow the index's layout: the count at 0, the first name's length at 4, its 5
    // bytes at 8, then fields of 4, 8 and 8 bytes from 13 on, and the entry's offset at 4 + 4 + 5
    // + 4 + 8 + 8 = 33. 1 << 30 lies far past the end of this small zip.
    for (std::string const& bad : {with_u32(0, 1000000), with_u32(4, 1u << 30), with_u32(4 + 4 + 5 + 4 + 8 + 8, 1u << 30),
                                   hostile, good.substr(0, good.size() - 3)}) {
        substring const index(bad);
        SP<zip_catalogue> zip = load(path, &index);
        EXPECT_FALSE(zip->built_from_stored_index());
        EXPECT_EQ(names_of(*zip), (std::vector<std::string>{"a.txt", "b.txt"}));
    }
}

TEST_F(zip_catalogue_test, filters_apply_once_and_a_filter_rejecting_everything_finds_nothing) {
    tree.write("src/a.txt", "a");
    tree.write("src/b.pyc", "b");
    std::string const path = make_zip("src", "a.txt b.pyc");
    SP<zip_catalogue> zip = load(path);
    include_exclude_filter pyc;
    pyc.exclude.push_back(parse_pattern("*.pyc"));
    zip->set_filters(pyc);
    EXPECT_EQ(names_of(*zip), (std::vector<std::string>{"a.txt"}));
    include_exclude_filter txt;
    txt.exclude.push_back(parse_pattern("*.txt"));
    // The second filter would exclude a.txt, but a filter has already been applied, so the call
    // changes nothing: a.txt stays and b.pyc does not return.
    zip->set_filters(txt);
    EXPECT_EQ(names_of(*zip), (std::vector<std::string>{"a.txt"}));

    SP<zip_catalogue> open = load(path);
    open->set_filters(include_exclude_filter());
    // An empty filter does not use up the single application: txt still takes effect after it and
    // leaves b.pyc.
    open->set_filters(txt);
    EXPECT_EQ(names_of(*open), (std::vector<std::string>{"b.pyc"}));
    include_exclude_filter all;
    all.exclude.push_back(parse_pattern("*"));
    SP<zip_catalogue> none = load(path);
    none->set_filters(all);
    EXPECT_FALSE(none->entry_exists("a.txt"));
    EXPECT_FALSE(none->dir_exists(""));
    std::vector<zip_catalogue_entry const*> found;
    none->find_entries("", &found);
    EXPECT_TRUE(found.empty());
}

// Python writes the names the zip program would refuse; the NUL is patched
// in afterwards, as zipfile cuts a name at one.
constexpr char const hostile_zip_script[] = R"(
import sys, zipfile
path = sys.argv[1]
with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('good.txt', 'fine')
    z.writestr('/abs.txt', 'abs')
    z.writestr('a/../../up.txt', 'up')
    z.writestr('nulXname.txt', 'nul')
    z.writestr('long/' + 'n' * 1500 + '.txt', 'long')
    z.writestr('bomb.bin', b'\0' * (64 << 20))
    z.writestr('liar.txt', 'x' * 1000)
    z.writestr('last.txt', 'last')
data = bytearray(open(path, 'rb').read())
data = data.replace(b'nulXname.txt', b'nul\0name.txt')
# liar.txt declares 10 bytes in its central record and local header.
import struct
at = 0
while True:
    at = data.find(b'liar.txt', at + 1)
    if at < 0:
        break
    if data[at - 46:at - 42] == b'PK\x01\x02':
        struct.pack_into('<I', data, at - 46 + 24, 10)
    elif data[at - 30:at - 26] == b'PK\x03\x04':
        struct.pack_into('<I', data, at - 30 + 22, 10)
open(path, 'wb').write(data)
)";

// The script's patches keep the lengths, so the zip's offsets stay right: nulXname.txt and its
// replacement both have 12 bytes, and the sizes are overwritten in place. liar.txt holds 1000
// bytes but declares 10, at offset 24 of its 46-byte central record and offset 22 of its 30-byte
// local header, so the two headers agree and only the data contradicts them.
TEST_F(zip_catalogue_test, hostile_names_bombs_and_liars_are_refused_entry_by_entry) {
    std::string const path = tree.path("hostile.zip");
    ASSERT_TRUE(python(hostile_zip_script, path));
    SP<zip_catalogue> zip = load(path);
    std::string const long_name = "long/" + std::string(1500, 'n') + ".txt";
    // The absolute name, the one with .. parts and the one with a NUL are dropped on loading. The
    // long name of 1509 characters is kept, and comes last since it lies in a subfolder.
    EXPECT_EQ(names_of(*zip), (std::vector<std::string>{"bomb.bin", "good.txt", "last.txt", "liar.txt", long_name}));
    EXPECT_EQ(read_entry(zip.get(), "good.txt"), "fine");
    EXPECT_EQ(read_entry(zip.get(), long_name.c_str()), "long");
    read_file_error error = read_file_error::not_found;
    // The bomb declares its 64 MiB and is refused at the caller's limit.
    EXPECT_EQ(read_entry(zip.get(), "bomb.bin", &error), "<failed>");
    EXPECT_EQ(error, read_file_error::too_large);
    EXPECT_EQ(read_entry(zip.get(), "liar.txt", &error), "<failed>");
    // error still holds too_large from the bomb, so io_error must come from this read. The
    // declared 10 bytes pass the limit, so the refusal has to come from the data.
    EXPECT_EQ(error, read_file_error::io_error);
    EXPECT_EQ(read_entry(zip.get(), "last.txt"), "last");
    EXPECT_EQ(read_entry(zip.get(), "../up.txt", &error), "<failed>");
    EXPECT_EQ(error, read_file_error::not_found);
}

TEST_F(zip_catalogue_test, a_broken_central_directory_keeps_the_entries_before_the_break) {
    tree.write("src/1.txt", "one");
    tree.write("src/2.txt", "two");
    tree.write("src/3.txt", "three");
    std::string const path = make_zip("src", "1.txt 2.txt 3.txt");
    std::string bytes = read_all(path);
    // Each search starts one byte past the previous hit, so this is the start of the third central
    // record. Local headers begin with PK\x03\x04 and do not match.
    size_t const third = bytes.find("PK\x01\x02", bytes.find("PK\x01\x02", bytes.find("PK\x01\x02") + 1) + 1);
    ASSERT_NE(third, std::string::npos);
    bytes[third + 2] = 'X';
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    SP<zip_catalogue> zip = load(path);
    EXPECT_EQ(names_of(*zip), (std::vector<std::string>{"1.txt", "2.txt"}));
    EXPECT_EQ(read_entry(zip.get(), "2.txt"), "two");
    // A zip cut short has no central directory at all: nothing, no crash.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
    // The end record that leads to the central directory stands at the end of a zip, so the first
    // half of the file does not have it.
    EXPECT_TRUE(load(path)->all_entries().empty());
}

TEST_F(zip_catalogue_test, entry_names_are_checked_for_escapes) {
    struct name_case {
        char const* name;
        bool safe;
    };
    // Two dots count only as a whole path part: a..b/c passes, while .., a/../b and a/.. are
    // refused wherever the part stands.
    for (name_case const& c : {name_case{"a/b.txt", true}, name_case{"a..b/c", true}, name_case{"/a", false},
                               name_case{"..", false}, name_case{"a/../b", false}, name_case{"a/..", false},
                               name_case{"", false}}) {
        EXPECT_EQ(zip_entry_name_is_safe(c.name), c.safe) << c.name;
    }
    char const with_nul[] = "a\0b";
    // The range names its end, as a plain C string would stop at the NUL and check just "a". The 3
    // bytes are a, NUL and b.
    EXPECT_FALSE(zip_entry_name_is_safe(substring(with_nul, with_nul + 3)));
}

// A zip volume loaded as a mount loads it, on a worker of its own.
SP<zip_catalogue_resource_volume> load_volume(std::string const& zip_path) {
    requester main;
    default_file_system file_system{&main.queue, 1};
    SP<zip_catalogue_resource_volume> volume(new zip_catalogue_resource_volume(file_system.scheduler()));
    bool done = false;
    load_zip_catalogue(volume, zip_path, cs_compare_path, {}, [&done](zip_catalogue_resource_volume*) { done = true; });
    if (!main.run_until([&] { return done; })) return nullptr;
    return volume;
}

// The warm start in a child under strace: the zip's index comes from the
// start-up cache, and the zip is never opened.
class zip_catalogue_threads : public zip_catalogue_test {};

TEST_F(zip_catalogue_threads, DISABLED_warm_start_child) {
    char const* cache = std::getenv("CORVANE_WARM_CACHE");
    char const* zip_path = std::getenv("CORVANE_WARM_ZIP");
    ASSERT_TRUE(cache && zip_path);
    load_startup_cache(cache, nullptr, 0, true);
    SP<zip_catalogue_resource_volume> const volume = load_volume(zip_path);
    ASSERT_TRUE(volume);
    EXPECT_TRUE(volume->file_exists("x/one.txt"));
    EXPECT_TRUE(volume->current()->built_from_stored_index());
    stop_startup_cache();
}

TEST_F(zip_catalogue_threads, a_warm_start_builds_the_catalogue_without_opening_the_zip) {
    tree.write("src/x/one.txt", "1");
    std::string const zip_path = make_zip("src", "x");
    std::string const cache = tree.path("Startup.cache");
    {
        // The cold start: the cache file does not exist yet, the index is built from the zip, and
        // loading the volume must itself store it under the zip's path. Saving then writes it out
        // for the child.
        load_startup_cache(cache.c_str(), nullptr, 0, false);
        SP<zip_catalogue_resource_volume> const volume = load_volume(zip_path);
        ASSERT_TRUE(volume);
        EXPECT_FALSE(volume->current()->built_from_stored_index());
        SP<file_data> stored;
        ASSERT_TRUE(startup_cache_lookup(zip_path, &stored));
        save_startup_cache();
    }
    char self[4096];
    ssize_t const n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = 0;
    // The warm start needs a process of its own, because this one has opened the zip already.
    // strace -f follows threads too, as the loading is done on a worker, and the trace is limited
    // to open and openat calls.
    std::string const trace = tree.path("trace");
    // The leak check of a sanitizer build cannot run under ptrace.
    std::string const command = "ASAN_OPTIONS=detect_leaks=0 CORVANE_WARM_CACHE='" + cache + "' CORVANE_WARM_ZIP='" + zip_path +
                                "' strace -f -qq -e trace=openat,open -o '" + trace + "' '" + self +
                                "' --gtest_also_run_disabled_tests --gtest_filter=zip_catalogue_threads.DISABLED_warm_start_child"
                                " > /dev/null 2>&1";
    ASSERT_TRUE(shell(command));
    std::string const opened = read_all(trace);
    // The cache's path in the trace proves that opens were recorded; otherwise the absence of the
    // zip's path would mean nothing.
    EXPECT_NE(opened.find(cache), std::string::npos) << "the child read the cache";
    EXPECT_EQ(opened.find(zip_path), std::string::npos) << opened;

    // A changed zip invalidates the stored index.
    tree.write("src/x/two.txt", "2");
    // zip adds x/two.txt to the archive of the same name, so the path that keys the cache stays
    // while the size changes. The index stored for the old zip must then be passed over, or
    // two.txt would not be found.
    make_zip("src", "x");
    load_startup_cache(cache.c_str(), nullptr, 0, false);
    {
        SP<zip_catalogue_resource_volume> const volume = load_volume(zip_path);
        ASSERT_TRUE(volume);
        EXPECT_FALSE(volume->current()->built_from_stored_index());
        EXPECT_TRUE(volume->file_exists("x/two.txt"));
    }
    stop_startup_cache();
}

}  // namespace
