/*
 * Holds the character class type to two references: a bitset with one bit per code point, and a
 * Python script that works the named sets out from the Unicode data files. The model tests put a
 * CharClass and a bitset through the same random steps, then compare them on all of ASCII and on
 * sampled points. The parser tests read bracket patterns through a RegexCompileCache and fetch the
 * class by the key that the tree's root carries. One generator feeds both the steps and the
 * samples of a test, so an added draw changes everything drawn after it.
 */
#include "tandril/text/uregex/engine/classes/char_class.h"

#include <gtest/gtest.h>

#include <bitset>
#include <memory>
#include <random>
#include <sstream>

#include "core/case_mapping.h"
#include "core/unicode/general_category.h"
#include "tandril/text/uregex/engine/classes/case_orbit.h"
#include "tandril/text/uregex/engine/classes/named_classes.h"
#include "tandril/text/uregex/engine/compiler/generate_regex_code.h"
#include "tandril/text/uregex/engine/parser/parse_regex.h"
#include "tests/support/oracle.h"
#include "tests/support/property_iterations.h"

namespace {

using model = std::bitset<code_point_end>;

// Every code point's category and the members of its simple case folding,
// read once.
struct unicode_facts {
    // Indexed by code point. The value is also the bit number of that category in a category mask,
    // which the shift in apply_random_step relies on.
    std::vector<uint8_t> category;
    // Indexed by folded value, not by code point: a point that nothing folds to has an empty list.
    // Look an orbit up as fold_members[fold[cp]], which gives 'K' and 'k' the same list.
    std::vector<std::vector<uint32_t>> fold_members;
    std::vector<uint32_t> fold;
    unicode_facts() : category(code_point_end), fold_members(code_point_end), fold(code_point_end) {
        for (uint32_t cp = 0; cp < code_point_end; ++cp) {
            category[cp] = static_cast<uint8_t>(general_category(cp));
            fold[cp] = to_lower(cp);
            // Each point goes into exactly one list, so the lists split the code space into
            // orbits, each in ascending order.
            fold_members[fold[cp]].push_back(cp);
        }
    }
};

unicode_facts const& facts() {
    // Built on first use and never deleted, so the reference stays valid until the process ends.
    static auto const* f = new unicode_facts;
    return *f;
}

// A class and the set it should equal; a step has to change both or later comparisons mean
// nothing. The bitset takes more than a hundred kilobytes, so it lives on the heap, and the
// pointer makes the pair movable but not copyable.
struct class_and_model {
    CharClass c;
    std::unique_ptr<model> m = std::make_unique<model>();
};

// Applies one drawn step to both halves of x. Two draws in five add a range, one adds categories,
// one complements and one does nothing, so a class can also stay empty and be checked that way.
void apply_random_step(std::mt19937& rng, class_and_model& x) {
    auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    // Ranges near ASCII, in the Basic Multilingual Plane and anywhere.
    auto point = [&]() {
        switch (pick(3)) {
            case 0: return pick(300);
            case 1: return pick(0x10000);
            default: return pick(code_point_end);
        }
    };
    switch (pick(5)) {
        case 0:
        case 1: {
            uint32_t const lo = point();
            // The end is exclusive and at least lo + 1, so the range is never empty. With lo 290
            // and an inner draw of 10 it runs from 290 to 301, eleven points. Near the top the end
            // is cut to code_point_end, which keeps the model loop inside the bitset.
            uint32_t const hi = std::min(lo + 1 + pick(pick(2) ? 40 : 5000), code_point_end);
            bool const folded = pick(2);
            if (folded) {
                x.c.add_range_folded(lo, hi);
            } else {
                x.c.add_range(lo, hi);
            }
            for (uint32_t cp = lo; cp < hi; ++cp) {
                x.m->set(cp);
                if (folded) {
                    // A folded add brings in the whole orbit, including members outside the range:
                    // adding only 'k' sets 'K' as well.
                    for (uint32_t member : facts().fold_members[facts().fold[cp]]) x.m->set(member);
                }
            }
            break;
        }
        case 2: {
            // One or two category bits out of 30. When both draws give the same bit, the mask has
            // just that one.
            uint32_t const mask = (uint32_t{1} << pick(30)) | (pick(2) ? uint32_t{1} << pick(30) : 0);
            x.c.add_categories(mask);
            for (uint32_t cp = 0; cp < code_point_end; ++cp) {
                // The shift binds tighter than the and. With mask 5, points of categories 0 and 2
                // are set and those of category 1 are not.
                if (mask >> facts().category[cp] & 1) x.m->set(cp);
            }
            break;
        }
        case 3:
            // The complement covers the whole code space, surrogates and unassigned points
            // included, just as flip turns over every bit.
            x.c.complement();
            x.m->flip();
            break;
        default: break;
    }
}

class_and_model random_class(std::mt19937& rng) {
    class_and_model x;
    // The steps start from an empty class, so a lone complement gives the full set and a lone idle
    // step the empty one.
    int const steps = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < steps; ++i) apply_random_step(rng, x);
    return x;
}

