/*
 * Feeds decode_utf16_unit one unit at a time and checks its result, its output and the high
 * surrogate it holds. The caller owns that held value, passes it to each call and starts it at 0,
 * which means nothing is held. The table checks single steps from a given state, while the Python
 * test runs a whole text through one held value.
 */
#include "core/unicode/decode_utf16_unit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/support/oracle.h"

namespace {

struct unit_step {
    uint16_t pending_before;
    uint32_t unit;
    int result;
    uint16_t pending_after;
    char32_t written;  // 0: nothing written
};

TEST(decode_utf16_unit, each_kind_of_unit_with_and_without_a_held_high_surrogate) {
    // A pair combines as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600 for D83D DE00. After a held
    // surrogate, a unit that is not a low one is invalid and leaves the held value in place, so a
    // caller who wants to go on must clear it.
    unit_step const steps[] = {
        {0, 0x0041, utf16_unit_done, 0, 0x41},
        {0, 0x0000, utf16_unit_done, 0, 0},
        {0, 0xD7FF, utf16_unit_done, 0, 0xD7FF},
        {0, 0xE000, utf16_unit_done, 0, 0xE000},
        {0, 0xFFFF, utf16_unit_done, 0, 0xFFFF},
        {0, 0xD800, utf16_unit_pending, 0xD800, 0},
        {0, 0xDBFF, utf16_unit_pending, 0xDBFF, 0},
        {0, 0xDC00, utf16_unit_invalid, 0, 0},
        {0, 0xDFFF, utf16_unit_invalid, 0, 0},
        {0xD800, 0xDC00, utf16_unit_done, 0, 0x10000},
        {0xD83D, 0xDE00, utf16_unit_done, 0, 0x1F600},
        {0xDBFF, 0xDFFF, utf16_unit_done, 0, 0x10FFFF},
        {0xD83D, 0x0041, utf16_unit_invalid, 0xD83D, 0},
        {0xD83D, 0xD83D, utf16_unit_invalid, 0xD83D, 0},
        {0xD83D, 0xE000, utf16_unit_invalid, 0xD83D, 0},
    };
    for (unit_step const& step : steps) {
        uint16_t pending = step.pending_before;
        char32_t out = 0;
        EXPECT_EQ(decode_utf16_unit(&pending, step.unit, &out), step.result)
            << std::hex << step.pending_before << " " << step.unit;
        EXPECT_EQ(pending, step.pending_after) << std::hex << step.pending_before << " " << step.unit;
        EXPECT_EQ(out, step.written) << std::hex << step.pending_before << " " << step.unit;
    }
}

// Well-formed UTF-16 from Python decodes back to the code points it encoded.
TEST(decode_utf16_unit, decodes_well_formed_text_like_python) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 is not installed";
    std::mt19937 random(7);
    std::vector<char32_t> text;
    std::string hex_list;
    for (int i = 0; i < 2000; ++i) {
        char32_t cp;
        // About a third of the draws lie above U+FFFF and need a pair. Surrogates are drawn again,
        // because Python refuses to encode them.
        do cp = random() % 3 == 0 ? 0x10000 + random() % 0x100000 : random() % 0x10000;
        while (cp >= 0xD800 && cp <= 0xDFFF);
        text.push_back(cp);
        hex_list += std::to_string(cp) + " ";
    }
    // The utf-16-le codec writes no byte order mark, so the first unit already belongs to the
    // text.
    std::string const bytes = test_support::run_python(
        "import sys\n"
        "cps = [int(x) for x in sys.stdin.read().split()]\n"
        "sys.stdout.buffer.write(''.join(map(chr, cps)).encode('utf-16-le'))\n",
        hex_list);
    ASSERT_EQ(bytes.size() % 2, 0u);

    std::vector<char32_t> decoded;
    uint16_t pending = 0;
    for (size_t i = 0; i < bytes.size(); i += 2) {
        // The low byte comes first: 3D D8 gives 0xD83D. The uint8_t casts keep bytes from 0x80 up
        // from being sign-extended.
        uint32_t const unit = uint8_t(bytes[i]) | uint32_t(uint8_t(bytes[i + 1])) << 8;
        char32_t out = 0;
        int const result = decode_utf16_unit(&pending, unit, &out);
        ASSERT_NE(result, utf16_unit_invalid) << "unit " << i / 2;
        if (result == utf16_unit_done) decoded.push_back(out);
    }
    // A value still held here would mean that the last pair was never completed.
    EXPECT_EQ(pending, 0);
    EXPECT_EQ(decoded, text);
}

}  // namespace
