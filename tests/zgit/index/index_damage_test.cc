// Damaged indexes: every cut and many flipped bytes of real ones load or
// fail cleanly, and what loads keeps its orders. Hand-made damage that git
// never writes fails with the load's message.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include <stdlib.h>

#include "tests/zgit/index/index_repos.h"
#include "zgit/index/big_endian.h"
#include "zgit/index/ewah_bitmap.h"

namespace {

using zgit_test::git_fixture;

// A file that cannot be opened reads as an empty string, so a test has to check what it got before
// it relies on it.
std::string read_bytes(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_bytes(std::string const& path, std::string const& bytes) {
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before a load opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Gives the bare file name, since the caller joins it to both the repository's folder and the
// scratch folder. The result is empty when the index is not split.
std::string shared_index_name(std::string const& git_dir) {
    for (auto const& e : std::filesystem::directory_iterator(git_dir))
        if (e.path().filename().string().starts_with("sharedindex.")) return e.path().filename().string();
    return "";
}

// Loads the bytes as the folder's index; the load checks its orders.
void load_damaged(std::string const& git_dir, std::string const& file, std::string const& bytes,
                  zgit::object_format format) {
    // The result of the load is dropped on purpose, as both success and refusal are fine here.
    // What can fail the test is a crash, or the order check that load_index makes on an index that
    // did load.
    write_bytes(git_dir + "/" + file, bytes);
    zgit_test::load_index(git_dir, format);
}

class damaged_index_threads : public testing::TestWithParam<zgit_test::index_form> {};

// A folder for the damaged copies: in memory when the machine has /dev/shm,
// since every load rewrites a file.
std::unique_ptr<tempfile> scratch_folder() {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char shm[] = "/dev/shm/corvane.XXXXXX";
    if (mkdtemp(shm)) return std::make_unique<posix_tempdir>(shm);
    return std::unique_ptr<tempfile>(create_tempdir());
}

// Works on copies in the scratch folder, which holds only the index and, for a split form, its
// shared index. One file is damaged at a time while the other stays whole, so both the reader of
// the index and the merge with the shared file meet bad bytes.
TEST_P(damaged_index_threads, every_cut_and_flip_loads_or_fails_cleanly) {
    zgit_test::index_form const form = GetParam();
    git_fixture f;
    zgit_test::lay_out_index_repo(f, "repo", form);
    std::unique_ptr<tempfile> const scratch = scratch_folder();
    ASSERT_TRUE(scratch);
    std::string const git_dir = scratch->path();
    zgit::object_format const format = zgit_test::format_of(form);
    std::vector<std::string> files = {"index"};
    if (form.split) files.push_back(shared_index_name(f.path("repo/.git")));
    for (std::string const& file : files) write_bytes(git_dir + "/" + file, read_bytes(f.path("repo/.git/" + file)));
    for (std::string const& file : files) {
        std::string const original = read_bytes(git_dir + "/" + file);
        // A missing or empty file would make the loops below run zero times and pass without
        // testing anything.
        ASSERT_GT(original.size(), 100u);
        // Covers each proper prefix, from the empty file to the one that lacks just the last byte.
        for (size_t cut = 0; cut < original.size(); ++cut) load_damaged(git_dir, file, original.substr(0, cut), format);
        // Each of the first 256 bytes is hit, then each eleventh: 255, 256, 267, 278. As 11 shares
        // no factor with 8, the later hits move through all positions within an eight-byte word.
        for (size_t at = 0; at < original.size(); at += (at < 256 ? 1 : 11)) {
            // The three masks change the lowest bit, the highest bit and all bits of the byte.
            for (unsigned char flip : {0x01, 0x80, 0xFF}) {
                std::string damaged = original;
                damaged[at] = static_cast<char>(damaged[at] ^ flip);
                load_damaged(git_dir, file, damaged, format);
            }
        }
        // Must come before the next file's turn, or that file would be tested beside a damaged
        // one. The load after it shows that the refusals came from the damage and not from the way
        // the folder was set up.
        write_bytes(git_dir + "/" + file, original);
        EXPECT_TRUE(zgit_test::load_index(git_dir, format).index) << "the original loads again";
    }
}

// The forms whose layouts differ most: padded and prefix-compressed entries,
// long ids, EOIE beside a split index.
std::vector<zgit_test::index_form> damaged_forms() {
    std::vector<zgit_test::index_form> forms;
    for (auto const& form : zgit_test::index_forms()) {
        std::string const name = form.name;
        // Matches on the names in index_forms(), so a form renamed there drops out of this list
        // without an error.
        if (name == "v3" || name == "v4" || name == "sha256" || name == "split_v4_eoie") forms.push_back(form);
    }
    return forms;
}

INSTANTIATE_TEST_SUITE_P(forms, damaged_index_threads, testing::ValuesIn(damaged_forms()),
                         [](testing::TestParamInfo<zgit_test::index_form> const& info) {
                             // The name becomes part of the test's name, where gtest takes only
                             // letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// Most significant byte first: 0x01020304 gives the bytes 01 02 03 04. The braces build the string
// from four characters, so zero bytes are kept and do not end it.
std::string be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
std::string be64(uint64_t v) { return be32(static_cast<uint32_t>(v >> 32)) + be32(static_cast<uint32_t>(v)); }

// A bitmap in the stored form from a plain word list: one run-length word
// before each stretch of equal all-zero or all-one words, literals after.
// Simple on purpose, so that it is easy to trust as the decoder's oracle.
std::string encode_ewah(std::vector<uint64_t> const& words) {
    // Bit 0 of a run-length word is the fill bit, the next 32 bits are the run's length and the
    // top 31 the number of literals after it. The list {ones, ones, 5, 6, 0, ones} becomes five
    // words: a run of two ones with two literals, 5, 6, a run of one zero (the value 2), and a run
    // of one ones (the value 3).
    std::vector<uint64_t> out;
    size_t i = 0;
    while (i < words.size()) {
        uint64_t run = 0;
        uint64_t const fill = words[i];
        bool const fillable = fill == 0 || fill == ~uint64_t(0);
        // The run's length has 32 bits, so a longer run has to go on in another run-length word.
        while (fillable && i < words.size() && words[i] == fill && run < 0xFFFFFFFFu) {
            ++run;
            ++i;
        }
        std::vector<uint64_t> literals;
        while (i < words.size() && words[i] != 0 && words[i] != ~uint64_t(0)) literals.push_back(words[i++]);
        out.push_back((fill == ~uint64_t(0) && run ? 1 : 0) | run << 1 | uint64_t(literals.size()) << 33);
        out.insert(out.end(), literals.begin(), literals.end());
    }
    // In front stand the length in bits and the number of stored words, four bytes each. With the
    // four closing bytes a bitmap takes 12 bytes plus 8 for each stored word, so an empty list
    // gives 12 zero bytes.
    std::string bytes = be32(static_cast<uint32_t>(words.size() * 64)) + be32(static_cast<uint32_t>(out.size()));
    for (uint64_t w : out) bytes += be64(w);
    return bytes + be32(0);
}

TEST(ewah_bitmap, decodes_what_a_plain_encoder_wrote) {
    std::vector<std::vector<uint64_t>> const cases = {
        {},
        {0, 0, 0},
        {~uint64_t(0), ~uint64_t(0), 5, 6, 0, ~uint64_t(0)},
        {1, 2, 3},
        {0x8000000000000000u, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
    };
    for (auto const& words : cases) {
        // The three bytes in front make the bitmap start at an odd offset, and the four behind it
        // show whether the decoder stops at the bitmap's own end. A return of 0 means refusal, and
        // an accepted bitmap gives the offset just after it.
        std::string const bytes = "pad" + encode_ewah(words) + "tail";
        auto const* data = reinterpret_cast<unsigned char const*>(bytes.data());
        std::vector<uint64_t> decoded;
        uint64_t const after = zgit::read_ewah_bitmap(data, 3, bytes.size() - 4, words.size(), &decoded);
        EXPECT_EQ(after, bytes.size() - 4);
        EXPECT_EQ(decoded, words);
        // One word fewer than it holds is too many.
        if (!words.empty()) {
            // The empty list is left out because its size less one would wrap round to the largest
            // number and refuse nothing.
            std::vector<uint64_t> refused;
            EXPECT_EQ(zgit::read_ewah_bitmap(data, 3, bytes.size() - 4, words.size() - 1, &refused), 0u);
        }
        // Any cut of it does not fit.
        for (size_t cut = 3; cut < bytes.size() - 4; ++cut) {
            // The word limit is the largest possible, so only the missing bytes can be the reason
            // for the refusal.
            std::vector<uint64_t> ignored;
            EXPECT_EQ(zgit::read_ewah_bitmap(data, 3, cut, ~uint64_t(0), &ignored), 0u) << cut;
        }
    }
}

TEST(ewah_bitmap, a_run_of_four_billion_words_is_refused_before_anything_is_allocated) {
    // Twenty bytes that claim one stored word: a run of 2^32 - 1 words of ones without literals.
    // Decoded, it would take about 32 GiB.
    std::string const bytes = be32(0) + be32(1) + be64(uint64_t(0xFFFFFFFFu) << 1 | 1) + be32(0);
    auto const* data = reinterpret_cast<unsigned char const*>(bytes.data());
    uint64_t expanded = 0;
    // Measuring accepts the bitmap, since its stored form is complete, and reports the expanded
    // size. Reading has to compare that size with its limit of 1000 words before it makes room,
    // and the capacity of 0 below shows that it did.
    EXPECT_EQ(zgit::measure_ewah_bitmap(data, 0, bytes.size(), &expanded), bytes.size());
    EXPECT_EQ(expanded, 0xFFFFFFFFu);
    std::vector<uint64_t> words;
    EXPECT_EQ(zgit::read_ewah_bitmap(data, 0, bytes.size(), 1000, &words), 0u);
    EXPECT_EQ(words.capacity(), 0u);
}

// The offset of an extension's body in an index file.
size_t extension_body(std::string const& index, char const* signature, size_t hash_size) {
    // Searches from the end, because an entry's path or id may hold the same four letters earlier
    // in the file. The start position keeps the search from beginning inside the closing checksum.
    // The 8 bytes skipped are the signature and the body's length; a signature that is not found
    // is passed on as npos.
    size_t const at = index.rfind(signature, index.size() - hash_size);
    return at == std::string::npos ? at : at + 8;
}

TEST(damaged_index, a_link_whose_bitmap_runs_past_the_shared_index_fails_the_load) {
    git_fixture f;
    zgit_test::index_form const form = {"split", 0, false, false, true};
    zgit_test::lay_out_index_repo(f, "repo", form);
    std::string const git_dir = f.path("repo/.git");
    std::string index = read_bytes(git_dir + "/index");
    size_t const body = extension_body(index, "link", 20);
    ASSERT_NE(body, std::string::npos);
    // The delete bitmap's first run-length word becomes a run of 2^32 - 1
    // words of ones; the words after it read as further run-length words.
    size_t const first_word = body + 20 + 8;
    // The body starts with the shared index's 20-byte id, then the delete bitmap's two four-byte
    // counts, so its first word is at body + 28. Eight bytes replace eight, which leaves the other
    // offsets and the extension's stated length as they were.
    std::string const huge_run = be64(uint64_t(0xFFFFFFFFu) << 1 | 1);
    index.replace(first_word, 8, huge_run);
    write_bytes(git_dir + "/index", index);
    EXPECT_EQ(zgit_test::load_index(git_dir, zgit::object_format::sha1).failure, "Failed to build index table");
}

// A one-entry version 2 index with the given path, stage and checksum room.
std::string one_entry_index(std::vector<std::pair<std::string, unsigned>> const& entries) {
    // Takes any number of entries and writes them in the order given, without sorting or checking
    // them, so that a case can put them in a wrong order. The checksum is 20 zero bytes, and the
    // sound cases show that the load accepts that.
    std::string bytes = "DIRC" + be32(2) + be32(static_cast<uint32_t>(entries.size()));
    for (auto const& [path, stage] : entries) {
        // The 40 bytes of file times, mode, owner and size stay zero. With the 20-byte id and the
        // two flag bytes, the path starts 62 bytes into the entry.
        std::string e(40, '\0');
        e += std::string(20, '\x11');
        // The two flag bytes hold the stage above a 12-bit path length: the path "a" at stage 2
        // gives 0x20 0x01.
        e += static_cast<char>(stage << 4 | (path.size() >> 8 & 0x0F));
        e += static_cast<char>(path.size() & 0xFF);
        e += path;
        // Adds one to eight zero bytes, never none, so the path always has an end mark. "a/b"
        // makes 65 bytes and gets 7, while a two-byte path makes 64 and gets 8; both entries are
        // 72 bytes long.
        e.append(8 - (e.size() % 8), '\0');
        bytes += e;
    }
    return bytes + std::string(20, '\0');
}

// Entries git would never write, and the load's message for each ("" when
// the entries are sound).
struct damage {
    char const* what;
    std::vector<std::pair<std::string, unsigned>> entries;
    char const* failure;
};

// Both the small and the large test run this list, so an entry has to get the same verdict in a
// short table and at any place in a long one.
std::vector<damage> const& damage_cases() {
    static std::vector<damage> const cases = {
        {"a clean path", {{"a/b", 0}}, ""},
        {"rising stages", {{"a", 1}, {"a", 2}, {"a", 3}}, ""},
        {"an absolute path", {{"/etc/passwd", 0}}, "Failed to build index table"},
        {"a climbing path", {{"a/../../x", 0}}, "Failed to build index table"},
        {"a dot component", {{"a/./x", 0}}, "Failed to build index table"},
        {"an empty component", {{"a//x", 0}}, "Failed to build index table"},
        {"a trailing slash", {{"a/", 0}}, "Failed to build index table"},
        {"an empty path", {{"", 0}}, "Failed to build index table"},
        {"paths out of order", {{"b", 0}, {"a", 0}}, "Failed to build index table"},
        {"a path twice", {{"a", 0}, {"a", 0}}, "Failed to build index table"},
        {"a normal entry beside stages", {{"a", 0}, {"a", 2}}, "Failed to build index table"},
        {"stages falling", {{"a", 3}, {"a", 1}}, "Failed to build index table"},
    };
    return cases;
}

TEST(damaged_index, indexes_git_would_never_write_fail_with_the_message) {
    git_fixture f;
    // A plain folder with only an index file in it is enough for the load; no repository is made.
    std::filesystem::create_directories(f.path("git"));
    for (damage const& d : damage_cases()) {
        write_bytes(f.path("git/index"), one_entry_index(d.entries));
        EXPECT_EQ(zgit_test::load_index(f.path("git"), zgit::object_format::sha1).failure, d.failure) << d.what;
    }
}

// The same entries among 40,000 others, so that the table is decoded in
// parts on threads, at places where the case's entries fall on both sides
// of a part's edge for two, three and four parts (the decode splits a
// table evenly).
TEST(damaged_large_index_threads, indexes_git_would_never_write_fail_in_any_part) {
    constexpr int fillers = 40000;
    git_fixture f;
    std::filesystem::create_directories(f.path("git"));
    // 0 puts the case first, 1 last; more, just before the first edge of
    // that many parts.
    for (int parts : {0, 1, 2, 3, 4}) {
        for (damage const& d : damage_cases()) {
            int const total = fillers + static_cast<int>(d.entries.size());
            // This is the total divided by the parts, rounded up, less one. Two entries with two
            // parts make 40,002 in all, so 20,000 fillers go first; the case's entries get the
            // indexes 20,000 and 20,001, the last of the first half and the first of the second.
            // The check between neighbours must then work across the edge.
            int const before = parts == 0 ? 0 : parts == 1 ? fillers : (total + parts - 1) / parts - 1;
            std::vector<std::pair<std::string, unsigned>> entries;
            char name[16];
            for (int i = 0; i < before; ++i) {
                // The names under 0/ sort before a and b, and those under z/ after them, so the
                // fillers add no disorder to the sound cases. Six digits with leading zeros make
                // text order the same as number order.
                std::snprintf(name, sizeof name, "0/%06d", i);
                entries.push_back({name, 0});
            }
            entries.insert(entries.end(), d.entries.begin(), d.entries.end());
            for (int i = before; i < fillers; ++i) {
                std::snprintf(name, sizeof name, "z/%06d", i);
                entries.push_back({name, 0});
            }
            write_bytes(f.path("git/index"), one_entry_index(entries));
            auto const load = zgit_test::load_index(f.path("git"), zgit::object_format::sha1);
            EXPECT_EQ(load.failure, d.failure) << d.what << " after " << before;
            if (load.index) {
                EXPECT_EQ(load.index->entries.size(), entries.size());
                // The case's first entry must be found at its own index, which shows that the
                // parts were joined in order with none lost or repeated.
                EXPECT_EQ(load.index->entries[static_cast<size_t>(before)]->path_text().str(), d.entries[0].first);
            }
        }
    }
}

// A cache tree over the entries: the root holding `children`, each an
// invalid node with no children of its own.
std::string with_cache_tree(std::string const& index, std::vector<std::string> const& children) {
    // A node is its name, a zero byte, the entry count, the number of children and a newline, then
    // an id if the count is not negative. The root's name is empty. The children have a count of
    // -1 and therefore no id. The zero byte is added as a string of length one, because a literal
    // would end at it.
    std::string body = std::string(1, '\0') + "1 " + std::to_string(children.size()) + "\n" + std::string(20, '\x22');
    for (std::string const& child : children) body += child + std::string(1, '\0') + "-1 0\n";
    return index.substr(0, index.size() - 20) + "TREE" + be32(static_cast<uint32_t>(body.size())) + body +
           std::string(20, '\0');
}

TEST(damaged_index, a_cache_tree_naming_a_folder_twice_fails_the_load) {
    git_fixture f;
    std::filesystem::create_directories(f.path("git"));
    std::string const index = one_entry_index({{"a/x", 0}, {"b/y", 0}});
    struct tree_case {
        std::vector<std::string> children;
        char const* failure;
    };
    // The children may come in any order. Only a repeated name is refused, and the last case has
    // its two equal names apart, so comparing neighbours would not find them.
    std::vector<tree_case> const cases = {
        {{"a", "b"}, ""},
        {{"b", "a"}, ""},
        {{"a", "a"}, "Failed to build index table"},
        {{"a", "b", "a"}, "Failed to build index table"},
    };
    for (tree_case const& c : cases) {
        write_bytes(f.path("git/index"), with_cache_tree(index, c.children));
        auto const load = zgit_test::load_index(f.path("git"), zgit::object_format::sha1);
        EXPECT_EQ(load.failure, c.failure) << testing::PrintToString(c.children);
        if (load.index) {
            // The root and its two children: nodes marked invalid are listed too.
            EXPECT_EQ(load.index->tree_list.size(), 3u);
        }
    }
}

TEST(damaged_index, an_entry_count_past_what_the_file_holds_fails_before_reserving) {
    git_fixture f;
    std::filesystem::create_directories(f.path("git"));
    std::string bytes = one_entry_index({{"a", 0}});
    // The count is at bytes 8 to 11, after the signature and the version. The file is 96 bytes
    // long with one entry but claims 4,294,967,295, so the count has to be held against the file's
    // size before memory is reserved for it.
    bytes.replace(8, 4, be32(0xFFFFFFFFu));
    write_bytes(f.path("git/index"), bytes);
    EXPECT_EQ(zgit_test::load_index(f.path("git"), zgit::object_format::sha1).failure, "Failed to build index table");
}

TEST(damaged_eoie_threads, offsets_outside_the_entry_table_fail_the_open) {
    git_fixture f;
    std::filesystem::create_directories(f.path("git"));
    std::string const entries = one_entry_index({{"a", 0}, {"b", 0}});
    std::string const table = entries.substr(0, entries.size() - 20);
    // The first two offsets lie within the 12-byte header. The table is 140 bytes long, header
    // included, so the third, 148, points past the entries into the extension's own body.
    for (uint32_t offset : {0u, 11u, static_cast<uint32_t>(table.size() + 8)}) {
        std::string eoie = "EOIE" + be32(24) + be32(offset) + std::string(20, '\0');
        write_bytes(f.path("git/index"), table + eoie + std::string(20, '\0'));
        EXPECT_EQ(zgit_test::load_index(f.path("git"), zgit::object_format::sha1).failure, "Invalid index eoie offset")
            << offset;
    }
    // The same bytes with the true end of the entries, 140, do load, so the offset alone caused
    // the failures above.
    std::string eoie = "EOIE" + be32(24) + be32(static_cast<uint32_t>(table.size())) + std::string(20, '\0');
    write_bytes(f.path("git/index"), table + eoie + std::string(20, '\0'));
    auto const load = zgit_test::load_index(f.path("git"), zgit::object_format::sha1);
    ASSERT_TRUE(load.index) << load.failure;
    EXPECT_EQ(load.index->entries.size(), 2u);
}

TEST(damaged_index, a_sparse_index_is_refused) {
    git_fixture f;
    zgit_test::lay_out_committed_tree(f, "repo", false);
    f.git_ok("repo", {"sparse-checkout", "init", "--cone", "--sparse-index"});
    // In cone mode only d and the files at the top stay, and git can then store a folder outside,
    // such as many, as a single entry. The load has a message of its own for such an index.
    f.git_ok("repo", {"sparse-checkout", "set", "d"});
    auto const load = zgit_test::load_index(f.path("repo/.git"), zgit::object_format::sha1);
    EXPECT_EQ(load.failure, "Sparse index not supported");
}

}  // namespace
