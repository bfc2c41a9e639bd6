/*
 * Turns byte code into a text listing, in two walks over the same bytes. The first decodes
 * instructions from offset 0 and notes where each dispatch instruction's table lies; the lowest of
 * those offsets ends the code. The second starts there and prints tables, using the noted offsets
 * to tell a table header from an entry and to know the entry width. Both walks stop before an item
 * that the end of the vector cuts off, so damaged code gives a shorter listing.
 */
#include "tandril/text/uregex/engine/program/regex_dump.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <utility>

#include "tandril/text/uregex/engine/parser/regex_parser.h"
#include "tandril/text/uregex/engine/program/regex_program.h"

namespace {

[[gnu::format(printf, 2, 3)]] void append(std::string& out, char const* format, ...) {
    char buffer[160];
    va_list args;
    va_start(args, format);
    int const n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // vsnprintf returns the length the text would have had, so the count is capped at the 159
    // characters that fit; longer text is cut. A negative result, an encoding error, appends
    // nothing.
    if (n > 0) out.append(buffer, static_cast<size_t>(std::min<int>(n, sizeof buffer - 1)));
}

std::string text_of(uint32_t cp) { return utf8_of({cp}); }

}  // namespace

// Reads as many bytes as the first byte's opcode calls for, up to four, so the caller must have
// them available. Jump and compact spawn operands are distances from the instruction's own offset,
// while the four-byte spawn and the lookaheads hold absolute offsets; the signs in the text show
// which is which.
std::string describe_instruction(uint8_t const* bytes) {
    std::string out;
    uint8_t const op = opcode_of(bytes[0]);
    uint32_t const operand = read_operand(bytes);
    switch (op) {
        case OPCODE_MATCH_ASCII_CHAR: append(out, "OPCODE_MATCH_ASCII_CHAR, cp: 0x%.2x (ch: %c)", operand, operand); break;
        case OPCODE_MATCH_ANY: out = "OPCODE_MATCH_ANY"; break;
        case OPCODE_MATCH_ANY_EXCEPT_NEWLINE: out = "OPCODE_MATCH_ANY_EXCEPT_NEWLINE"; break;
        case OPCODE_TEST_ANY_EXCEPT_NEWLINE: out = "OPCODE_TEST_ANY_EXCEPT_NEWLINE"; break;
        case OPCODE_MARK_TRAILING_LOOKAHEAD: out = "OPCODE_MARK_TRAILING_LOOKAHEAD"; break;
        case OPCODE_COMPACT_JUMP: append(out, "OPCODE_COMPACT_JUMP, offset: -%u", operand); break;
        case OPCODE_COMPACT_SPAWN: append(out, "OPCODE_COMPACT_SPAWN, target: +%u", operand); break;
        case OPCODE_SPAWN_MANY: append(out, "OPCODE_SPAWN_MANY, count: %u", operand); break;
        case OPCODE_FINISH_SUCCESS: append(out, "OPCODE_FINISH_SUCCESS, expr_id: %u", operand); break;
        case OPCODE_MATCH_CHAR:
            append(out, "OPCODE_MATCH_CHAR, cp: 0x%.2x (ch: %s)", operand, text_of(operand).c_str());
            break;
        case OPCODE_JUMP: append(out, "OPCODE_JUMP, offset: -%u, ", operand); break;
        case OPCODE_SPAWN: append(out, "OPCODE_SPAWN, target: %u", operand); break;
        case OPCODE_MATCH_CLASS: append(out, "OPCODE_MATCH_CLASS, id: %u", operand); break;
        case OPCODE_TEST_CHAR:
            append(out, "OPCODE_TEST_CHAR, cp: 0x%.2x (ch: %s)", operand, text_of(operand).c_str());
            break;
        case OPCODE_TEST_CLASS: append(out, "OPCODE_TEST_CLASS, id: %u", operand); break;
        case OPCODE_DISPATCH_TABLE: append(out, "OPCODE_DISPATCH_TABLE, table_offset:%u", operand); break;
        case OPCODE_DISPATCH_TABLE_DEFAULT: append(out, "OPCODE_DISPATCH_TABLE_DEFAULT, table_offset:%u", operand); break;
        case OPCODE_ANCHOR:
            // The operand packs two 13-bit fields, mask low and check high: 0x2003 prints as mask
            // 0x03, check 0x01.
            append(out, "OPCODE_ANCHOR, mask: 0x%.2x, check: 0x%.2x", operand & 0x1FFF, operand >> 13);
            break;
        case OPCODE_LOOKAHEAD: append(out, "OPCODE_LOOKAHEAD, target: %u", operand); break;
        case OPCODE_NEGATIVE_LOOKAHEAD: append(out, "OPCODE_NEGATIVE_LOOKAHEAD, target: %u", operand); break;
        case OPCODE_STORE: append(out, "OPCODE_STORE, reg: %u", operand); break;
        case OPCODE_LOOKBEHIND:
        case OPCODE_NEGATIVE_LOOKBEHIND:
            // Operand 98 is 3 << 5 | 2, so it prints first class 3, length 2.
            append(out, "%s, first class: %u, length: %u",
                   op == OPCODE_LOOKBEHIND ? "OPCODE_LOOKBEHIND" : "OPCODE_NEGATIVE_LOOKBEHIND",
                   lookbehind_first_class(operand), lookbehind_length(operand));
            break;
        case OPCODE_DISPATCH_TABLE16: append(out, "OPCODE_DISPATCH_TABLE16, table_offset:%u", operand); break;
        case OPCODE_DISPATCH_TABLE16_DEFAULT:
            append(out, "OPCODE_DISPATCH_TABLE16_DEFAULT, table_offset:%u", operand);
            break;
        default: append(out, "UNKNOWN OPCODE! %d", op); break;
    }
    return out;
}

