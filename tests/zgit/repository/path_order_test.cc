// Git's path orders and ref-name kinds, as tables, as orders, and against the
// order git itself lists a tree in.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "tests/support/property_iterations.h"
#include "tests/zgit/files/git_fixture.h"
#include "zgit/repository/path_order.h"
#include "zgit/repository/ref_name.h"

namespace {

// Reduces a comparison result to -1, 0 or 1, since callers may rely on the sign but not on the
// size of the number.
int sign(int v) { return (v > 0) - (v < 0); }

struct order_case {
    char const* a;
    char const* b;
    bool a_dir;
    bool b_dir;
    bool ignore_case;
    int expected_sign;
};

// A folder compares as if its name ended in "/". So "a.c" comes before the folder a, as '.' is the
// byte just below '/', and the folder a comes before "a0", as '0' is the byte just above. The last
// row needs bytes compared as unsigned: 0xC3 as a signed char would be negative and sort before
// "z".
TEST(compare_paths, table) {
    order_case const cases[] = {
        {"a", "a", false, false, false, 0},  {"a", "a", true, true, false, 0},
        {"a", "a", true, false, false, 1},   {"a", "a", false, true, false, -1},
        {"a.c", "a", false, true, false, -1}, {"a", "a0", true, false, false, -1},
        {"a", "a/b", true, false, false, -1}, {"a/b", "a.c", false, false, false, 1},
        {"A", "a", false, false, false, -1}, {"A", "a", false, false, true, 0},
        {"B", "a", false, false, true, 1},    {"", "a", true, false, false, -1},
        {"\xC3\xA9", "z", false, false, false, 1},
    };
    for (order_case const& c : cases) {
        EXPECT_EQ(sign(zgit::compare_paths(c.a, c.b, c.a_dir, c.b_dir, c.ignore_case)), c.expected_sign)
            << c.a << (c.a_dir ? "/" : "") << " vs " << c.b << (c.b_dir ? "/" : "");
    }
}

// Zero means that the path lies inside the folder, so a sorted list falls into parts before,
// inside and after it. The folder's own name "src" counts as before, "src-x" too since '-' is
// below '/', and "src2" comes after. The empty folder name stands for the root and holds every
// path.
TEST(compare_path_to_directory, table) {
    struct directory_case {
        char const* path;
        char const* directory;
        int expected_sign;
    };
    directory_case const cases[] = {
        {"src/x.c", "src", 0}, {"src2", "src", 1},  {"sr", "src", -1}, {"src", "src", -1},
        {"src-x", "src", -1},  {"anything", "", 0}, {"sra", "src", -1}, {"src/", "src", 0},
    };
    for (directory_case const& c : cases) {
        EXPECT_EQ(sign(zgit::compare_path_to_directory(c.path, c.directory)), c.expected_sign)
            << c.path << " vs folder " << c.directory;
    }
}

// No folder flags are passed here, and the end of either name counts as "/". That puts "a" after
// "a.c" but before "a0".
TEST(compare_tree_names, table) {
    struct name_case {
        char const* a;
        char const* b;
        int expected_sign;
    };
    name_case const cases[] = {
        {"a", "a", 0},   {"a", "b", -1},  {"a", "a.c", 1}, {"a.c", "a", -1}, {"a", "a0", -1},
        {"", "a", -1},   {"a", "", 1},    {"ab", "a", 1},  {"a/", "a", 1},  {"a", "a/b", -1},
    };
    for (name_case const& c : cases)
        EXPECT_EQ(sign(zgit::compare_tree_names(c.a, c.b)), c.expected_sign) << c.a << " vs " << c.b;
}

TEST(compare_paths, is_antisymmetric_and_transitive_on_random_paths) {
    std::mt19937 random(7);
    // The bytes '-', '.', '/' and '0' follow one another, so folder ends are often compared with
    // their nearest neighbours, and "a" with "A" tests the case rule.
    std::string const alphabet = "a/.-0A";
    auto random_path = [&] {
        std::string p;
        // Lengths run from 0 to 5, so empty paths occur, and with so few letters equal paths and
        // shared beginnings are frequent.
        for (int n = std::uniform_int_distribution<int>(0, 5)(random); n > 0; --n)
            p += alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(random)];
        return p;
    };
    struct entry {
        std::string path;
        bool dir;
    };
    int const rounds = token_testing::property_iterations(20000);
    for (bool ignore_case : {false, true}) {
        for (int round = 0; round < rounds; ++round) {
            entry e[3];
            for (entry& x : e) x = {random_path(), std::uniform_int_distribution<int>(0, 1)(random) == 1};
            auto cmp = [&](entry const& x, entry const& y) {
                return sign(zgit::compare_paths(x.path, y.path, x.dir, y.dir, ignore_case));
            };
            ASSERT_EQ(cmp(e[0], e[1]), -cmp(e[1], e[0])) << e[0].path << " " << e[1].path;
            // Transitivity says something only when both steps hold, so other triples are passed
            // over. std::sort needs both properties, and its behaviour is undefined without them.
            if (cmp(e[0], e[1]) <= 0 && cmp(e[1], e[2]) <= 0) {
                ASSERT_LE(cmp(e[0], e[2]), 0) << e[0].path << " " << e[1].path << " " << e[2].path;
            }
        }
    }
}