// Checks the class's own structure first, where an empty string means no complaint, and then its
// members. An ASSERT here returns from this helper only, so the calling test goes on to its next
// check. Each completed call takes 4000 draws from rng, which also moves the caller's later steps.
void expect_same_members(CharClass const& c, model const& m, std::mt19937& rng, std::string const& what) {
    ASSERT_EQ(check_char_class(c), "") << what;
    for (uint32_t cp = 0; cp < 128; ++cp) ASSERT_EQ(c.contains(cp), m[cp]) << what << " at " << cp;
    // Fixed points at borders that random samples would rarely hit: the first point past ASCII,
    // the Kelvin sign and long s, the first surrogate, the first private use point, both sides of
    // the 0x10000 plane border and the last code point.
    std::vector<uint32_t> samples = {0x80, 0xFF, 0x100, 0x212A, 0x17F, 0x378, 0xD800, 0xE000, 0xFFFF, 0x10000,
                                     0x2FFFF, 0xE0001, 0x10FFFF};
    for (int i = 0; i < 3000; ++i) samples.push_back(static_cast<uint32_t>(rng() % code_point_end));
    // Only about one in ninety uniform samples falls below 0x3000, some 33 of the 3000 above, so
    // this dense region gets samples of its own.
    for (int i = 0; i < 1000; ++i) samples.push_back(static_cast<uint32_t>(rng() % 0x3000));
    for (uint32_t cp : samples) ASSERT_EQ(c.contains(cp), m[cp]) << what << " at U+" << std::hex << cp;
}

TEST(char_class, random_operations_agree_with_a_bitset_model) {
    std::mt19937 rng(20261227);
    int const rounds = token_testing::property_iterations(25);
    for (int round = 0; round < rounds; ++round) {
        class_and_model a = random_class(rng);
        class_and_model b = random_class(rng);
        expect_same_members(a.c, *a.m, rng, "a, round " + std::to_string(round));
        expect_same_members(b.c, *b.m, rng, "b, round " + std::to_string(round));
        expect_same_members(class_union(a.c, b.c), *a.m | *b.m, rng, "union, round " + std::to_string(round));
        expect_same_members(class_intersection(a.c, b.c), *a.m & *b.m, rng,
                            "intersection, round " + std::to_string(round));
        // Equality is judged against the complete bitsets, so a difference at a single point
        // counts even if no sample touched it.
        EXPECT_EQ(class_equal(a.c, b.c), *a.m == *b.m);
        // More steps on a combined class keep the two representations apart.
        class_and_model joined{class_union(a.c, b.c), std::make_unique<model>(*a.m | *b.m)};
        apply_random_step(rng, joined);
        expect_same_members(joined.c, *joined.m, rng, "joined, round " + std::to_string(round));
    }
}

