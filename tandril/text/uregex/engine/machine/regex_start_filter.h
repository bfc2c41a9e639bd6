#pragma once
// What a character must be for a thread fresh at the start instruction to
// survive it: read from the first instruction that tests or consumes the
// character, past anchors, look-behinds and stores, which leave the character as it is.
// Where such a thread is the only one, the machine skips the characters
// that fail the test, since the thread would die there without a trace.

#include <cstdint>

#include "tandril/text/uregex/engine/classes/char_class.h"
#include "tandril/text/uregex/engine/program/regex_program.h"

class regex_start_filter {
public:
    regex_start_filter(uint8_t const* code, CharClass const* classes, uint32_t start_pc) : code_(code), classes_(classes) {
        uint32_t pc = start_pc;
        for (;;) {
            uint8_t const first = code[pc];
            uint8_t const op = opcode_of(first);
            if (op == OPCODE_ANCHOR || op == OPCODE_STORE || op == OPCODE_MARK_TRAILING_LOOKAHEAD ||
                op == OPCODE_LOOKBEHIND || op == OPCODE_NEGATIVE_LOOKBEHIND) {
                pc += static_cast<uint32_t>(instruction_length(first));
                continue;
            }
            operand_ = read_operand(code + pc);
            switch (op) {
                case OPCODE_MATCH_ASCII_CHAR:
                case OPCODE_MATCH_CHAR:
                case OPCODE_TEST_CHAR: kind_ = kind::equal; break;
                case OPCODE_MATCH_CLASS:
                case OPCODE_TEST_CLASS: kind_ = kind::in_class; break;
                case OPCODE_MATCH_ANY_EXCEPT_NEWLINE:
                case OPCODE_TEST_ANY_EXCEPT_NEWLINE: kind_ = kind::not_newline; break;
                case OPCODE_DISPATCH_TABLE:
                case OPCODE_DISPATCH_TABLE16: kind_ = is_dispatch16(op) ? kind::table16 : kind::table; break;
                default: kind_ = kind::none; break;
            }
            return;
        }
    }

    bool active() const { return kind_ != kind::none; }
    // The one character a start needs, or none.
    bool single(char32_t* c) const {
        *c = operand_;
        return kind_ == kind::equal;
    }

    bool may_start(char32_t c) const {
        switch (kind_) {
            case kind::equal: return c == operand_;
            case kind::in_class: return classes_[operand_].contains(c);
            case kind::not_newline: return c != U'\n';
            case kind::table:
            case kind::table16: {
                uint8_t const* table = code_ + operand_;
                uint32_t const i = c - table[0];
                if (i >= table[1]) return false;
                uint8_t const* entry = table + 2 + (kind_ == kind::table16 ? 2 : 4) * i;
                return entry[0] | entry[1] | (kind_ == kind::table ? entry[2] | entry[3] : 0);
            }
            case kind::none: return true;
        }
        return true;
    }

private:
    enum class kind : uint8_t { none, equal, in_class, not_newline, table, table16 };

    uint8_t const* code_;
    CharClass const* classes_;
    uint32_t operand_ = 0;
    kind kind_ = kind::none;
};