TEST(compare_paths, sorting_a_tree_gives_the_order_of_git_ls_tree) {
    zgit_test::git_fixture f;
    f.git_ok("", {"init", "-q", "repo"});
    for (char const* file : {"a.c", "a-b/x", "a0", "a/b", "a/b.c", "a/c/d", "a b", "A", "\xC3\xA9", "ab", "a.",
                             "-x", "a/b-c/e", "a/b0/c", "a/b.d/e", "z/a", "z.", "z-"}) {
        f.write(std::string("repo/") + file, "x");
    }
    f.git_ok("repo", {"add", "-A"});
    f.git_ok("repo", {"-c", "user.name=a", "-c", "user.email=a@b", "commit", "-q", "-m", "tree"});
    std::vector<std::string> listed;
    std::vector<std::pair<std::string, bool>> entries;
    // The -t option lists the folders along with the files that -r finds, and -z gives the names
    // as raw bytes without quoting.
    for (std::string const& line : zgit_test::nul_fields(f.git_ok("repo", {"ls-tree", "-r", "-t", "-z", "HEAD"}))) {
        size_t const tab = line.find('\t');
        std::string const path = line.substr(tab + 1);
        listed.push_back(path);
        // The object type stands between spaces before the tab, which is how folders are told from
        // files.
        entries.push_back({path, line.find(" tree ") != std::string::npos});
    }
    // The 18 files lie in 7 folders, so 25 entries are expected. The check keeps an almost empty
    // listing from passing.
    ASSERT_GT(listed.size(), 20u);
    // The entries arrive in git's order already, so without a shuffle a sort that did nothing
    // would pass.
    std::shuffle(entries.begin(), entries.end(), std::mt19937(3));
    std::sort(entries.begin(), entries.end(), [](auto const& x, auto const& y) {
        return zgit::compare_paths(x.first, y.first, x.second, y.second, false) < 0;
    });
    std::vector<std::string> sorted;
    for (auto const& e : entries) sorted.push_back(e.first);
    EXPECT_EQ(sorted, listed);

    // A sorted path list, ordered with both folder flags set, finds exactly
    // its own entries.
    std::sort(sorted.begin(), sorted.end(),
              [](auto const& x, auto const& y) { return zgit::compare_paths(x, y, true, true, false) < 0; });
    std::vector<std::vector<char>> records;
    std::vector<zgit::sorted_path const*> list;
    for (auto const& p : sorted) {
        // A record is a 32-bit length, the bytes of the path and a closing zero, which is there
        // because the vector starts out zeroed.
        std::vector<char> record(sizeof(uint32_t) + p.size() + 1);
        uint32_t const length = static_cast<uint32_t>(p.size());
        std::memcpy(record.data(), &length, sizeof length);
        std::memcpy(record.data() + sizeof length, p.data(), p.size());
        records.push_back(std::move(record));
    }
    // The list holds plain pointers into the records, so records must stay alive and unchanged
    // while the list is in use.
    for (auto const& r : records) list.push_back(reinterpret_cast<zgit::sorted_path const*>(r.data()));
    for (auto const& p : sorted) EXPECT_TRUE(zgit::sorted_paths_contain(p, list, false)) << p;
    // This path would sort close to "a/b" and "a/b.c" but is not in the list, so a search that
    // stops at a near match fails here.
    EXPECT_FALSE(zgit::sorted_paths_contain("a/b/d", list, false));
    EXPECT_FALSE(zgit::sorted_paths_contain("Z/A", list, true)) << "found only when the bytes match exactly";
}

// A known prefix is cut off and the rest becomes the short name, while the kind "other" keeps the
// whole name. The stash is a single ref, so "refs/stash/x" is not one. Prefixes are matched with
// case, and "refs/heads/" alone is still a branch, with an empty short name.
TEST(parse_ref_name, table) {
    struct ref_case {
        char const* name;
        zgit::ref_kind kind;
        char const* short_name;
    };
    ref_case const cases[] = {
        {"refs/heads/feature/x", zgit::ref_kind::branch, "feature/x"},
        {"refs/remotes/origin/main", zgit::ref_kind::remote, "origin/main"},
        {"refs/tags/v1.0", zgit::ref_kind::tag, "v1.0"},
        {"refs/stash", zgit::ref_kind::stash, ""},
        {"refs/stash/", zgit::ref_kind::stash, ""},
        {"refs/stash/x", zgit::ref_kind::other, "refs/stash/x"},
        {"refs/notes/commits", zgit::ref_kind::note, "commits"},
        {"refs/prefetch/remotes/o/m", zgit::ref_kind::prefetch, "remotes/o/m"},
        {"refs/", zgit::ref_kind::other, "refs/"},
        {"HEAD", zgit::ref_kind::other, "HEAD"},
        {"refs/Heads/x", zgit::ref_kind::other, "refs/Heads/x"},
        {"refs/hx", zgit::ref_kind::other, "refs/hx"},
        {"refs/heads/", zgit::ref_kind::branch, ""},
    };
    for (ref_case const& c : cases) {
        zgit::ref_name_view const v = zgit::parse_ref_name(c.name);
        EXPECT_EQ(v.kind, c.kind) << c.name;
        EXPECT_EQ(v.short_name.str(), c.short_name) << c.name;
    }
}

}  // namespace