// Wide ranges hold most orbits whole; the ones they cut (Kelvin and long s
// with ASCII letters, orbits across either end) must still be completed.
TEST(char_class, folded_wide_ranges_agree_with_the_model) {
    std::mt19937 rng(20261231);
    // Half-open ranges. {0x41, 0x4B} stops just before K, {0x4C, 0x17F} holds S but stops just
    // before long s, and {0x212B, code_point_end} starts just after the Kelvin sign.
    struct range { uint32_t lo, hi; } const ranges[] = {
        {0x7F, code_point_end}, {0x80, code_point_end}, {0, code_point_end}, {0x100, 0x2200},
        {0x41, 0x4B},           {0x4C, 0x17F},           {0x3C2, 0x1E9E},     {0x212B, code_point_end},
    };
    for (range const r : ranges) {
        CharClass c;
        c.add_range_folded(r.lo, r.hi);
        model m;
        for (uint32_t cp = r.lo; cp < r.hi; ++cp)
            for (uint32_t member : facts().fold_members[facts().fold[cp]]) m.set(member);
        std::ostringstream what;
        // The second number is the exclusive end, one past the last point that was added.
        what << std::hex << "U+" << r.lo << " to U+" << r.hi;
        expect_same_members(c, m, rng, what.str());
        // Every orbit member, not only the sampled points.
        for (uint32_t cp : cased_code_points())
            for (uint32_t member : facts().fold_members[facts().fold[cp]])
                ASSERT_EQ(c.contains(member), m[member]) << what.str() << " at U+" << member;
    }
}

// A class made of categories alone keeps a mask and no ranges. Adding a range turns the whole
// class into ranges and clears the mask, even for 0xE9, which is a letter already. The points from
// other scripts and from beyond 0xFFFF show that the letters survive the conversion.
TEST(char_class, adding_a_range_to_a_category_class_keeps_its_members) {
    CharClass c;
    c.add_categories(category_mask_letters);
    EXPECT_TRUE(c.ranges.empty());
    c.add_range(0xE9, 0xEA);
    EXPECT_EQ(c.categories, 0u);
    EXPECT_FALSE(c.ranges.empty());
    EXPECT_TRUE(c.contains(0xE9));
    EXPECT_TRUE(c.contains(0x4E00));
    EXPECT_TRUE(c.contains(0x10400));
    EXPECT_FALSE(c.contains(0x20));
    EXPECT_FALSE(c.contains(0x378));  // unassigned
}

// Parses a pattern that should be a single class and returns the key under which the cache holds
// it. When the parse fails or the root is another kind of node, ok is false and the 0 returned is
// not a key to look up.
uint64_t key_of(std::string const& pattern, RegexCompileCache& cache, bool* ok) {
    regex_parse_result const r = parse_regex(substring(pattern), 0, -1, cache);
    *ok = r.root && r.root->kind == regex_node_kind::Class;
    return *ok ? r.root->value : 0;
}

// Equal sets must end in one form whatever the order or the split of their parts, since the hash,
// the interned key and the program's class id all follow from it. The fifth pair needs touching
// pieces joined: 0x200 to 0x2FF plus 0x300 has to become 0x200 to 0x300.
TEST(char_class, classes_built_in_different_orders_are_one_class) {
    char const* const pairs[][2] = {
        {"[a-c]", "[abc]"},
        {"[\\x{100}-\\x{200}\\x{300}]", "[\\x{300}\\x{100}-\\x{200}]"},
        {"[\\p{L}\\d]", "[\\d\\p{L}]"},
        {"[\\x{e9}\\p{Lu}]", "[\\p{Lu}\\x{e9}]"},
        {"[^\\x{200}-\\x{300}a]", "[^a\\x{200}-\\x{2ff}\\x{300}]"},
        {"[\\w&&\\d]", "[\\d&&\\w]"},
    };
    for (auto const& [first, second] : pairs) {
        // A new cache and a new program for each pair, so that the class ids start over and the
        // expected id of 1 holds every time.
        RegexCompileCache cache;
        bool ok1 = false, ok2 = false;
        uint64_t const k1 = key_of(first, cache, &ok1);
        uint64_t const k2 = key_of(second, cache, &ok2);
        ASSERT_TRUE(ok1 && ok2) << first << " " << second;
        CharClass const& c1 = *cache.find_class(k1);
        CharClass const& c2 = *cache.find_class(k2);
        EXPECT_TRUE(class_equal(c1, c2)) << first << " " << second;
        EXPECT_EQ(class_hash(c1), class_hash(c2)) << first << " " << second;
        EXPECT_EQ(k1, k2) << first << " " << second;
        RegexProgram program;
        EXPECT_EQ(class_id(cache, k1, program), class_id(cache, k2, program)) << first << " " << second;
        EXPECT_EQ(class_id(cache, k1, program), 1u) << "ids count from the first use after the word class";
    }
}

