/*
 * Sorts glob patterns into kinds, matches names and paths against them, and checks the answers
 * against hand-written tables and a Python model. Parsing picks the kind, and the kind decides
 * whether a match looks at the end of the name, the whole name, or folder and name joined. The
 * tests share no state. In the random test, the frames sent to Python and the loop that reads the
 * answers must walk the entries in the same order.
 */
#include "core/parsed_pattern.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/core/byte_frames.h"
#include "tests/core/glob_oracle.h"
#include "tests/support/oracle.h"

namespace {

// A slash gives the kind with a path. Without one, a star followed by plain text is a suffix and
// the rest are plain patterns: "*.t?t" is no suffix because of its second wildcard, and "*" is
// none because nothing follows the star.
TEST(parsed_pattern, classification) {
    struct classification_case {
        char const* text;
        pattern_classification kind;
    };
    classification_case const cases[] = {
        {"*.txt", pcSUFFIX},   {"*.t?t", pcPATTERN},        {"*", pcPATTERN},
        {"a*", pcPATTERN},     {"Makefile", pcPATTERN},     {"src/*.c", pcPATTERN_WITH_PATH},
        {"/abs", pcPATTERN_WITH_PATH}, {"**", pcPATTERN},   {"*a*", pcPATTERN},
        {"", pcPATTERN},       {"build/", pcPATTERN_WITH_PATH}, {"*x", pcSUFFIX},
    };
    for (auto const& c : cases) {
        parsed_pattern p = parse_pattern(c.text);
        EXPECT_EQ(p.kind, c.kind) << c.text;
        EXPECT_EQ(p.text, c.text);
    }
    EXPECT_EQ(parsed_pattern().kind, pcPATTERN);
    EXPECT_EQ(parsed_pattern().text, "");
}

// The prefix is the literal text before the first wildcard, so "ab?c*" stops at the '?' and gives
// "ab". Without a wildcard it is the whole text.
TEST(parsed_pattern, prefix) {
    EXPECT_EQ(parse_pattern("src/*.c").prefix(), substring("src/"));
    EXPECT_EQ(parse_pattern("ab?c*").prefix(), substring("ab"));
    EXPECT_EQ(parse_pattern("Makefile").prefix(), substring("Makefile"));
    EXPECT_EQ(parse_pattern("*.txt").prefix(), substring(""));
}

TEST(parsed_pattern, matching_by_kind) {
    EXPECT_TRUE(wildcard_match(parse_pattern("*.txt"), "a.txt"));
    EXPECT_TRUE(wildcard_match(parse_pattern("*.txt"), ".txt"));
    EXPECT_FALSE(wildcard_match(parse_pattern("*.txt"), "a.TXT"));
    EXPECT_FALSE(wildcard_match(parse_pattern("*.txt"), "txt"));
    EXPECT_TRUE(wildcard_match(parse_pattern("a?c"), "abc"));
    // A kind given by hand is obeyed: as a suffix, '?' is a literal.
    EXPECT_FALSE(wildcard_match(parsed_pattern("*?c", pcSUFFIX), "abc"));
    EXPECT_TRUE(wildcard_match(parsed_pattern("*?c", pcSUFFIX), "a?c"));
    // Here the text has no leading star to skip, and an empty suffix fits the end of the name.
    EXPECT_TRUE(wildcard_match(parsed_pattern("", pcSUFFIX), "abc"));
    // One matching pattern is enough for a list, so an empty list matches nothing.
    std::vector<parsed_pattern> list = {parse_pattern("*.o"), parse_pattern("Makefile")};
    EXPECT_TRUE(wildcard_match(list, "Makefile"));
    EXPECT_TRUE(wildcard_match(list, "x.o"));
    EXPECT_FALSE(wildcard_match(list, "x.c"));
    EXPECT_FALSE(wildcard_match(std::vector<parsed_pattern>{}, "x"));
}

// The two flags are the answers expected for the same name and folder when the entry is a file and
// when it is a folder.
struct entry_case {
    char const* pattern;
    char const* name;
    char const* folder;
    bool as_file;
    bool as_folder;
};

TEST(parsed_pattern, file_and_folder_mode) {
    entry_case const cases[] = {
        // A folder pattern: every file below the folder, the folder and the
        // folders below it, but not a file of that name.
        {"build/", "x.o", "/p/build", true, true},
        {"build/", "x.o", "/p/build/sub", true, true},
        {"build/", "build", "/p", false, true},
        {"build/", "sub", "/p/build", true, true},
        {"build/", "rebuild", "/p", false, false},
        {"build/", "x", "/p/rebuild", false, false},
        // A relative path: below any folder, and everything under it.
        {"src/gen", "gen", "/p/src", true, true},
        {"src/gen", "a.c", "/p/src/gen", true, true},
        {"src/gen", "a.c", "/p/src/gen/deep", true, true},
        {"src/gen", "generated", "/p/src", false, false},
        {"src/gen", "gen", "/p/mysrc", false, false},
        // Anchored patterns match the whole path.
        {"/p/*.c", "a.c", "/p", true, true},
        {"/p/*.c", "a.h", "/p", false, false},
        {"/p", "x", "/p", false, false},
        {"*/gen/*", "a.c", "/p/gen", true, true},
        {"*/gen", "a.c", "/p/gen", false, false},
        // Patterns without a path see only the name.
        {"*.o", "x.o", "/p/build", true, true},
        {"build", "x.o", "/p/build", false, false},
        {"b?ild", "build", "/p", true, true},
    };
    for (auto const& c : cases) {
        std::vector<parsed_pattern> list = {parse_pattern(c.pattern)};
        EXPECT_EQ(wildcard_match(list, c.name, c.folder), c.as_file)
            << "file '" << c.name << "' in '" << c.folder << "' with '" << c.pattern << "'";
        EXPECT_EQ(dir_wildcard_match(list, c.name, c.folder), c.as_folder)
            << "folder '" << c.name << "' in '" << c.folder << "' with '" << c.pattern << "'";
    }
}

// A list shares its working buffers between patterns; a longer pattern
// before a shorter one must not leave bytes behind.
TEST(parsed_pattern, list_reuses_buffers_cleanly) {
    // The first pattern needs more room than the second. If its bytes stayed in the buffer,
    // "src/gen" would be compared with a tail that is not its own and the two positive checks
    // would fail.
    std::vector<parsed_pattern> list = {parse_pattern("long/folder/name/"), parse_pattern("src/gen")};
    EXPECT_TRUE(wildcard_match(list, "gen", "/p/src"));
    EXPECT_TRUE(dir_wildcard_match(list, "gen", "/p/src"));
    EXPECT_FALSE(wildcard_match(list, "x", "/p/src"));
}

// Random entries and patterns, many of them cut from the entry's own path so
// that they match, in file and folder mode and as lists, against the Python
// model: the path construction of our rules with the matching of glob_oracle.h.
TEST(parsed_pattern, entries_match_python_model) {
    // The fixed seed makes a failure repeatable with the same standard library; the distributions
    // may draw differently in another one.
    std::mt19937 rng(1109);
    std::vector<std::string> const name_pieces = {"a", "b", ".", "\xc3\xa9"};
    std::vector<std::string> const pattern_pieces = {"a", "b", ".", "/", "*", "?", "\xc3\xa9"};
    auto pick = [&](std::vector<std::string> const& pieces) {
        return pieces[std::uniform_int_distribution<size_t>(0, pieces.size() - 1)(rng)];
    };
    auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    auto segment = [&] {
        std::string s;
        for (int n = uniform(1, 3); n > 0; --n) s += pick(name_pieces);
        return s;
    };

    struct entry {
        std::string name, folder;
        std::vector<std::string> patterns;
    };
    std::vector<entry> entries;
    for (int i = 0; i < 4000; ++i) {
        entry e;
        std::vector<std::string> segments;
        for (int n = uniform(1, 3); n > 0; --n) segments.push_back(segment());
        for (auto const& s : segments) e.folder += "/" + s;
        e.name = segment();
        // The name joins the segments only after the folder has been built from them, so a cut can
        // reach into the name while the folder stays free of it.
        segments.push_back(e.name);
        for (int k = 0; k < 3; ++k) {
            std::string p;
            if (uniform(0, 1)) {
                for (int n = uniform(1, 7); n > 0; --n) p += pick(pattern_pieces);
            } else {
                size_t first = uniform(0, int(segments.size()) - 1);
                size_t last = uniform(int(first), int(segments.size()) - 1);
                // A leading slash anchors the pattern at the root, so it is added only to cuts
                // that start at the first segment; elsewhere it would nearly rule out a match.
                if (first == 0 && uniform(0, 1)) p += "/";
                for (size_t s = first; s <= last; ++s) p += (s > first ? "/" : "") + segments[s];
                if (uniform(0, 2) == 0) p += "/";
                if (uniform(0, 2) == 0) p[uniform(0, int(p.size()) - 1)] = '*';
                if (uniform(0, 2) == 0 && p[0] != '/') p = "*" + p;
            }
            // A cut may have split é; keep the pattern UTF-8 for the model.
            for (size_t j = 0; j < p.size(); ++j) {
                // The letter é is the bytes C3 A9. If a '*' has replaced the A9, the lone C3
                // becomes '?', giving "?*"; otherwise decode() in the script would raise an error.
                if (static_cast<unsigned char>(p[j]) == 0xC3 && (j + 1 == p.size() || static_cast<unsigned char>(p[j + 1]) != 0xA9)) p[j] = '?';
                if (static_cast<unsigned char>(p[j]) == 0xA9 && (j == 0 || static_cast<unsigned char>(p[j - 1]) != 0xC3)) p[j] = '?';
            }
            e.patterns.push_back(p);
        }
        entries.push_back(e);
    }

    // A zero byte separates the three fields, which works because no piece contains one.
    std::vector<std::string> frames;
    for (auto const& e : entries) {
        for (auto const& p : e.patterns) frames.push_back(p + '\0' + e.name + '\0' + e.folder);
    }
    std::string script = std::string(byte_frames::read_frames_py) + glob_oracle::glob_py +
                         "def entry_match(text, name, folder, folder_mode):\n"
                         "    if '/' not in text:\n"
                         "        return glob(text, name, False, False)\n"
                         "    prefix_mode = False\n"
                         "    pattern = ''\n"
                         "    if text[0] not in '*/':\n"
                         "        pattern, prefix_mode = '*/', True\n"
                         "    if folder_mode and text.endswith('/'):\n"
                         "        text, prefix_mode = text[:-1], True\n"
                         "    pattern += text\n"
                         "    if not folder_mode and text.endswith('/'):\n"
                         "        pattern += '*'\n"
                         "    return glob(pattern, folder + '/' + name, prefix_mode, False)\n"
                         "out = []\n"
                         "for x in items:\n"
                         "    text, name, folder = x.decode().split('\\0')\n"
                         "    out.append(str(int(entry_match(text, name, folder, False))) +\n"
                         "               str(int(entry_match(text, name, folder, True))))\n"
                         "sys.stdout.write(''.join(out))\n";
    std::string expected = test_support::run_python(script, byte_frames::frame(frames));
    // The loop below indexes this string without a bounds check, so a short answer has to stop the
    // test here.
    ASSERT_EQ(expected.size(), 2 * frames.size());

    int file_matches = 0, folder_matches = 0;
    size_t at = 0;
    for (auto const& e : entries) {
        std::vector<parsed_pattern> list;
        bool any_file = false, any_folder = false;
        for (auto const& text : e.patterns) {
            // Declarators are evaluated from left to right, so the first digit goes to file and
            // the second to folder.
            bool file = expected[at++] == '1', folder = expected[at++] == '1';
            std::vector<parsed_pattern> one = {parse_pattern(text)};
            EXPECT_EQ(wildcard_match(one, e.name, e.folder), file)
                << "file '" << e.name << "' in '" << e.folder << "' with '" << text << "'";
            EXPECT_EQ(dir_wildcard_match(one, e.name, e.folder), folder)
                << "folder '" << e.name << "' in '" << e.folder << "' with '" << text << "'";
            list.push_back(one[0]);
            any_file |= file;
            any_folder |= folder;
            file_matches += file;
            folder_matches += folder;
        }
        // The list holds the entry's three patterns and must match exactly when at least one of
        // them did alone.
        EXPECT_EQ(wildcard_match(list, e.name, e.folder), any_file) << "list " << list << " on " << e.folder << "/" << e.name;
        EXPECT_EQ(dir_wildcard_match(list, e.name, e.folder), any_folder) << "list " << list << " on " << e.folder << "/" << e.name;
    }
    // Of the 12000 pairs, enough must match and enough must fail, or the comparison would prove
    // little.
    EXPECT_GT(file_matches, 1000);
    EXPECT_GT(folder_matches, 1000);
    EXPECT_LT(file_matches, 10000);
}

TEST(parsed_pattern, expand_catalog_relative_patterns) {
    std::vector<parsed_pattern> list = {parse_pattern("//out/*"), parse_pattern("/abs/*"), parse_pattern("*.o"),
                                        parsed_pattern("//x", pcPATTERN)};
    expand_catalog_relative_patterns(&list, "/home/u/proj");
    std::vector<parsed_pattern> expected = {parsed_pattern("/home/u/proj/out/*", pcPATTERN_WITH_PATH),
                                            parsed_pattern("/abs/*", pcPATTERN_WITH_PATH),
                                            parsed_pattern("*.o", pcSUFFIX),
                                            parsed_pattern("/home/u/proj/x", pcPATTERN)};
    EXPECT_EQ(list, expected);
}

TEST(parsed_pattern, equality_and_printing) {
    EXPECT_EQ(parse_pattern("*.c"), parsed_pattern("*.c", pcSUFFIX));
    // Equality needs the same kind as well as the same text.
    EXPECT_NE(parse_pattern("*.c"), parsed_pattern("*.c", pcPATTERN));
    EXPECT_NE(parse_pattern("*.c"), parse_pattern("*.h"));
    std::ostringstream out;
    out << parse_pattern("*.c") << ' ' << std::vector<parsed_pattern>{parse_pattern("a"), parse_pattern("b/")} << ' '
        << std::vector<parsed_pattern>{};
    EXPECT_EQ(out.str(), "{\"*.c\", pcSUFFIX} [{\"a\", pcPATTERN}, {\"b/\", pcPATTERN_WITH_PATH}] []");
}

}  // namespace
