/*
 * Compares the case mapping functions with tables built from the system's Unicode data files. The
 * fixture parses the files before each of its tests, fills a folded value for each code point and
 * groups the code points of the BMP that share one. The tests then walk whole ranges and derive
 * the expected answer from those tables. They are skipped when the data is missing, while the last
 * test uses a fixed table and needs no files.
 */
#include "core/case_mapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string const unicode_dir = "/usr/share/unicode/";

// An inclusive range of code points; a line for a single code point has first equal to last.
struct unicode_line {
    uint32_t first, last;
    std::vector<std::string> fields;  // the fields after the code point column
};

std::string trimmed(std::string s) {
    size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// The data lines of a Unicode data file; false when it cannot be read.
bool read_unicode_file(std::string const& name, std::vector<unicode_line>* out) {
    std::ifstream in(unicode_dir + name);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        // Without a '#', find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        if (trimmed(line).empty()) continue;
        std::vector<std::string> parts;
        std::stringstream ss(line);
        std::string part;
        while (std::getline(ss, part, ';')) parts.push_back(trimmed(part));
        unicode_line entry;
        // For "0041..005A" dots is 4, so the range is 0x41 to 0x5A. Without dots it is npos, and
        // substr(0, npos) takes the whole column.
        size_t dots = parts[0].find("..");
        entry.first = static_cast<uint32_t>(std::stoul(parts[0].substr(0, dots), nullptr, 16));
        entry.last = dots == std::string::npos ? entry.first
                                               : static_cast<uint32_t>(std::stoul(parts[0].substr(dots + 2), nullptr, 16));
        // Dropping the first column shifts the indexes: fields[0] is the age in one file and the
        // folding status in the other, where fields[1] is the mapping.
        entry.fields.assign(parts.begin() + 1, parts.end());
        out->push_back(entry);
    }
    return true;
}

// The expected case data: Unicode 11.0's simple case folding of the code
// points that existed then.
class case_data : public testing::Test {
protected:
    void SetUp() override {
        std::vector<unicode_line> ages, folding;
        if (!read_unicode_file("DerivedAge.txt", &ages) || !read_unicode_file("CaseFolding.txt", &folding)) {
            GTEST_SKIP() << "The Unicode data files are missing: install unicode-data for "
                         << unicode_dir << "CaseFolding.txt and DerivedAge.txt";
        }
        std::vector<bool> old_enough(0x110000, false);
        for (auto const& line : ages) {
            // stoi stops at the dot, so "5.2" gives major 5 and minor 2. The installed files may
            // describe a later Unicode, so this keeps "11.0" and leaves out "12.0".
            int major = std::stoi(line.fields[0]);
            int minor = std::stoi(line.fields[0].substr(line.fields[0].find('.') + 1));
            if (major < 11 || (major == 11 && minor == 0))
                for (uint32_t cp = line.first; cp <= line.last; ++cp) old_enough[cp] = true;
        }
        lower.resize(0x110000);
        // Code points without a usable folding line map to themselves.
        for (uint32_t cp = 0; cp < lower.size(); ++cp) lower[cp] = cp;
        for (auto const& line : folding) {
            std::string const& status = line.fields[0];
            // C and S are the foldings to a single code point. F lines can give several code
            // points and T lines are for Turkic languages, so both are passed over; that is why
            // U+0130 keeps its own value.
            if ((status == "C" || status == "S") && old_enough[line.first])
                lower[line.first] = static_cast<uint32_t>(std::stoul(line.fields[1], nullptr, 16));
        }
        // Orbits: the BMP code points grouped by their folded value.
        for (uint32_t cp = 0; cp <= 0xFFFF; ++cp) classes[lower[cp]].push_back(cp);
    }

    // Meant for BMP code points, which are always members of their own group. For others,
    // operator[] may insert and return an empty list.
    std::vector<uint32_t> const& orbit_of(uint32_t cp) { return classes[lower[cp]]; }

    // Indexed by code point over the full Unicode range, whereas the groups below hold BMP members
    // only.
    std::vector<uint32_t> lower;
    std::map<uint32_t, std::vector<uint32_t>> classes;  // members in ascending order
};

TEST_F(case_data, to_lower_is_the_simple_folding_of_every_bmp_code_point) {
    for (uint32_t cp = 0; cp <= 0xFFFF; ++cp) {
        ASSERT_EQ(to_lower(cp), lower[cp]) << std::hex << "U+" << cp;
        // The non-ASCII variant is held to the table only from 0x80 up; its result for ASCII input
        // is not checked.
        if (cp >= 0x80) {
            ASSERT_EQ(to_lower_non_ascii(cp), lower[cp]) << std::hex << "U+" << cp;
        }
    }
}

