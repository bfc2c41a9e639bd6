/*
 * Checks how text is cut into grapheme clusters, running the UTF-32 and UTF-8 forms of
 * next_grapheme_boundary over the same texts. Against Unicode's conformance file, each boundary
 * that differs must fit an entry of documented_differences, and each entry for the tested form
 * must be needed at least once. Fixed tables then cover pairs of code points, undecodable bytes,
 * counting, slicing and sara am. The helper loops stop when the function returns the pointer it
 * was given, which is its sign that no cluster starts there.
 */
#include "core/unicode/grapheme_cluster.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/unicode/char_class.h"
#include "core/utf_conversions.h"

namespace {

std::string utf8(std::u32string const& text) {
    return convert_utf32_to_utf8(u32substring(text.data(), text.data() + text.size()));
}

// Cluster lengths in code points, by the UTF-32 form.
std::vector<int> clusters_utf32(std::u32string const& text) {
    std::vector<int> lengths;
    char32_t const* end = text.data() + text.size();
    for (char32_t const* p = text.data(); p != end;) {
        char32_t const* next = next_grapheme_boundary(p, end);
        // Without this exit a call that makes no progress would loop for ever. The lengths then
        // add up to less than the text, which check_conformance notices at the last position.
        if (next == p) break;
        lengths.push_back(static_cast<int>(next - p));
        p = next;
    }
    return lengths;
}

// Cluster lengths in code points, by the UTF-8 form on the encoded text.
std::vector<int> clusters_utf8(std::u32string const& text) {
    std::string const bytes = utf8(text);
    std::vector<int> lengths;
    char const* end = bytes.data() + bytes.size();
    for (char const* p = bytes.data(); p != end;) {
        char const* next = next_grapheme_boundary(p, end);
        if (next == p) break;
        // Counting code points instead of bytes makes the list comparable with the UTF-32 one: e
        // with U+0301 is three bytes but counts as 2.
        lengths.push_back(static_cast<int>(num_codepoints(substring(p, next))));
        p = next;
    }
    return lengths;
}

std::string hex_code_points(std::u32string const& text) {
    std::ostringstream out;
    for (char32_t cp : text) out << std::hex << std::uppercase << static_cast<uint32_t>(cp) << ' ';
    return out.str();
}

// ---------------------------------------------------------------------------
// Unicode's own conformance file. The simplified rules differ from the full
// ones on purpose; every difference must be one of these, at a boundary the
// file marks with that rule, and the stated condition must hold for the two
// code points around it.

// Extending by the definition, from the category lookup that is checked
// against Python: marks from U+0300 on and the skin-tone modifiers.
bool is_mark(char32_t cp) {
    int const k = get_char_class(cp);
    bool const mark = k == char_class_mn || k == char_class_mc || k == char_class_me;
    // The skin-tone modifiers have the category Sk, so the test for marks would miss them and they
    // are named by range.
    return (cp >= 0x300 && mark) || (cp >= 0x1F3FB && cp <= 0x1F3FF);
}

bool is_hangul(char32_t cp) {
    // The ranges hold the conjoining jamo, their first extension, and the syllables together with
    // the second extension up to U+D7FF.
    return (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0xA960 && cp <= 0xA97F) || (cp >= 0xAC00 && cp <= 0xD7FF);
}

// The forms a difference shows in.
constexpr int utf32_form = 1;
// The forms are separate bits, so an entry can name both with | and check_conformance can select
// its entries with &.
constexpr int utf8_form = 2;

// An entry excuses a difference only if its form, rule, direction and condition all fit. A new
// deviation in the code under test therefore needs an entry of its own or a wider condition here.
struct documented_difference {
    // Compared as text with the number in the file's comment, so it has to be spelled the same
    // way, "9.2" or "13.0".
    char const* rule;
    bool ours_breaks;  // true: we cut where the full rules join
    int forms;
    char const* why;
    // Receives the code points on either side of the boundary. The lambdas in the table capture
    // nothing, which lets them convert to this plain function pointer.
    bool (*holds)(char32_t before, char32_t after);
};

documented_difference const documented_differences[] = {
    {"3.0", true, utf32_form | utf8_form, "CR and LF are two clusters (line breaks are cut before clusters matter)",
     [](char32_t a, char32_t b) { return a == U'\r' && b == U'\n'; }},
    {"4.0", false, utf32_form | utf8_form, "a control takes marks and a joiner like any other character",
     [](char32_t, char32_t b) { return is_mark(b) || is_zwj(b); }},
    {"6.0", true, utf32_form | utf8_form, "Hangul syllable sequences are not joined",
     [](char32_t, char32_t b) { return is_hangul(b); }},
    {"7.0", true, utf32_form | utf8_form, "Hangul syllable sequences are not joined",
     [](char32_t, char32_t b) { return is_hangul(b); }},
    {"8.0", true, utf32_form | utf8_form, "Hangul syllable sequences are not joined",
     [](char32_t, char32_t b) { return is_hangul(b); }},
    {"9.2", true, utf32_form | utf8_form, "prepended characters are not joined to what follows",
     [](char32_t, char32_t b) { return !is_mark(b) && !is_zwj(b); }},
    {"13.0", true, utf32_form, "in UTF-32 regional indicators pair only at the start of a cluster, not after a joiner",
     [](char32_t a, char32_t b) { return are_regional_pair(a, b); }},
    {"999.0", false, utf32_form | utf8_form, "a joiner glues on any code point, and every mark extends",
     [](char32_t a, char32_t b) { return is_zwj(a) || is_mark(b); }},
};

// For n code points both breaks and rules hold n + 1 entries, the first for the start of the text
// and the last for its end.
struct conformance_case {
    std::u32string text;
    std::vector<bool> breaks;        // breaks[i]: a boundary before text[i] (i >= 1)
    std::vector<std::string> rules;  // rules[i]: the rule deciding that boundary
    std::string line;
};

std::vector<conformance_case> read_conformance_file(std::string const& path) {
    std::vector<conformance_case> cases;
    std::ifstream in(path);
    std::regex const rule_pattern(R"(\[([0-9.]+)\])");
    for (std::string line; std::getline(in, line);) {
        auto const hash = line.find('#');
        // Without a '#', hash is npos and substr returns the whole line.
        std::string const data = line.substr(0, hash);
        if (data.find_first_not_of(" \t") == std::string::npos) continue;
        conformance_case c;
        c.line = line;
        std::istringstream fields(data);
        for (std::string field; fields >> field;) {
            if (field == "\xC3\xB7" || field == "\xC3\x97") {  // ÷ and ×
                // The sign before the first code point is skipped here and entered below as true.
                // So "÷ 0020 × 0308 ÷ 0020 ÷" gives three code points and the breaks true, false,
                // true, true.
                if (!c.text.empty()) c.breaks.push_back(field == "\xC3\xB7");
            } else {
                if (c.breaks.empty()) c.breaks.push_back(true);
                c.text.push_back(static_cast<char32_t>(std::stoul(field, nullptr, 16)));
            }
        }
        // The iterator refers to the string and the pattern instead of copying them, so both are
        // named variables that outlive the loop. The rule numbers stand in brackets in the order
        // of the signs, the ones at both ends included.
        std::string const comment = hash == std::string::npos ? "" : line.substr(hash);
        for (std::sregex_iterator it(comment.begin(), comment.end(), rule_pattern), end; it != end; ++it)
            c.rules.push_back((*it)[1]);
        cases.push_back(std::move(c));
    }
    return cases;
}

// Turns lengths into the layout of conformance_case::breaks: {2, 1} with size 3 marks positions 0,
// 2 and 3. The lengths must not add up to more than size, since each running total is used as an
// index. If they add up to less, the last entry stays false.
std::vector<bool> breaks_from_lengths(std::vector<int> const& lengths, size_t size) {
    std::vector<bool> breaks(size + 1, false);
    size_t position = 0;
    for (int length : lengths) breaks[position += length] = true;
    breaks[0] = true;
    return breaks;
}

constexpr char const* conformance_path = "/usr/share/unicode/auxiliary/GraphemeBreakTest.txt";

void check_conformance(std::vector<int> (*clusters)(std::u32string const&), int form_bit, char const* form) {
    std::vector<conformance_case> const cases = read_conformance_file(conformance_path);
    // With no cases read, the loop below would have nothing to compare, so an empty file must fail
    // here.
    ASSERT_FALSE(cases.empty());
    std::set<std::string> rules_used;
    for (conformance_case const& c : cases) {
        // These two checks make the indexing by i below valid, and they stop the run if a line was
        // split wrongly.
        ASSERT_EQ(c.breaks.size(), c.text.size() + 1) << c.line;
        ASSERT_EQ(c.rules.size(), c.text.size() + 1) << c.line;
        std::vector<bool> const ours = breaks_from_lengths(clusters(c.text), c.text.size());
        ASSERT_TRUE(ours[c.text.size()]) << form << ": the clusters do not cover " << c.line;
        // Only inner boundaries are compared, because both ends of a text always break.
        for (size_t i = 1; i < c.text.size(); ++i) {
            if (ours[i] == c.breaks[i]) continue;
            documented_difference const* found = nullptr;
            for (documented_difference const& d : documented_differences)
                if ((d.forms & form_bit) && c.rules[i] == d.rule && d.ours_breaks == ours[i] &&
                    d.holds(c.text[i - 1], c.text[i]))
                    found = &d;
            if (found) {
                // No rule appears twice in the table, so its number is enough to record which
                // entry was used.
                rules_used.insert(found->rule);
            } else {
                ADD_FAILURE() << form << ": undocumented difference before code point " << i << " (rule " << c.rules[i]
                              << ", ours " << (ours[i] ? "breaks" : "joins") << ") in " << c.line;
            }
        }
    }
    // Every documented difference stays needed, so the list cannot hide a fault.
    for (documented_difference const& d : documented_differences)
        if (d.forms & form_bit) {
            // If the code under test moves closer to the full rules, an entry falls out of use and
            // this fails until the entry is removed.
            EXPECT_TRUE(rules_used.count(d.rule)) << form << ": rule " << d.rule << " never differs: " << d.why;
        }
}

bool have_conformance_file() {
    std::FILE* f = std::fopen(conformance_path, "r");
    if (f) std::fclose(f);
    return f != nullptr;
}

TEST(grapheme_conformance, utf32_form_differs_only_where_documented) {
    if (!have_conformance_file()) GTEST_SKIP() << conformance_path << " is missing (package unicode-data)";
    check_conformance(clusters_utf32, utf32_form, "UTF-32");
}

TEST(grapheme_conformance, utf8_form_differs_only_where_documented) {
    if (!have_conformance_file()) GTEST_SKIP() << conformance_path << " is missing (package unicode-data)";
    check_conformance(clusters_utf8, utf8_form, "UTF-8");
}

TEST(is_combining, is_exactly_the_marks_from_u0300_and_the_skin_tone_modifiers) {
    int mismatches = 0;
    // The end is inclusive, so 0x110000, the first value past the code space, is checked too.
    for (char32_t cp = 0; cp <= 0x110000; ++cp)
        if (is_combining(cp) != is_mark(cp) && ++mismatches <= 20)
            ADD_FAILURE() << "U+" << std::hex << static_cast<uint32_t>(cp) << " is_combining " << is_combining(cp);
    EXPECT_EQ(mismatches, 0);
}

// Neighbours on both sides fix the edges of the ranges, such as U+02FF and U+0370 around U+0300 to
// U+036F. The joiner U+200D is not combining; its glueing is a separate rule.
TEST(is_combining, chosen_code_points) {
    struct {
        char32_t cp;
        bool expected;
    } const cases[] = {
        {U'a', false},    {0x02FF, false},  {0x0300, true},  {0x036F, true},   {0x0370, false},  {0x0903, true},
        {0x20DD, true},   {0x0E33, false},  {0x200C, false}, {0x200D, false},  {0x1F3FA, false}, {0x1F3FB, true},
        {0x1F3FF, true},  {0x1F400, false}, {0xE0100, true}, {0xE01EF, true},  {0xE01F0, false}, {0x10FFFF, false},
        {0x0898, false},  // a mark only from Unicode 14.0 on
    };
    for (auto const& c : cases)
        EXPECT_EQ(is_combining(c.cp), c.expected) << "U+" << std::hex << static_cast<uint32_t>(c.cp);
}

// Two code points alone can give another answer than a whole text. U+0E01 and U+0E33 stay together
// here, while next_grapheme_boundary cuts them into {1, 1}. A joiner followed by 'a' breaks here,
// yet a, joiner, b is one cluster there.
TEST(is_grapheme_boundary, pairs) {
    struct {
        char32_t a, b;
        bool expected;
    } const cases[] = {
        {U'e', 0x0301, false},   {U'e', U'e', true},      {0x1F1E6, 0x1F1E7, false}, {0x1F1E6, U'a', true},
        {U'a', 0x1F1E6, true},   {U'a', 0x200D, false},   {0x200D, U'a', true},      {0x1F44D, 0x1F3FD, false},
        {0x0E01, 0x0E33, false}, {0x0E81, 0x0EB3, false}, {0x0E01, 0x0E32, true},    {U'\r', U'\n', true},
        {U'a', 0x0898, true},
    };
    for (auto const& c : cases) EXPECT_EQ(is_grapheme_boundary(c.a, c.b), c.expected) << hex_code_points({c.a, c.b});
}

// The same texts through both forms; the UTF-8 form's lengths are counted
// in code points too.
TEST(next_grapheme_boundary, clusters_of_texts_in_both_forms) {
    // Joiners and marks need something before them: U+200D and a at the start give {1, 1}, while
    // a, U+200D, b gives {3}. Regional indicators pair off from the left, so three of them give
    // {2, 1}.
    std::u32string const family = U"\U0001F468\u200D\U0001F469\u200D\U0001F467";
    std::u32string const flags = U"\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7";
    struct {
        std::u32string text;
        std::vector<int> utf32;
        std::vector<int> utf8;  // empty: as utf32
    } const cases[] = {
        {U"", {}, {}},
        {U"e", {1}, {}},
        {U"ee", {1, 1}, {}},
        {U"e\u0301", {2}, {}},
        {U"e\u0301\u0302x", {3, 1}, {}},
        {U"\u0301x", {1, 1}, {}},  // a mark at the start is a cluster of its own
        {flags, {2, 2}, {}},
        {flags.substr(0, 3), {2, 1}, {}},
        {U"a" + flags.substr(0, 2), {1, 2}, {}},
        {family, {5}, {}},
        {family + U"x", {5, 1}, {}},
        {U"\U0001F468\u200D", {2}, {}},  // a joiner at the end stays in the cluster
        {U"a\u200Db", {3}, {}},
        {U"\u200Da", {1, 1}, {}},
        {U"\U0001F44D\U0001F3FD", {2}, {}},
        {U"a\U0001F3FD", {2}, {}},
        {U"\u0915\u093E\u0915", {2, 1}, {}},  // a spacing mark extends
        {U"1\u20E3", {2}, {}},                // an enclosing mark extends
        {U"\u0E01\u0E33", {1, 1}, {}},        // sara am is not special here
        {U"a\u0898", {1, 1}, {}},             // not a mark in Unicode 11.0
        {U"a\u200C", {1, 1}, {}},             // a non-joiner is no mark
        {U"\r\n", {1, 1}, {}},
        {U"\U0001F600a", {1, 1}, {}},
        {U"\u1100\u1161", {1, 1}, {}},  // Hangul jamo are not joined
        // A regional indicator after a joiner takes a partner only in UTF-8.
        {U"\U0001F1E9\u200D" + flags.substr(0, 2), {3, 1}, {4}},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(clusters_utf32(c.text), c.utf32) << "UTF-32: " << hex_code_points(c.text);
        // An empty utf8 list stands for the same lengths as utf32, so only the one text on which
        // the forms differ spells out both.
        EXPECT_EQ(clusters_utf8(c.text), c.utf8.empty() ? c.utf32 : c.utf8) << "UTF-8: " << hex_code_points(c.text);
    }
}

// Byte lengths of the UTF-8 clusters up to where no cluster can start.
std::vector<int> byte_clusters(std::string const& bytes) {
    std::vector<int> lengths;
    char const* end = bytes.data() + bytes.size();
    for (char const* p = bytes.data(); p != end;) {
        char const* next = next_grapheme_boundary(p, end);
        // Here a lack of progress is an expected outcome: the list ends at the first byte that
        // does not decode, and it is empty if that is the first byte of all.
        if (next == p) break;
        lengths.push_back(static_cast<int>(next - p));
        p = next;
    }
    return lengths;
}

// Bytes after the stop are never reached, so "ab\xFFz" yields two clusters and no third for z. C0
// 80 would decode to U+0000 and ED A0 80 to U+D800, and both count as undecodable.
TEST(next_grapheme_boundary, utf8_stops_at_bytes_that_do_not_decode) {
    struct {
        std::string bytes;
        std::vector<int> clusters;
    } const cases[] = {
        {"ab\xFFz", {1, 1}},
        {"e\xCC\x81\xFF", {3}},  // the cluster before the bad byte ends there
        {"\xFFz", {}},           // no progress at the bad byte itself
        {"\xE0\xB8", {}},        // a sequence cut short
        {"a\xCC", {1}},
        {"a\xE2\x80\x8D\xFF", {4}},      // a joiner before a bad byte ends the cluster
        {"a\xE2\x80\x8D\xCC\x81", {6}},  // the joiner glues a mark on
        {"\xC0\x80", {}},                // an overlong form
        {"\xED\xA0\x80", {}},            // a surrogate
        {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD!", {8, 1}},
    };
    for (auto const& c : cases) EXPECT_EQ(byte_clusters(c.bytes), c.clusters) << testing::PrintToString(c.bytes);
}

// Five regional indicators make two pairs and a single one, hence 3. The count alone does not show
// that it stopped early: "ab\xFFzz" gives 2, just as "ab" would.
TEST(count_grapheme_clusters, texts) {
    struct {
        std::string text;
        unsigned long expected;
    } const cases[] = {
        {"", 0},
        {"abc", 3},
        {"e\xCC\x81z", 2},
        {utf8(U"\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7\U0001F1EE"), 3},
        {utf8(U"\U0001F468\u200D\U0001F469\u200D\U0001F467!"), 2},
        {"ab\xFFzz", 2},  // counting stops at the bad byte
        {"\xFF", 0},
    };
    for (auto const& c : cases)
        EXPECT_EQ(count_grapheme_clusters(c.text), c.expected) << testing::PrintToString(c.text);
}

// A null result means that skipping used up all clusters or met a bad byte; taking too few or none
// is no failure. For "abc", skip 3 gives null while skip 1 with take 0 gives an empty, non-null
// piece. Skip 1 and take 9 on the accented text returns the two clusters that are left.
TEST(grapheme_substring, slices_by_clusters) {
    std::string const accented = "e\xCC\x81xa\xCC\x82";  // é x â
    std::string const flags = utf8(U"\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7");
    // In these literals a hex escape swallows every hex digit that follows, so the character after
    // one must not be a digit or a letter from a to f, which is why x and z are used.
    struct {
        std::string text;
        unsigned long skip, take;
        bool null;
        std::string expected;
    } const cases[] = {
        {"abc", 3, 1, true, ""},
        {"abc", 4, 1, true, ""},
        {"abc", 1, 5, false, "bc"},
        {"abc", 0, 2, false, "ab"},
        {"abc", 2, 1, false, "c"},
        {"abc", 1, 0, false, ""},
        {accented, 0, 1, false, "e\xCC\x81"},
        {accented, 1, 1, false, "x"},
        {accented, 2, 1, false, "a\xCC\x82"},
        {accented, 1, 9, false, "xa\xCC\x82"},
        {flags, 1, 1, false, utf8(U"\U0001F1EB\U0001F1F7")},
        {"ab\xFFz", 1, 5, false, "b"},  // taking stops at the bad byte
        {"ab\xFFz", 3, 1, true, ""},    // skipping cannot pass it
        {"\xFF", 0, 1, false, ""},
    };
    for (auto const& c : cases) {
        substring const piece = grapheme_substring(c.text, c.skip, c.take);
        std::string const what =
            testing::PrintToString(c.text) + " skip " + std::to_string(c.skip) + " take " + std::to_string(c.take);
        EXPECT_EQ(piece.begin == nullptr, c.null) << what;
        if (c.null) continue;
        EXPECT_EQ(piece.str(), c.expected) << what;
        // The piece points into the text passed in and is no copy, so it is valid only as long as
        // that text.
        EXPECT_TRUE(piece.begin >= c.text.data() && piece.end <= c.text.data() + c.text.size()) << what;
    }
}

TEST(grapheme_substring, an_empty_text_comes_back_as_it_is) {
    char const empty[] = "";
    // An empty text is the exception to the null result: skip 2 goes past its end, yet its own
    // pointers come back.
    substring const piece = grapheme_substring(substring(empty, empty), 2, 1);
    EXPECT_EQ(piece.begin, empty);
    EXPECT_EQ(piece.end, empty);
}

// Sara am and its replacement differ by one code point and, in UTF-8, only in the last of three
// bytes: E0 B8 B3 becomes E0 B8 B2. So the replacement keeps the length of the text.
TEST(sara_am, code_points_and_utf8_prefixes) {
    EXPECT_TRUE(is_sara_am(0x0E33));
    EXPECT_TRUE(is_sara_am(0x0EB3));
    EXPECT_FALSE(is_sara_am(0x0E32));
    EXPECT_EQ(sara_am_to_aa(0x0E33), 0x0E32u);
    EXPECT_EQ(sara_am_to_aa(0x0EB3), 0x0EB2u);
    struct {
        std::string text;
        unsigned prefix;
        std::string replaced;
    } const cases[] = {
        {utf8(U"\u0E33abc"), 3, utf8(U"\u0E32abc")},
        {utf8(U"\u0EB3"), 3, utf8(U"\u0EB2")},
        {utf8(U"\u0E33\u0E33"), 3, utf8(U"\u0E32\u0E33")},  // only the leading one
        {utf8(U"\u0E32"), 0, utf8(U"\u0E32")},
        {utf8(U"\u0EB2x"), 0, utf8(U"\u0EB2x")},
        {utf8(U"a\u0E33"), 0, utf8(U"a\u0E33")},
        {"\xE0\xB8", 0, "\xE0\xB8"},
        {"", 0, ""},
    };
    for (auto const& c : cases) {
        // A length of 0 says that the text does not start with sara am. That includes the two-byte
        // text E0 B8, which lacks the deciding third byte and must come back unchanged.
        EXPECT_EQ(sara_am_prefix_length(c.text), c.prefix) << testing::PrintToString(c.text);
        EXPECT_EQ(replace_leading_sara_am(c.text), c.replaced) << testing::PrintToString(c.text);
    }
}

}  // namespace
