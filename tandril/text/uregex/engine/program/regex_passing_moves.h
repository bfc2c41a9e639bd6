#pragma once
// The moves of a thread that neither consume nor test the character, for
// the analyses that run a program's threads loosely: branches and jumps,
// and anchors, stores, marks, look-behinds and lookaheads taken as passing
// (a lookahead goes on to its continuation, never into its body).

#include <cstdint>

#include "tandril/text/uregex/engine/program/regex_program.h"

// The target of the jump instruction at pc.
inline uint32_t regex_jump_target(uint8_t const* code, uint32_t pc) {
    uint8_t const* p = code + pc;
    if (opcode_of(p[0]) == OPCODE_COMPACT_JUMP) return pc - read_operand(p);
    uint32_t const word = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
    return pc - static_cast<uint32_t>(static_cast<int32_t>(word) >> 6);
}

// Gives `go` each instruction the one at pc passes to, in no order; false
// when the instruction is not one of these and `go` was not called.
template <class Go>
bool follow_passing_moves(uint8_t const* code, uint32_t pc, Go&& go) {
    uint8_t const* p = code + pc;
    uint32_t const next = pc + static_cast<uint32_t>(instruction_length(p[0]));
    switch (opcode_of(p[0])) {
        case OPCODE_ANCHOR:
        case OPCODE_LOOKBEHIND:
        case OPCODE_NEGATIVE_LOOKBEHIND:
        case OPCODE_STORE:
        case OPCODE_MARK_TRAILING_LOOKAHEAD: go(next); return true;
        case OPCODE_COMPACT_JUMP:
        case OPCODE_JUMP: go(regex_jump_target(code, pc)); return true;
        case OPCODE_COMPACT_SPAWN:
            go(pc + read_operand(p));
            go(next);
            return true;
        case OPCODE_SPAWN:
            go(read_operand(p));
            go(next);
            return true;
        case OPCODE_SPAWN_MANY: {
            uint32_t const n = read_operand(p);
            uint32_t const after = next + 2 * n;
            for (uint32_t i = 0; i < n; ++i) go(after + (p[2 + 2 * i] | p[3 + 2 * i] << 8));
            go(after);
            return true;
        }
        case OPCODE_LOOKAHEAD:
        case OPCODE_NEGATIVE_LOOKAHEAD: go(read_operand(p)); return true;
        default: return false;
    }
}
