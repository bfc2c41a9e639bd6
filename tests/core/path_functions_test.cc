/*
 * Checks path helpers that work on text (compressing, joining, splitting, comparing and hashing)
 * with tables and, for some, against Python on random paths. Several helpers return views into
 * their input or into a caller's buffer, so the tests keep the owner alive while they look at a
 * result. Where Python follows another rule, its answer is adjusted before the comparison. The
 * home folder and executable tests depend on the running process instead of fixed input.
 */
#include "core/path_functions.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <set>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/string_buffer.h"
#include "tests/core/normpath_oracle.h"
#include "tests/support/oracle.h"

namespace {

// The result of compress_path points into the local buffer, so it is copied to a string before the
// buffer goes away.
std::string compressed(std::string const& path) {
    string_buffer out;
    return compress_path(path, &out).str();
}

struct compress_case {
    char const* path;
    char const* expected;
};

// A trailing slash survives, but one is not added for a final ".." except at the root: "/a/b/.."
// gives "/a" and "/a/b/../" gives "/a/". In "/a/b/c/../../d" the first ".." removes c and the
// second b, which leaves "/a/d". A relative path can shrink to nothing, an absolute one only to
// "/".
TEST(compress_path, resolves_dot_and_dot_dot_components) {
    compress_case const cases[] = {
        {"", ""},
        {"/", "/"},
        {"//", "/"},
        {"a", "a"},
        {"/a/./b/../c/", "/a/c/"},
        {"/a/b/..", "/a"},
        {"/a/b/../", "/a/"},
        {"/a/..", "/"},
        {"/a/../", "/"},
        {"/.", "/"},
        {"/./", "/"},
        {"./a", "a"},
        {"a/.", "a"},
        {"a/..", ""},
        {"a/../", ""},
        {"a//b", "a/b"},
        {"a///b/", "a/b/"},
        {"//a", "/a"},
        {"/a/b/c/../../d", "/a/d"},
        {"...", "..."},
        {"/a/.b/..c/", "/a/.b/..c/"},
        // A ".." with nothing left to cancel goes; an absolute path stops at
        // the root.
        {"a/../../b", "b"},
        {"../a", "a"},
        {"..", ""},
        {"/..", "/"},
        {"/../a", "/a"},
        {"/a/../../b/", "/b/"},
    };
    for (compress_case const& c : cases) EXPECT_EQ(compressed(c.path), c.expected) << "path: " << c.path;
}

// The old text is longer than the result, so a missing reset would show in the length. The view
// must start at the buffer's own data, which ties its lifetime to the buffer.
TEST(compress_path, replaces_what_the_buffer_held) {
    string_buffer out;
    out.append(substring("left over from before, and longer than the result"));
    substring result = compress_path("/x/../y", &out);
    EXPECT_EQ(result.str(), "/y");
    EXPECT_EQ(result.begin, out.data);
    EXPECT_EQ(out.length, 2u);
}

TEST(compress_path, handles_paths_longer_than_the_inline_storage) {
    std::string path, expected;
    for (int i = 0; i < 200; ++i) {
        path += "/dir" + std::to_string(i) + "/./skipped/..";
        expected += "/dir" + std::to_string(i);
    }
    // Without this the loop might build a path that still fits inline, and growing the storage
    // would go untested.
    ASSERT_GT(path.size(), string_buffer::inline_capacity);
    EXPECT_EQ(compressed(path), expected);
}

struct full_path_case {
    char const* dir;
    char const* path;
    char const* expected;
};

// An absolute path ignores the folder. Otherwise the two are joined with one slash and then
// compressed: "/x" and "y/../z" become "/x/y/../z" and then "/x/z". An empty folder adds no slash,
// so "y" stays relative, while an empty path leaves the joining slash in "/x/".
TEST(make_full_path, joins_relative_paths_and_compresses) {
    full_path_case const cases[] = {
        {"/x", "y/../z", "/x/z"},
        {"/x", "/abs", "/abs"},
        {"/x", "/abs/./b/..", "/abs"},
        {"/x/", "y", "/x/y"},
        {"/", "y", "/y"},
        {"", "y", "y"},
        {"", "/y", "/y"},
        {"/x", "", "/x/"},
        {"/x/y", "../..", "/"},
        {"/x/y", "./z/", "/x/y/z/"},
        {"/x", "../../z", "/z"},  // stops at the root
    };
    for (full_path_case const& c : cases) {
        EXPECT_EQ(make_full_path(c.dir, c.path), c.expected) << "dir: " << c.dir << " path: " << c.path;
    }
}

// The paths never start with "//", which normpath keeps and we fold.
TEST(compress_path, agrees_with_python_normpath_on_absolute_paths) {
    std::vector<std::string> const paths = random_absolute_paths();
    std::vector<std::string> const normal = python_normpath(paths);
    ASSERT_EQ(normal.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        std::string const& path = paths[i];
        // This is a copy because the slash is put back on it: for "/a/b/../" normpath says "/a"
        // and compress_path "/a/". The root already ends in its slash and gets no second one.
        std::string normalised = normal[i];
        // normpath drops a trailing "/"; compress_path keeps it.
        if (path.back() == '/' && normalised != "/") normalised += "/";
        EXPECT_EQ(compressed(path), normalised) << "path: " << path;
    }
}

struct decompose_case {
    char const* path;
    char const* dir;
    char const* name;
    char const* stem;
    char const* ext;
};

// The extension follows the last dot of the name, unless that dot comes first: ".profile" is all
// stem, but ".profile.bak" splits into ".profile" and "bak". In ".." the last dot is the second
// byte, so the stem is "." and the extension is empty. The folder is given without the slash
// before the name, so "/foo" has an empty one.
TEST(decompose, splits_folder_name_stem_and_extension) {
    decompose_case const cases[] = {
        {"", "", "", "", ""},
        {"a/b/c.txt", "a/b", "c.txt", "c", "txt"},
        {"a/b/", "a", "b", "b", ""},
        {"/foo", "", "foo", "foo", ""},
        {"/", "", "", "", ""},
        {"a.b.c", "", "a.b.c", "a.b", "c"},
        {"foo.", "", "foo.", "foo", ""},
        {".profile", "", ".profile", ".profile", ""},
        {"x/.profile.bak", "x", ".profile.bak", ".profile", "bak"},
        {"..", "", "..", ".", ""},
        {".", "", ".", ".", ""},
        {"a/b.c/d", "a/b.c", "d", "d", ""},
        {"a//b", "a/", "b", "b", ""},
        {"a.txt//", "a.txt", "", "", ""},  // only one trailing "/" is ignored
    };
    for (decompose_case const& c : cases) {
        path_parts const parts = decompose(c.path);
        EXPECT_EQ(parts.dir.str(), c.dir) << c.path;
        EXPECT_EQ(parts.name.str(), c.name) << c.path;
        EXPECT_EQ(parts.stem.str(), c.stem) << c.path;
        EXPECT_EQ(parts.ext.str(), c.ext) << c.path;
        // The functions for a single part must agree with decompose on the same input.
        EXPECT_EQ(branch_path(c.path).str(), c.dir);
        EXPECT_EQ(leaf_name(c.path).str(), c.name);
        EXPECT_EQ(base_name(c.path).str(), c.stem);
        EXPECT_EQ(extension(c.path).str(), c.ext);
    }
}

// The parts are views, so the path is a named string that outlives them. "dir/" takes four bytes,
// hence the offset of the name.
TEST(decompose, parts_point_into_the_input) {
    std::string const path = "dir/name.ext";
    path_parts const parts = decompose(path);
    EXPECT_EQ(parts.dir.begin, path.data());
    EXPECT_EQ(parts.name.begin, path.data() + 4);
    EXPECT_EQ(parts.ext.end, path.data() + path.size());
}

// Only the last extension is replaced, so "a/b.tar.gz" keeps ".tar". An empty extension still
// leaves the dot, and an empty path stays empty.
TEST(with_extension, replaces_or_adds_the_extension) {
    char const* const cases[][3] = {
        {"a/b.txt", "md", "a/b.md"}, {"a/b", "md", "a/b.md"},   {"", "md", ""},
        {"a/b.tar.gz", "xz", "a/b.tar.xz"}, {"foo.", "md", "foo.md"}, {".profile", "bak", ".profile.bak"},
        {"a/b.txt", "", "a/b."},
    };
    for (auto const& c : cases) EXPECT_EQ(with_extension(c[0], c[1]), c[2]) << c[0] << " + " << c[1];
}

// The base must be followed by a slash in the path, so "/a/b" is not cut from "/a/bc", and an
// equal path comes back whole. "/a/b/" does have the slash, with nothing after it, and gives an
// empty result.
TEST(make_relative_path, cuts_the_base_only_when_the_path_is_strictly_inside) {
    char const* const cases[][3] = {
        {"/a/b", "/a/b/c/d", "c/d"}, {"/a/b", "/a/b", "/a/b"},   {"/a/b", "/a/bc", "/a/bc"},
        {"", "/a", "/a"},            {"/a/b", "/a/b/", ""},      {"/a/b", "/x/a/b/c", "/x/a/b/c"},
        {"/A/b", "/a/b/c", "/a/b/c"},  // bytes, so case counts
    };
    for (auto const& c : cases) EXPECT_EQ(make_relative_path(c[0], c[1]).str(), c[2]) << c[0] << " | " << c[1];
}

// HOME is read once per process, so these tests work with whatever it is.
TEST(home_paths, expand_and_show_the_home_folder) {
    std::string const& home = home_dir();
    char const* env = std::getenv("HOME");
    EXPECT_EQ(home, env ? env : "");
    // The expected strings are built as home plus "/x/y", which does not hold for an empty home or
    // one that ends in a slash.
    if (home.empty() || home.back() == '/') GTEST_SKIP() << "needs a home folder without a trailing /";

    EXPECT_EQ(convert_from_native_path(substring("~/x/y")), home + "/x/y");
    // A leading "~" turns into the home folder and a slash even when nothing follows it. Elsewhere
    // in the path it is an ordinary character.
    EXPECT_EQ(convert_from_native_path(std::string("~")), home + "/");
    EXPECT_EQ(convert_from_native_path(substring("~bob/x")), home + "/bob/x");  // no ~user form
    EXPECT_EQ(convert_from_native_path(substring("/x/~")), "/x/~");
    EXPECT_EQ(convert_from_native_path(substring("x")), "x");

    EXPECT_EQ(display_path(home + "/x"), "~/x");
    EXPECT_EQ(display_path(home), "~");
    // The home folder is shortened only as a whole component at the start, so a sibling whose name
    // merely begins with the same letters stays in full.
    EXPECT_EQ(display_path(home + "by/x"), home + "by/x");
    EXPECT_EQ(display_path("/elsewhere" + home), "/elsewhere" + home);
    EXPECT_EQ(display_path(convert_from_native_path(substring("~/a b/c"))), "~/a b/c");
}

// These directions leave "~" alone, unlike convert_from_native_path.
TEST(native_paths, are_copied_unchanged) {
    EXPECT_EQ(convert_to_native_path(substring("a/~/b")), "a/~/b");
    EXPECT_EQ(convert_to_native_path(std::string("~")), "~");
    EXPECT_EQ(convert_header_to_native_path("~/x"), "~/x");
}

TEST(this_executable_path, is_the_resolved_link_of_the_running_program) {
    // On Linux this link leads to the running program, and canonical() resolves any further links
    // on the way.
    std::string const expected = std::filesystem::canonical("/proc/self/exe").string();
    EXPECT_EQ(this_executable_path(), expected);
}

// The last component is a file name and does not count. From "a/b/c/f1" to "a/x/f2" it is two
// steps up to "a" and one down to "x", so 3. The distance is the same both ways, and a leading
// slash adds nothing: "/a/f" and "a/f" are 0 apart.
TEST(path_distance, counts_the_folder_steps_between_two_paths) {
    struct {
        char const* a;
        char const* b;
        int expected;
    } const cases[] = {
        {"a/b/f1", "a/b/f2", 0}, {"a/b/c/f1", "a/x/f2", 3}, {"a/f1", "a/b/f2", 1}, {"/a/b/f1", "/a/b/f2", 0},
        {"/a/f", "a/f", 0},      {"", "a/b/f", 2},         {"/", "/a/f", 1},      {"x/f", "y/f", 2},
        {"f1", "f2", 0},         {"a/b/c/f", "a/b/f", 1},  {"a/b/f", "a/c/d/e/f", 4},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(path_distance(c.a, c.b), c.expected) << c.a << " | " << c.b;
        EXPECT_EQ(path_distance(c.b, c.a), c.expected) << c.b << " | " << c.a;
    }
}

// A trailing slash on the folder makes no difference, but the match must end at a component, so
// "/x/yz" is not inside "/x/y". The comparison function passed in decides whether case counts.
TEST(is_path_or_sub_path, accepts_the_folder_and_what_lies_inside_it) {
    struct {
        char const* dir;
        char const* path;
        bool expected;
    } const cases[] = {
        {"/x/y/", "/x/y/z", true}, {"/x/y", "/x/y/z", true},  {"/x/y", "/x/y", true},   {"/x/y/", "/x/y", true},
        {"/x/y", "/x/yz", false},  {"/x/y", "/x", false},     {"/x/y", "/X/Y/z", false},
        // The root holds every absolute path.
        {"/", "/x", true},         {"/", "/", true},          {"/", "x", false},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(is_path_or_sub_path(c.dir, c.path, cs_compare_path), c.expected) << c.dir << " | " << c.path;
    }
    EXPECT_TRUE(is_path_or_sub_path("/x/y", "/X/Y/z", ci_compare_path));
    EXPECT_FALSE(is_path_or_sub_path("/x/y", "/X/Yz", ci_compare_path));
}

// The tests compare signs because the size of a comparison result carries no meaning here.
int sign(int x) { return (x > 0) - (x < 0); }

// The last order folds case first and lets the exact bytes break ties. "a" and "B" are 97 and 66
// as bytes, so strict puts B first, while folding puts a first and settles it. "A" and "a" fold to
// equal, so their bytes 65 and 97 decide.
TEST(path_compare, orders_bytes_folded_case_or_folded_then_exact) {
    struct {
        char const* a;
        char const* b;
        int strict;
        int folded;
        int cs;
    } const cases[] = {
        {"a", "B", 1, -1, -1}, {"A", "a", -1, 0, -1}, {"abc", "abc", 0, 0, 0},
        {"ab", "ABC", 1, -1, -1}, {"a/b", "a.b", 1, 1, 1}, {"", "a", -1, -1, -1},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(sign(strict_cs_compare_path(c.a, c.b)), c.strict) << c.a << " | " << c.b;
        EXPECT_EQ(sign(ci_compare_path(c.a, c.b)), c.folded) << c.a << " | " << c.b;
        EXPECT_EQ(sign(cs_compare_path(c.a, c.b)), c.cs) << c.a << " | " << c.b;
        EXPECT_EQ(sign(cs_compare_path(c.b, c.a)), -c.cs) << c.b << " | " << c.a;
        EXPECT_EQ(sign(compare_path(true, c.a, c.b)), c.cs);
        EXPECT_EQ(sign(compare_path(false, c.a, c.b)), c.folded);
    }
    EXPECT_EQ(compare_path_func(true), cs_compare_path);
    EXPECT_EQ(compare_path_func(false), ci_compare_path);
    // There is no separate strict form when case is ignored: both selectors return ci_compare_path
    // for false.
    EXPECT_EQ(strict_compare_path_func(true), strict_cs_compare_path);
    EXPECT_EQ(strict_compare_path_func(false), ci_compare_path);
    EXPECT_EQ(hash_path_func(true), cs_hash_path);
    EXPECT_EQ(hash_path_func(false), ci_hash_path);
    // The flag has the opposite sense here: true means that case is ignored, whereas true asks for
    // the case-sensitive functions in the selectors above.
    EXPECT_EQ(detect_path_functions("/x", true).compare, ci_compare_path);
    EXPECT_EQ(detect_path_functions("/x", true).hash, ci_hash_path);
    EXPECT_EQ(detect_path_functions("/x", false).compare, cs_compare_path);
    EXPECT_EQ(detect_path_functions("/x", false).hash, cs_hash_path);
    EXPECT_TRUE(detect_path_case_sensitive("/x", false));
    EXPECT_FALSE(detect_path_case_sensitive("/x", true));
    EXPECT_TRUE(dir_is_case_sensitive("/x"));
}

TEST(path_hash, case_sensitive_hash_is_the_byte_hash) {
    std::string const path = "/home/Bob/x.txt";
    EXPECT_EQ(cs_hash_path(path), hash_value(substring(path)));
    EXPECT_NE(cs_hash_path("/a/B"), cs_hash_path("/a/b"));
}

// Lengths around the 8-byte blocks, so the tail and every block position
// are covered.
TEST(path_hash, case_insensitive_hash_ignores_ascii_case_only) {
    std::mt19937 random(77);
    // Holds one hash from each length, so a collision between two lengths shows up as a failed
    // insert.
    std::set<uint64_t> seen;
    for (unsigned long length = 0; length <= 40; ++length) {
        std::string lower;
        for (unsigned long i = 0; i < length; ++i) lower += static_cast<char>('a' + random() % 26);
        std::string mixed = lower;
        for (char& c : mixed) {
            if (random() % 2) c = static_cast<char>(c - 'a' + 'A');
        }
        EXPECT_EQ(ci_hash_path(lower), ci_hash_path(mixed)) << lower;
        EXPECT_TRUE(seen.insert(ci_hash_path(lower)).second) << "collision at length " << length;
        // A change anywhere, other than in case, changes the hash.
        for (unsigned long i = 0; i < length; ++i) {
            std::string changed = lower;
            // The new letter is always another lower-case one ('z' goes to 'y', the others move up
            // by one), so the change can never be one of case alone.
            changed[i] = changed[i] == 'z' ? 'y' : static_cast<char>(changed[i] + 1);
            EXPECT_NE(ci_hash_path(changed), ci_hash_path(lower)) << changed;
        }
        // Bytes that are not ASCII letters keep their values.
        if (length > 0) {
            std::string accented = lower;
            // The bytes C3 and E3 differ by 32, just as "A" and "a" do, so folding that sets this
            // bit without checking for a letter would make them equal.
            accented[length - 1] = '\xc3';
            std::string upper_accented = accented;
            upper_accented[length - 1] = '\xe3';
            EXPECT_NE(ci_hash_path(accented), ci_hash_path(upper_accented));
        }
    }
    // The length is hashed: trailing zero bytes are not the empty tail.
    EXPECT_NE(ci_hash_path(std::string("ab\0", 3)), ci_hash_path("ab"));
    // Eight zero bytes make up exactly one block, which covers the length check when there is no
    // tail.
    EXPECT_NE(ci_hash_path(std::string(8, '\0')), ci_hash_path(""));
}

// Every byte value, in a full block and in the tail: two bytes hash alike
// exactly when they are the same letter in either ASCII case.
TEST(path_hash, case_insensitive_hash_folds_only_ascii_capitals) {
    auto fold = [](int c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    // The path has ten bytes: positions 0, 5 and 7 lie in the full block, 8 and 9 in the tail.
    for (unsigned long position : {0ul, 5ul, 7ul, 8ul, 9ul}) {
        std::vector<uint64_t> hashes;
        for (int c = 0; c < 256; ++c) {
            std::string path = "Mixed/Path";
            path[position] = static_cast<char>(c);
            hashes.push_back(ci_hash_path(path));
        }
        for (int a = 0; a < 256; ++a) {
            for (int b = a + 1; b < 256; ++b) {
                // The check runs both ways. 65 and 97 are one letter and must hash alike; 64 and
                // 96 are also 32 apart but are not letters and must differ.
                EXPECT_EQ(hashes[a] == hashes[b], fold(a) == fold(b)) << "bytes " << a << " and " << b << " at "
                                                                      << position;
            }
        }
    }
}

// Relative and absolute paths without "." or "..", with names that do and do
// not have extensions, for the functions where Python's posixpath follows
// the same rules.
std::vector<std::string> random_plain_paths() {
    std::mt19937 random(9031);
    // No name holds a tab or a newline, since python_lines and its callers use those as
    // separators.
    char const* const names[] = {"a", "bc", "d.e", "f.g.h", ".i", ".j.k", "l.", "m n", "ü.ö"};
    std::vector<std::string> paths;
    for (int n = 0; n < 2000; ++n) {
        std::string path = random() % 2 ? "/" : "";
        int const components = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < components; ++i) {
            if (i > 0) path += "/";
            path += names[random() % std::size(names)];
        }
        paths.push_back(path);
    }
    return paths;
}

// Runs a script that finds its inputs in "lines" and writes one line per result to "out". Each
// input ends in a newline, so the split leaves an empty last piece, which [:-1] drops. Working in
// bytes passes names such as "ü.ö" through without decoding.
std::vector<std::string> python_lines(std::string const& script, std::vector<std::string> const& inputs) {
    std::string input;
    for (std::string const& p : inputs) input += p + "\n";
    std::string const output = test_support::run_python(
        "import posixpath, sys\n"
        "lines = sys.stdin.buffer.read().split(b'\\n')[:-1]\n"
        "out = sys.stdout.buffer\n" +
            script,
        input);
    std::vector<std::string> lines;
    std::istringstream stream(output);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

TEST(decompose, agrees_with_python_posixpath) {
    std::vector<std::string> const paths = random_plain_paths();
    std::vector<std::string> const lines = python_lines(
        "for l in lines:\n"
        "    head, tail = posixpath.split(l)\n"
        "    root, ext = posixpath.splitext(tail)\n"
        "    out.write(b'\\t'.join([posixpath.basename(l), posixpath.dirname(l), root, ext]) + b'\\n')\n",
        paths);
    ASSERT_EQ(lines.size(), paths.size());
    for (unsigned long i = 0; i < paths.size(); ++i) {
        std::string const& path = paths[i];
        std::istringstream fields(lines[i]);
        std::string name, dir, stem, ext;
        // The fields are read in the order the script joins them: name, folder, stem, extension. A
        // missing extension leaves its string empty.
        std::getline(fields, name, '\t');
        std::getline(fields, dir, '\t');
        std::getline(fields, stem, '\t');
        std::getline(fields, ext, '\t');
        path_parts const parts = decompose(path);
        EXPECT_EQ(parts.name.str(), name) << path;
        // dirname keeps the root of "/name"; ours is empty there.
        if (dir != "/") EXPECT_EQ(parts.dir.str(), dir) << path;
        else EXPECT_EQ(parts.dir.str(), "") << path;
        // splitext calls a lone final dot an extension ("l." -> "l", ".");
        // ours has none there.
        EXPECT_EQ(parts.stem.str(), stem) << path;
        // splitext keeps the dot and ours does not, so ".k" is compared as "k".
        EXPECT_EQ(ext.empty() || ext == "." ? "" : ext.substr(1), parts.ext.str()) << path;
    }
}

TEST(make_relative_path, agrees_with_python_relpath_inside_the_base) {
    std::vector<std::string> const paths = random_plain_paths();
    // Pairs of (base, path): the base is a leading part of the path, or an
    // unrelated path, which relpath would climb out of and we leave alone.
    std::vector<std::string> pairs;
    std::mt19937 random(5);
    for (std::string const& path : paths) {
        // relpath would resolve a relative path against the current folder, so only absolute ones
        // are used.
        if (path[0] != '/') continue;
        std::vector<char const*> slashes;
        // The loop variable is a reference because its address is kept as a position in the path.
        // The slash at the very start is skipped, as cutting there would give an empty base.
        for (char const& c : path) {
            if (&c != path.data() && c == '/') slashes.push_back(&c);
        }
        if (slashes.empty()) continue;
        char const* cut = slashes[random() % slashes.size()];
        // The cut falls just before a slash, so the path lies strictly inside its base: "/a/bc/d"
        // can be cut to "/a" or "/a/bc".
        pairs.push_back(std::string(path.data(), cut));
        pairs.push_back(path);
    }
    std::vector<std::string> const lines = python_lines(
        "for base, path in zip(lines[0::2], lines[1::2]):\n"
        "    out.write(posixpath.relpath(path, base) + b'\\n')\n",
        pairs);
    // Bases and paths alternate in the flat list, so there is one answer for every two inputs.
    ASSERT_EQ(lines.size() * 2, pairs.size());
    for (unsigned long i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(make_relative_path(pairs[2 * i], pairs[2 * i + 1]).str(), lines[i])
            << pairs[2 * i] << " | " << pairs[2 * i + 1];
    }
}

}  // namespace