// Above the BMP only Deseret and Warang Citi are mapped, as pairs of a
// capital and a small letter.
TEST_F(case_data, above_the_bmp_only_two_scripts_are_mapped) {
    auto is_capital = [](uint32_t cp) { return (cp >= 0x10400 && cp <= 0x10427) || (cp >= 0x118A0 && cp <= 0x118BF); };
    std::map<uint32_t, uint32_t> capital_of;
    for (uint32_t cp = 0x10000; cp <= 0x10FFFF; ++cp)
        if (is_capital(cp)) capital_of[lower[cp]] = cp;
    // The map is keyed by small letter, so two capitals sharing one would collapse into a single
    // entry and lower the count. The ranges above hold 40 and 32 capitals.
    ASSERT_EQ(capital_of.size(), 40u + 32u) << "the data maps the capitals one to one";
    for (uint32_t cp = 0x10000; cp <= 0x10FFFF; ++cp) {
        // Expected results for the pair U+10400 and U+10428: to_lower gives 0x10428 for both,
        // swap_case exchanges them, and case_fold gives the capital 0x10400 for both.
        uint32_t low = is_capital(cp) ? lower[cp] : cp;
        uint32_t swapped = is_capital(cp) ? lower[cp] : capital_of.count(cp) ? capital_of[cp] : cp;
        uint32_t folded = capital_of.count(cp) ? capital_of[cp] : cp;
        ASSERT_EQ(to_lower(cp), low) << std::hex << "U+" << cp;
        ASSERT_EQ(to_lower_non_ascii(cp), low) << std::hex << "U+" << cp;
        ASSERT_EQ(swap_case(cp), swapped) << std::hex << "U+" << cp;
        ASSERT_EQ(case_fold(cp), folded) << std::hex << "U+" << cp;
    }
    // Values beyond the last code point, 0x10FFFF, must come back unchanged.
    for (uint32_t cp : {0x110000u, 0xFFFFFFFFu}) {
        EXPECT_EQ(to_lower(cp), cp);
        EXPECT_EQ(swap_case(cp), cp);
        EXPECT_EQ(case_fold(cp), cp);
    }
}

TEST_F(case_data, swap_case_steps_through_each_orbit_in_ascending_order) {
    for (uint32_t cp = 0; cp <= 0xFFFF; ++cp) {
        auto const& members = orbit_of(cp);
        uint32_t expected = cp;
        // ASCII input is expected back unchanged, even for letters. Other members step to the next
        // and wrap at the end: in the group 0x03A3, 0x03C2, 0x03C3, the last goes back to 0x03A3.
        if (cp > 0x7F && members.size() > 1) {
            auto at = std::find(members.begin(), members.end(), cp);
            expected = at + 1 == members.end() ? members.front() : at[1];
        }
        ASSERT_EQ(swap_case(cp), expected) << std::hex << "U+" << cp;
    }
}

TEST_F(case_data, case_fold_gives_the_smallest_other_member_of_the_orbit) {
    for (uint32_t cp = 0; cp <= 0xFFFF; ++cp) {
        uint32_t expected = cp;
        // Only a code point that is its own folded value moves. The group is ascending, so the
        // first other member is the smallest: 0x03C3 gives 0x03A3, while 0x03A3 folds elsewhere
        // and stays.
        if (lower[cp] == cp) {
            for (uint32_t member : orbit_of(cp)) {
                if (member != cp) {
                    expected = member;
                    break;
                }
            }
        }
        ASSERT_EQ(case_fold(cp), expected) << std::hex << "U+" << cp;
    }
}

TEST(case_mapping, known_values) {
    // Columns are the input, then the results of to_lower, swap_case and case_fold. The lower
    // column is the folded value, which is not always a small letter: Cherokee 0x13F8 goes to the
    // capital 0x13F0.
    struct {
        uint32_t cp, lower, swapped, folded;
    } const cases[] = {
        {'A', 'a', 'A', 'A'},
        {'a', 'a', 'a', 'A'},
        {'1', '1', '1', '1'},
        {0x00B5, 0x03BC, 0x039C, 0x00B5},   // micro sign
        {0x017F, 's', 'S', 0x017F},         // long s
        {0x03C2, 0x03C3, 0x03C3, 0x03C2},   // final sigma
        {0x03A3, 0x03C3, 0x03C2, 0x03A3},
        {0x03C3, 0x03C3, 0x03A3, 0x03A3},
        {0x1E9E, 0x00DF, 0x00DF, 0x1E9E},   // capital sharp s
        {0x00DF, 0x00DF, 0x1E9E, 0x1E9E},
        {0x00E9, 0x00E9, 0x00C9, 0x00C9},
        {0x00C9, 0x00E9, 0x00E9, 0x00C9},
        {0x212A, 'k', 'K', 0x212A},         // Kelvin sign
        {0x0130, 0x0130, 0x0130, 0x0130},   // no simple folding
        {0x13F8, 0x13F0, 0x13F0, 0x13F8},   // Cherokee small letter ye
        {0xAB70, 0x13A0, 0x13A0, 0xAB70},
        {0x1C89, 0x1C89, 0x1C89, 0x1C89},   // newer than Unicode 11.0
        {0x10400, 0x10428, 0x10428, 0x10400},
        {0x10428, 0x10428, 0x10400, 0x10400},
        {0x118A0, 0x118C0, 0x118C0, 0x118A0},
        {0x104B0, 0x104B0, 0x104B0, 0x104B0},  // Osage is not mapped
    };
    for (auto const& c : cases) {
        EXPECT_EQ(to_lower(c.cp), c.lower) << std::hex << "U+" << c.cp;
        EXPECT_EQ(swap_case(c.cp), c.swapped) << std::hex << "U+" << c.cp;
        EXPECT_EQ(case_fold(c.cp), c.folded) << std::hex << "U+" << c.cp;
    }
}

}  // namespace
