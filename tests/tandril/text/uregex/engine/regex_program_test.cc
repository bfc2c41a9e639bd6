/*
 * Pins the byte format of compiled regex programs from three sides: what the writer emits, how the
 * dump prints it, and what the checker rejects. Expected bytes are written out by hand, so a
 * change to the layout must be made here as well. An even byte is a whole instruction holding an
 * ASCII character shifted left by one. An odd byte carries its opcode in the low six bits, with
 * the operand in the bits above, little-endian.
 */
#include "tandril/text/uregex/engine/program/regex_program.h"

#include <gtest/gtest.h>

#include "tandril/text/uregex/engine/program/check_regex_program.h"
#include "tandril/text/uregex/engine/program/regex_dump.h"

namespace {

// Each call starts from an empty buffer and overwrites *failed, so a check of the flag speaks for
// the latest call only.
std::vector<uint8_t> emitted(uint8_t opcode, uint32_t operand, bool* failed) {
    std::vector<uint8_t> code;
    bytecode_writer w(code, 1 << 20);
    w.emit(opcode, operand);
    *failed = w.failed();
    return code;
}

TEST(regex_program, instruction_encodings) {
    bool failed = false;
    EXPECT_EQ(emitted(OPCODE_MATCH_CHAR, 0x7F, &failed), (std::vector<uint8_t>{0xFE}));
    // 0x80 no longer fits the one-byte form: the bytes read as 0x2011, whose low six bits are 0x11
    // and whose remainder is 0x80.
    EXPECT_EQ(emitted(OPCODE_MATCH_CHAR, 0x80, &failed), (std::vector<uint8_t>{0x11, 0x20, 0x00, 0x00}));
    // Two bytes leave ten operand bits, so 1023 is the largest value and 1024 must fail; four-byte
    // instructions have 26.
    EXPECT_EQ(emitted(OPCODE_COMPACT_JUMP, 1023, &failed), (std::vector<uint8_t>{0xC9, 0xFF}));
    EXPECT_FALSE(failed);
    emitted(OPCODE_COMPACT_JUMP, 1024, &failed);
    EXPECT_TRUE(failed);
    emitted(OPCODE_SPAWN, (1u << 26) - 1, &failed);
    EXPECT_FALSE(failed);
    emitted(OPCODE_SPAWN, 1u << 26, &failed);
    EXPECT_TRUE(failed);

    std::vector<uint8_t> code;
    bytecode_writer w(code, 1 << 20);
    // The operand is 0x20010: one mask sits in the lowest bits, the other starts 13 bits up.
    w.emit_anchor(0x10, 0x10);
    EXPECT_EQ(code, (std::vector<uint8_t>{0x21, 0x04, 0x80, 0x00}));
    // The anchor fills bytes 0 to 3, so the placeholder starts at 4 and ends at 8, the position
    // patched in. Patching must leave the opcode bits alone.
    size_t const at = w.emit_placeholder(OPCODE_LOOKAHEAD);
    w.patch_to_here(at);
    EXPECT_EQ(read_operand(&code[at]), 8u);
    EXPECT_EQ(opcode_of(code[at]), OPCODE_LOOKAHEAD);
    w.patch(at, 1u << 26);
    EXPECT_TRUE(w.failed());
}

TEST(regex_program, descriptions) {
    uint8_t const space[] = {0x40};
    EXPECT_EQ(describe_instruction(space), "OPCODE_MATCH_ASCII_CHAR, cp: 0x20 (ch:  )");
    uint8_t const unknown[] = {0x71};
    EXPECT_EQ(describe_instruction(unknown), "UNKNOWN OPCODE! 49");
    // The operand is 98, or 3 * 32 + 2: the length takes the low five bits and the first class the
    // rest.
    uint8_t const behind[] = {0xAD, 0x18, 0x00, 0x00};  // classes 3 and 4
    EXPECT_EQ(describe_instruction(behind), "OPCODE_LOOKBEHIND, first class: 3, length: 2");
    // Jump operands are distances backward, hence the minus sign in the text.
    uint8_t const jump[] = {0x93, 0x01, 0x00, 0x00};  // operand 6
    EXPECT_EQ(describe_instruction(jump), "OPCODE_JUMP, offset: -6, ");
}

TEST(regex_program, dump_lists_spawn_slots_and_tables) {
    // SPAWN_MANY with two slots, a table with default of len 3, and code
    // reached from them.
    std::vector<uint8_t> code = {
        0x8D, 0x00, 0x02, 0x00, 0x03, 0x00,  // 0: SPAWN_MANY count 2, slots +2, +3
        0x1F, 0x03, 0x00, 0x00,              // 6: DISPATCH_TABLE_DEFAULT, table at 12
        0x89, 0x02,                          // 10: COMPACT_JUMP back to 0
        0x61, 0x03,                          // 12: min_cp a, len 3
        0x09, 0x00, 0x00, 0x00,              // entry: target 4, basic_match
        0x00, 0x00, 0x00, 0x00,              // fail
        0x0C, 0x00, 0x00, 0x00,              // target 6
        0x0D, 0x00, 0x00, 0x00,              // default: target 6, basic_match
    };
    // Table entries hold the target shifted left by one, with basic_match in the lowest bit: 0x0D
    // is target 6 with the bit set. An all-zero entry prints as fail. The default follows the
    // three counted entries, at 26.
    EXPECT_EQ(dump(code),
              "    0 0x8D00     OPCODE_SPAWN_MANY, count: 2\n"
              "    2 0x0200 +2\n"
              "    4 0x0300 +3\n"
              "    6 0x1F030000 OPCODE_DISPATCH_TABLE_DEFAULT, table_offset:12\n"
              "   10 0x8902     OPCODE_COMPACT_JUMP, offset: -10\n"
              "   12 0x6103 TABLE START is_16: 0, min_cp: 97, len: 3\n"
              "   14 0x09000000     4 basic_match:1\n"
              "   18 0x00000000 fail\n"
              "   22 0x0C000000     6 basic_match:0\n"
              "   26 0x0D000000     6 basic_match:1\n");
}

struct bad_program {
    char const* what;
    std::vector<uint8_t> code;
    // Empty when the checker should accept the program.
    char const* problem;
};

TEST(regex_program, verifier_finds_broken_programs) {
    // Jump operand 62 at offset 0 would land before the code, and spawn target 1 lies inside the
    // four-byte instruction at 0. The table offset 8 equals the size of the first table case,
    // leaving no room for a header.
    bad_program const cases[] = {
        {"fine", {0xC2, 0x0F, 0, 0, 0}, ""},
        {"forward jump", {0x93, 0x0F, 0, 0, 0x0F, 0, 0, 0}, "at 0: bad jump"},
        {"compact jump to itself", {0x09, 0x00, 0x0F, 0, 0, 0}, "at 0: bad compact jump"},
        {"compact spawn backward", {0xC2, 0xCB, 0xFF, 0x0F, 0, 0, 0}, "at 1: bad compact spawn"},
        {"spawn outside", {0x15, 0x40, 0, 0, 0x0F, 0, 0, 0}, "at 0: target outside the code"},
        {"spawn into an instruction", {0x55, 0, 0, 0, 0x0F, 0, 0, 0}, "at 0: target outside the code"},
        {"falls off", {0xC2}, "at 0: the last instruction falls off the code"},
        {"invalid opcode", {0x71}, "at 0: invalid opcode 49"},
        {"look-behind of nothing", {0x2D, 0, 0, 0, 0x0F, 0, 0, 0}, "at 0: look-behind of no characters"},
        {"look-behind classes", {0xAD, 0x28, 0, 0, 0x0F, 0, 0, 0}, "at 0: look-behind classes outside the class table"},
        {"class id", {0x57, 0, 0, 0, 0x0F, 0, 0, 0}, "at 0: class id outside the class table"},
        {"table header past the end", {0x1D, 0x02, 0, 0, 0x0F, 0, 0, 0}, "at 0: table outside the table area"},
        {"table past the end", {0x1D, 0x02, 0, 0, 0x0F, 0, 0, 0, 0x61, 0x02}, "at 0: table runs past the program"},
        {"table entry outside", {0x1D, 0x02, 0, 0, 0x0F, 0, 0, 0, 0x61, 0x01, 0x41, 0, 0, 0},
         "at 0: table entry 0 outside the code"},
        {"table beyond ASCII", {0x1D, 0x02, 0, 0, 0x0F, 0, 0, 0, 0x7F, 0x02, 0, 0, 0, 0, 0, 0, 0, 0},
         "at 0: table beyond ASCII"},
    };
    for (bad_program const& c : cases) {
        // Only the bytecode is filled in, so the class table stays as constructed and the class
        // cases refer to entries it lacks.
        RegexProgram program;
        program.bytecode = c.code;
        EXPECT_EQ(check_regex_program(program), c.problem) << c.what;
    }
}

}  // namespace