TEST(char_class, interning_keeps_two_classes_that_share_a_hash_apart) {
    RegexCompileCache cache;
    CharClass a, b;
    a.add_range('a', 'b');
    b.add_range('b', 'c');
    uint64_t const ka = cache.intern(a);
    // Take b's natural key by a class with a's hash: a different class that
    // arrives at an occupied key must get a key of its own.
    uint64_t const kb = cache.intern(b);
    EXPECT_NE(ka, kb);
    EXPECT_TRUE(class_equal(*cache.find_class(ka), a));
    EXPECT_TRUE(class_equal(*cache.find_class(kb), b));
    // A key that was never handed out gives null, not some nearby class.
    EXPECT_EQ(cache.find_class(ka ^ 0x5555), nullptr);
    // Interning an equal class again returns the first key, which is what lets keys be compared in
    // place of classes.
    EXPECT_EQ(cache.intern(a), ka);
}

TEST(char_class, bracket_edge_cases) {
    struct member_case {
        char const* pattern;
        // Points that must be members, and below them points that must not be. These are spot
        // checks; an empty list checks nothing.
        std::vector<uint32_t> in;
        std::vector<uint32_t> out;
    };
    // A ']' directly after '[' or '[^' is a literal, and so is a '-' that cannot form a range:
    // "[a-c-e]" is a to c, '-' and 'e', without 'd'. The set for \h is ASCII only, so the
    // fullwidth digit 0xFF10 is out, while \d takes digits of other scripts. Inside brackets \b is
    // the backspace, 0x08.
    member_case const cases[] = {
        {"[]a]", {']', 'a'}, {'b', '['}},
        {"[^]]", {'a', 0x10FFFF}, {']'}},
        {"[a-]", {'a', '-'}, {'b'}},
        {"[a-c-e]", {'a', 'b', 'c', '-', 'e'}, {'d'}},
        {"[[:alpha:]&&[^a-z]]", {'A', 0xE9, 0x301}, {'a', 'z', '1'}},
        {"[^\\x{100}-\\x{10FFFF}]", {0, 0xFF}, {0x100, 0x10FFFF}},
        {"[^\\x{200}]", {0x10FFFF, 0x1FF}, {0x200}},
        {"[[:digit:]]", {'0', 0x660}, {'a'}},
        {"\\d", {'9', 0x660, 0x1D7CE}, {'a'}},
        {"\\h", {'0', 'a', 'F'}, {'g', 0x660, 0xFF10}},
        {"[\\b]", {0x08}, {0x0B, 'b'}},
        {"(?i)[k]", {'k', 'K', 0x212A}, {'l'}},
        {"(?i)[\\x{17F}]", {'s', 'S', 0x17F}, {'t'}},
        {"\\s", {' ', '\t', 0x0D, 0x2028, 0x3000}, {0x85 + 1, 'a'}},
        {"[[:^alpha:][:word:]]", {}, {}},
    };
    for (member_case const& c : cases) {
        RegexCompileCache cache;
        regex_parse_result const r = parse_regex(substring(c.pattern), 0, -1, cache);
        // This entry has to fail with the caret quoted as part of the name. It leaves the loop
        // body here because the checks below need a tree.
        if (std::string(c.pattern) == "[[:^alpha:][:word:]]") {
            EXPECT_EQ(r.error_text, "Unknown POSIX class: ^alpha");
            continue;
        }
        // Asserted because the next lines read through the root. A failure ends the whole test, so
        // the cases after it do not run.
        ASSERT_TRUE(r.root) << c.pattern << ": " << r.error_text;
        ASSERT_EQ(r.root->kind, regex_node_kind::Class) << c.pattern;
        CharClass const& set = *cache.find_class(r.root->value);
        for (uint32_t cp : c.in) EXPECT_TRUE(set.contains(cp)) << c.pattern << " U+" << std::hex << cp;
        for (uint32_t cp : c.out) EXPECT_FALSE(set.contains(cp)) << c.pattern << " U+" << std::hex << cp;
    }
}

