#pragma once
// RegexProgram: the byte code of one expression (or of several sharing one
// program), its class table, its register count and its thread bound.
//
// An instruction whose first byte has bit 0 clear is OPCODE_MATCH_ASCII_CHAR
// with the code point in bits 1 to 7. Otherwise the opcode is the low six
// bits: 1 to 7 are one byte long, 9 to 13 two bytes with a 10-bit operand in
// bits 6 to 15, 15 to 47 four bytes with a 26-bit operand in bits 6 to 31.
// Words are little-endian; dispatch tables follow the last instruction.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tandril/text/uregex/engine/classes/char_class.h"
#include "tandril/text/uregex/engine/program/regex_start_scan.h"

enum regex_opcode : uint8_t {
    OPCODE_MATCH_ASCII_CHAR = 0,
    OPCODE_MATCH_ANY = 1,
    OPCODE_MATCH_ANY_EXCEPT_NEWLINE = 3,
    OPCODE_TEST_ANY_EXCEPT_NEWLINE = 5,
    OPCODE_MARK_TRAILING_LOOKAHEAD = 7,
    OPCODE_COMPACT_JUMP = 9,
    OPCODE_COMPACT_SPAWN = 11,
    OPCODE_SPAWN_MANY = 13,
    OPCODE_FINISH_SUCCESS = 15,
    OPCODE_MATCH_CHAR = 17,
    OPCODE_JUMP = 19,
    OPCODE_SPAWN = 21,
    OPCODE_MATCH_CLASS = 23,
    OPCODE_TEST_CHAR = 25,
    OPCODE_TEST_CLASS = 27,
    OPCODE_DISPATCH_TABLE = 29,
    OPCODE_DISPATCH_TABLE_DEFAULT = 31,
    OPCODE_ANCHOR = 33,
    OPCODE_LOOKAHEAD = 35,
    OPCODE_NEGATIVE_LOOKAHEAD = 37,
    OPCODE_STORE = 39,
    OPCODE_DISPATCH_TABLE16 = 41,
    OPCODE_DISPATCH_TABLE16_DEFAULT = 43,
    OPCODE_LOOKBEHIND = 45,
    OPCODE_NEGATIVE_LOOKBEHIND = 47,
};

constexpr uint32_t compact_operand_limit = 1u << 10;
constexpr uint32_t wide_operand_limit = 1u << 26;

struct RegexProgram {
    std::vector<uint8_t> bytecode;
    std::vector<CharClass> classes{word_class()};  // class 0 is the word class
    uint32_t register_count = 0;                   // 2 x capture groups
    uint32_t thread_bound = 0;                     // states of the automaton behind the code
    // Derived from the code, not stored: set where programs are compiled or
    // read, and again by whoever changes the code of one.
    regex_start_scan start_scan;
};

// The opcode of an instruction's first byte (OPCODE_MATCH_ASCII_CHAR for
// any byte with bit 0 clear), and its length: 0 for opcodes 49 to 63.
inline uint8_t opcode_of(uint8_t first) { return first & 1 ? first & 0x3F : OPCODE_MATCH_ASCII_CHAR; }
inline int instruction_length(uint8_t first) {
    uint8_t const op = opcode_of(first);
    if (op <= 7) return 1;
    if (op <= 13) return 2;
    if (op <= 47) return 4;
    return 0;
}
// The operand of the instruction at p (length bytes available; 0 for an
// invalid opcode, of which one byte is read).
inline uint32_t read_operand(uint8_t const* p) {
    int const n = instruction_length(p[0]);
    if (n == 0) return 0;
    if (n == 1) return p[0] >> 1;
    if (n == 2) return (p[0] | p[1] << 8) >> 6;
    uint32_t const word = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
    return word >> 6;
}
inline bool is_dispatch(uint8_t opcode) {
    return opcode == OPCODE_DISPATCH_TABLE || opcode == OPCODE_DISPATCH_TABLE_DEFAULT ||
           opcode == OPCODE_DISPATCH_TABLE16 || opcode == OPCODE_DISPATCH_TABLE16_DEFAULT;
}
inline bool is_dispatch16(uint8_t opcode) {
    return opcode == OPCODE_DISPATCH_TABLE16 || opcode == OPCODE_DISPATCH_TABLE16_DEFAULT;
}
inline bool has_default(uint8_t opcode) {
    return opcode == OPCODE_DISPATCH_TABLE_DEFAULT || opcode == OPCODE_DISPATCH_TABLE16_DEFAULT;
}
// Entry i of the table of the dispatch instruction at p (the default entry
// is the one after the last): 0 for none, else the target pc times two,
// plus one when the entry consumes the character.
inline uint32_t dispatch_entry(uint8_t const* code, uint8_t const* p, uint32_t i) {
    uint8_t const* table = code + read_operand(p);
    if (is_dispatch16(opcode_of(p[0]))) return table[2 + 2 * i] | table[3 + 2 * i] << 8;
    uint8_t const* e = table + 2 + 4 * i;
    return e[0] | e[1] << 8 | e[2] << 16 | static_cast<uint32_t>(e[3]) << 24;
}

// A look-behind's operand: the characters just before the position, oldest
// first, must be in the classes from first_class on, one class each.
inline uint32_t lookbehind_operand(uint32_t first_class, uint32_t length) { return first_class << 5 | length; }
inline uint32_t lookbehind_first_class(uint32_t operand) { return operand >> 5; }
inline uint32_t lookbehind_length(uint32_t operand) { return operand & 31; }

// Appends instructions to a code vector, checking every operand against
// its field and the code against a size bound; after the first failure
// nothing more is written and failed() stays true.
class bytecode_writer {
public:
    bytecode_writer(std::vector<uint8_t>& code, size_t max_size) : code_(code), max_size_(max_size) {}

    // OPCODE_MATCH_CHAR below 128 is written as OPCODE_MATCH_ASCII_CHAR.
    void emit(uint8_t opcode, uint32_t operand = 0);
    void emit_anchor(uint32_t mask, uint32_t check);
    size_t emit_placeholder(uint8_t opcode);
    // Rewrites the operand, keeping the opcode.
    void patch(size_t offset, uint32_t operand);
    void patch_to_here(size_t offset) { patch(offset, static_cast<uint32_t>(code_.size())); }
    // Replaces the opcode of a four-byte instruction, keeping the operand.
    void set_opcode(size_t offset, uint8_t opcode);
    // n zero bytes (the slots behind OPCODE_SPAWN_MANY).
    void reserve(size_t n);
    void patch_u16(size_t offset, uint32_t value);

    // Empties the code for a new layout.
    void restart() {
        code_.clear();
        failed_ = false;
    }

    size_t size() const { return code_.size(); }
    bool failed() const { return failed_; }
    void fail() { failed_ = true; }

private:
    bool room(size_t n);

    std::vector<uint8_t>& code_;
    size_t max_size_;
    bool failed_ = false;
};
