/*
 * Compares get_char_class with Python's unicodedata over the whole code space, then with a short
 * table that needs neither Python nor Unicode data files. The Python program returns a string of
 * one byte per code point, which the test indexes by code point. Where the program or the age file
 * is absent, the full comparison is skipped and the table still runs.
 */
#include "core/unicode/char_class.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/oracle.h"

namespace {

// Prints one byte per code point: the index of its general category in our
// numbering, or 255 for code points the tables' Unicode version (11.0) does
// not assign, whose category Python's newer data may give.
constexpr char const* categories_py = R"(
import sys, unicodedata
names = ("Lu Ll Lt Lm Lo Mn Mc Me Nd Nl No Pc Pd Ps Pe Pi Pf Po "
         "Sm Sc Sk So Zs Zl Zp Cc Cf Cs Co").split()
old = bytearray(0x110000)
for line in open(sys.argv[1], encoding="utf-8"):
    line = line.split("#", 1)[0].strip()
    if not line:
        continue
    cps, age = (f.strip() for f in line.split(";"))
    first, _, last = cps.partition("..")
    if tuple(map(int, age.split("."))) <= (11, 0):
        for cp in range(int(first, 16), int(last or first, 16) + 1):
            old[cp] = 1
out = bytearray(0x110000)
for cp in range(0x110000):
    category = unicodedata.category(chr(cp))
    out[cp] = names.index(category) if old[cp] and category != "Cn" else 255
sys.stdout.buffer.write(bytes(out))
)";

constexpr char const* derived_age_path = "/usr/share/unicode/DerivedAge.txt";

TEST(get_char_class, agrees_with_python_for_every_code_point_assigned_in_unicode_11) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 is not installed";
    if (std::FILE* f = std::fopen(derived_age_path, "r")) {
        std::fclose(f);
    } else {
        GTEST_SKIP() << derived_age_path << " is missing (package unicode-data)";
    }
    // The age file limits the comparison to Unicode 11.0: U+1F971 has age 12.0, and (12, 0) is
    // above (11, 0), so its byte is 255 whatever category Python gives.
    std::string const expected = test_support::run_python(categories_py, {}, {derived_age_path});
    // The loop indexes expected by every code point, so a short answer must end the test here.
    ASSERT_EQ(expected.size(), 0x110000u);
    int mismatches = 0;
    for (char32_t cp = 0; cp < 0x110000; ++cp) {
        // char may be signed, in which case the byte 255 would read as -1 and miss the comparison
        // below.
        auto const want = static_cast<unsigned char>(expected[cp]);
        // The numbering starts with Lu at 0, so class 0 stands both for an uppercase letter and
        // for an unassigned code point.
        int const want_class = want == 255 ? 0 : want;
        // The counter rises only on a mismatch; the first 20 are printed, and the rest only add to
        // the total.
        if (get_char_class(cp) != want_class && ++mismatches <= 20) {
            ADD_FAILURE() << "U+" << std::hex << static_cast<uint32_t>(cp) << ": ours " << std::dec
                          << get_char_class(cp) << ", python " << want_class;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// Many entries are edges: U+D800 and U+DFFF bound the surrogates, U+E000 follows them, and
// 0x110000 is the first value past the code space.
TEST(get_char_class, chosen_code_points) {
    struct {
        char32_t cp;
        int expected;
    } const cases[] = {
        {U'A', char_class_lu},   {U'a', char_class_ll},   {U'0', char_class_nd},    {U'_', char_class_pc},
        {U'-', char_class_pd},   {U' ', char_class_zs},   {0x0000, char_class_cc},  {0x007F, char_class_cc},
        {0x0080, char_class_cc}, {0x00AD, char_class_cf}, {0x0301, char_class_mn},  {0x0903, char_class_mc},
        {0x20DD, char_class_me}, {0x01C5, char_class_lt}, {0x2028, char_class_zl},  {0x2029, char_class_zp},
        {0xD800, char_class_cs}, {0xDFFF, char_class_cs}, {0xE000, char_class_co},  {0x10FFFD, char_class_co},
        {0x4E00, char_class_lo}, {0x9FEF, char_class_lo}, {0x1F97A, char_class_so},
        // Unassigned in Unicode 11.0 (U+1F971 came with 12.0), noncharacters, and beyond the code space.
        {0x0378, 0},             {0x1F971, 0},            {0xFDD0, 0},              {0x10FFFF, 0},
        {0x110000, 0},           {0xFFFFFFFF, 0},
    };
    for (auto const& c : cases)
        EXPECT_EQ(get_char_class(c.cp), c.expected) << "U+" << std::hex << static_cast<uint32_t>(c.cp);
}

}  // namespace