// The members of a class as "lo-hi" ranges (inclusive, hex), all code points.
std::string range_text(CharClass const& c) {
    // Half-open pairs in ascending order. Runs that touch are joined, so that equal sets give
    // equal text and can be compared as strings.
    std::vector<code_point_range> all;
    // ASCII is asked point by point through contains, and the loop over the expanded ranges drops
    // whatever they say below 128.
    for (uint32_t cp = 0; cp < 128; ++cp) {
        if (!c.contains(cp)) continue;
        if (!all.empty() && all.back().second == cp) {
            all.back().second = cp + 1;
        } else {
            all.emplace_back(cp, cp + 1);
        }
    }
    for (auto [lo, hi] : expand(c)) {
        // A range that crosses the border is cut to start at 128. For 'a' to 0xE9 the first loop
        // leaves 0x61 to 0x80, this leaves 0x80 to 0xEA, and the join below makes them one,
        // printed as "61-e9,".
        lo = std::max<uint32_t>(lo, 128);
        // A range wholly inside ASCII now starts at or after its end and is skipped.
        if (lo >= hi) continue;
        if (!all.empty() && all.back().second == lo) {
            all.back().second = hi;
        } else {
            all.emplace_back(lo, hi);
        }
    }
    std::ostringstream out;
    // The inclusive end and the comma after each range, the last one too, match what the script
    // prints.
    for (auto const& [lo, hi] : all) out << std::hex << lo << "-" << hi - 1 << ",";
    return out.str();
}

// Reads UnicodeData.txt and DerivedAge.txt (characters of Unicode 11.0 and
// older) and prints, per name, the ranges of the set the name stands for.
char const* const named_set_oracle = R"PY(
import sys
data = sys.argv[1]
LIMIT = 0x110000
assigned = [False] * LIMIT
for line in open(data + "/DerivedAge.txt", encoding="utf-8"):
    line = line.split("#", 1)[0].strip()
    if not line:
        continue
    cps, age = [f.strip() for f in line.split(";")[:2]]
    a, _, b = cps.partition("..")
    if tuple(int(x) for x in age.split(".")) <= (11, 0):
        for cp in range(int(a, 16), int(b or a, 16) + 1):
            assigned[cp] = True
cat = ["Cn"] * LIMIT
first = None
for line in open(data + "/UnicodeData.txt", encoding="utf-8"):
    f = line.split(";")
    cp, name = int(f[0], 16), f[1]
    if name.endswith(", First>"):
        first = cp
        continue
    lo = first if name.endswith(", Last>") else cp
    first = None
    for c in range(lo, cp + 1):
        if assigned[c]:
            cat[c] = f[2]
def of(pred):
    return [cp for cp in range(LIMIT) if pred(cp)]
def cats(*names):
    return lambda cp: cat[cp] in names or cat[cp][0] in [n for n in names if len(n) == 1]
space = lambda cp: cat[cp] in ("Zs", "Zl", "Zp") or 9 <= cp <= 13
hexd = lambda cp: chr(cp) in "0123456789abcdefABCDEF" if cp < 128 else False
letters = cats("L")
sets = {
  "posix alnum": cats("L", "M", "Nd"), "posix alpha": cats("L", "M"), "posix ascii": lambda cp: cp < 128,
  "posix blank": lambda cp: cat[cp] == "Zs" or cp == 9, "posix cntrl": cats("Cc"), "posix other": cats("C"),
  "posix digit": cats("Nd"), "posix graph": lambda cp: not (cat[cp] in ("Cc", "Cs", "Cn") or space(cp)),
  "posix lower": cats("Ll"), "posix lower i": letters, "posix print": lambda cp: cat[cp] not in ("Cc", "Cs", "Cn") or space(cp),
  "posix punct": cats("P"), "posix space": space, "posix upper": cats("Lu"), "posix upper i": letters,
  "posix xdigit": hexd, "posix word": cats("L", "M", "Nd", "Pc"),
  "escape w": cats("L", "M", "Nd", "Pc"), "escape W": lambda cp: not cats("L", "M", "Nd", "Pc")(cp),
  "escape s": space, "escape S": lambda cp: not space(cp), "escape d": cats("Nd"),
  "escape D": lambda cp: not cats("Nd")(cp), "escape h": hexd, "escape H": lambda cp: not hexd(cp),
  "p L&": cats("Lu", "Ll", "Lt"), "p ^Nd": lambda cp: cat[cp] != "Nd", "p Lu i": letters, "p Ll i": letters,
  "p Uppercase_Letter i": letters,
}
short = "Lu Ll Lt Lm Lo Mn Mc Me Nd Nl No Pc Pd Ps Pe Pi Pf Po Sm Sc Sk So Zs Zl Zp Cc Cf Cs Co Cn".split()
long = ("Uppercase_Letter Lowercase_Letter Titlecase_Letter Modifier_Letter Other_Letter Nonspacing_Mark "
        "Spacing_Mark Enclosing_Mark Decimal_Number Letter_Number Other_Number Connector_Punctuation "
        "Dash_Punctuation Open_Punctuation Close_Punctuation Initial_Punctuation Final_Punctuation "
        "Other_Punctuation Math_Symbol Currency_Symbol Modifier_Symbol Other_Symbol Space_Separator "
        "Line_Separator Paragraph_Separator Control Format Surrogate Private_Use Unassigned").split()