std::string dump(std::vector<uint8_t> const& bytecode) {
    std::string out;
    // Shrinks to the lowest table offset as dispatch instructions are met, since tables come after
    // the last instruction. Without this the walk would decode table bytes as instructions.
    size_t code_end = bytecode.size();
    std::vector<std::pair<size_t, bool>> tables;  // offset, 16-bit entries
    size_t at = 0;
    while (at < code_end) {
        uint8_t const first = bytecode[at];
        // An unknown opcode is listed as one byte; a cut-off instruction ends the walk.
        size_t const n = static_cast<size_t>(std::max(instruction_length(first), 1));
        if (at + n > bytecode.size()) break;
        uint8_t word[4] = {0, 0, 0, 0};
        std::copy_n(bytecode.begin() + static_cast<long>(at), n, word);
        append(out, "%5u 0x", static_cast<unsigned>(at));
        for (size_t i = 0; i < n; ++i) append(out, "%.2X", word[i]);
        // Pads the hex column to eight digits so that the descriptions line up for every
        // instruction length.
        for (size_t i = n; i < 4; ++i) out += "  ";
        out += ' ';
        out += describe_instruction(word);
        out += '\n';
        uint8_t const op = opcode_of(first);
        size_t next = at + n;
        // The slots sit in the code right behind the instruction, so next has to move past them or
        // they would be decoded as instructions. A slot counts from the end of all the slots: with
        // the instruction at 10 and a count of 2, the slots are at 12 and 14, and a value of 5
        // means offset 21.
        if (op == OPCODE_SPAWN_MANY) {
            uint32_t const count = read_operand(word);
            for (uint32_t i = 0; i < count && next + 2 <= bytecode.size(); ++i, next += 2) {
                uint32_t const slot = bytecode[next] | bytecode[next + 1] << 8;
                append(out, "%5u 0x%.2X%.2X +%u\n", static_cast<unsigned>(next), bytecode[next], bytecode[next + 1], slot);
            }
        }
        if (is_dispatch(op)) {
            size_t const table = read_operand(word);
            // The width is kept with the offset because the table's own header holds just the
            // lowest code point and the length.
            tables.emplace_back(table, is_dispatch16(op));
            code_end = std::min(code_end, table);
        }
        at = next;
    }
    // Sorted by offset, the tables can be matched with one index that moves forward along with at.
    // Instructions sharing a table leave equal offsets, and the header is still printed once
    // because at has moved past it by then.
    std::sort(tables.begin(), tables.end());
    size_t t = 0;
    bool wide16 = false;
    at = code_end;
    while (at < bytecode.size()) {
        while (t < tables.size() && tables[t].first < at) ++t;
        if (t < tables.size() && tables[t].first == at && at + 2 <= bytecode.size()) {
            wide16 = tables[t].second;
            append(out, "%5u 0x%.2X%.2X TABLE START is_16: %d, min_cp: %u, len: %u\n", static_cast<unsigned>(at),
                   bytecode[at], bytecode[at + 1], wide16 ? 1 : 0, bytecode[at], bytecode[at + 1]);
            at += 2;
            continue;
        }
        // Entries are read up to the next noted table start, not counted by the header's length,
        // so the default entry behind the last one is listed as well.
        size_t const n = wide16 ? 2 : 4;
        if (at + n > bytecode.size()) break;
        uint32_t entry = 0;
        for (size_t i = 0; i < n; ++i) entry |= static_cast<uint32_t>(bytecode[at + i]) << (8 * i);
        if (wide16) {
            append(out, "%5u 0x%.2X%.2X ", static_cast<unsigned>(at), bytecode[at], bytecode[at + 1]);
        } else {
            append(out, "%5u 0x%.2X%.2X%.2X%.2X ", static_cast<unsigned>(at), bytecode[at], bytecode[at + 1],
                   bytecode[at + 2], bytecode[at + 3]);
        }
        if (entry == 0) {
            out += "fail\n";
        } else {
            // The low bit tells whether the entry consumes the character and the rest is the
            // target. The 16-bit bytes 29 00 make 41, printed as offset 20 with basic_match:1.
            append(out, "%5u basic_match:%d\n", entry >> 1, static_cast<int>(entry & 1));
        }
        at += n;
    }
    return out;
}