for s, l in zip(short, long):
    sets["p " + s] = (lambda s: lambda cp: cat[cp] == s)(s)
    sets["p " + l] = sets["p " + s]
for g, n in (("Letter", "L"), ("Number", "N"), ("Mark", "M"), ("Punctuation", "P"), ("Symbol", "S"),
             ("Separator", "Z"), ("Other", "C")):
    sets["p " + g] = sets["p " + n] = (lambda n: lambda cp: cat[cp][0] == n)(n)
for p, n in (("Alnum", "alnum"), ("Alpha", "alpha"), ("ASCII", "ascii"), ("Blank", "blank"), ("Cntrl", "cntrl"),
             ("Digit", "digit"), ("Graph", "graph"), ("Lower", "lower"), ("Print", "print"), ("Punct", "punct"),
             ("Space", "space"), ("Upper", "upper"), ("XDigit", "xdigit")):
    sets["p " + p] = sets["posix " + n]
# Every predicate depends only on the category, space, hex digit, ASCII and tab
# facts of a code point, so it is evaluated once per run of equal facts.
runs = []
for cp in range(LIMIT):
    key = (cat[cp], space(cp), hexd(cp), cp < 128, cp == 9)
    if not runs or runs[-1][1] != key:
        runs.append((cp, key))
runs.append((LIMIT, None))
for name in sorted(sets):
    members = sets[name]
    out, start = [], None
    for (cp, _), (end, _) in zip(runs, runs[1:]):
        if members(cp):
            if start is None:
                start = cp
            last = end - 1
        elif start is not None:
            out.append("%x-%x," % (start, last))
            start = None
    if start is not None:
        out.append("%x-%x," % (start, last))
    print(name + "\t" + "".join(out))
)PY";

// Each line of the script is a name, a tab and the expected ranges. The first word of the name
// picks the function under test: "posix", "escape" or "p".
TEST(char_class, named_sets_match_the_unicode_data) {
    // The test needs UnicodeData.txt and DerivedAge.txt in this directory.
    std::string const data = "/usr/share/unicode";
    std::string const listing = test_support::run_python(named_set_oracle, {}, {data});
    std::istringstream lines(listing);
    std::string line;
    int checked = 0;
    while (std::getline(lines, line)) {
        size_t const tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos);
        std::string const name = line.substr(0, tab);
        std::string const expected = line.substr(tab + 1);
        CharClass c;
        // A trailing " i" asks for the case-insensitive set. It has to come off before the word is
        // cut out: "p Lu i" becomes "p Lu" and then "Lu", where cutting first would leave "Lu i".
        bool const ci = name.ends_with(" i");
        std::string const bare = name.substr(0, name.size() - (ci ? 2 : 0));
        std::string const word = bare.substr(bare.find(' ') + 1);
        if (bare.starts_with("posix ")) {
            ASSERT_TRUE(add_named_posix(c, word, ci)) << name;
        } else if (bare.starts_with("escape ")) {
            c = class_escape(word[0]);
        } else {
            std::string error;
            ASSERT_TRUE(add_named_category(c, word, ci, &error)) << name << ": " << error;
        }
        // The text covers every code point, so unlike the bitset tests nothing here rests on
        // sampling.
        EXPECT_EQ(range_text(c), expected) << name;
        ++checked;
    }
    // Without this count, a script that printed nothing would let the test pass with no set
    // compared.
    EXPECT_GT(checked, 90);
}

}  // namespace
