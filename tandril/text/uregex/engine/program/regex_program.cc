/*
 * Writes instructions into the caller's code vector, with placeholders that are patched once their
 * targets are known. Errors are latched, not returned: a bad operand, a bad offset or a full
 * buffer sets failed_, and later writes do nothing until restart(), so callers can emit a whole
 * program and check failed() once.
 */
#include "tandril/text/uregex/engine/program/regex_program.h"

bool bytecode_writer::room(size_t n) {
    if (failed_ || code_.size() + n > max_size_) {
        failed_ = true;
        return false;
    }
    return true;
}

void bytecode_writer::emit(uint8_t opcode, uint32_t operand) {
    if (opcode == OPCODE_MATCH_CHAR && operand < 128) {
        if (room(1)) code_.push_back(static_cast<uint8_t>(operand << 1));
        return;
    }
    int const n = instruction_length(opcode);
    if (n == 1) {
        if (room(1)) code_.push_back(opcode);
        return;
    }
    uint32_t const limit = n == 2 ? compact_operand_limit : wide_operand_limit;
    if (n == 0 || operand >= limit) {
        failed_ = true;
        return;
    }
    if (!room(static_cast<size_t>(n))) return;
    // Opcode in the low six bits, operand above, low byte first: OPCODE_COMPACT_JUMP with 5 is 9 |
    // 320 = 0x149, stored as 49 01.
    uint32_t const word = opcode | operand << 6;
    for (int i = 0; i < n; ++i) code_.push_back(static_cast<uint8_t>(word >> (8 * i)));
}

void bytecode_writer::emit_anchor(uint32_t mask, uint32_t check) {
    if (mask >= (1u << 13) || check >= (1u << 13)) {
        failed_ = true;
        return;
    }
    if (!room(4)) return;
    uint32_t const word = OPCODE_ANCHOR | mask << 6 | check << 19;
    for (int i = 0; i < 4; ++i) code_.push_back(static_cast<uint8_t>(word >> (8 * i)));
}

// Takes four bytes for any opcode, so pass a four-byte one; zeros left over behind a shorter one
// would decode as instructions. The offset is returned even on failure, when patch ignores it.
size_t bytecode_writer::emit_placeholder(uint8_t opcode) {
    size_t const at = code_.size();
    if (room(4)) {
        code_.push_back(opcode);
        code_.insert(code_.end(), 3, 0);
    }
    return at;
}

void bytecode_writer::patch(size_t offset, uint32_t operand) {
    if (failed_ || offset >= code_.size()) {
        failed_ = true;
        return;
    }
    int const n = instruction_length(code_[offset]);
    uint32_t const limit = n == 2 ? compact_operand_limit : wide_operand_limit;
    if (n < 2 || operand >= limit || offset + static_cast<size_t>(n) > code_.size()) {
        failed_ = true;
        return;
    }
    uint32_t const word = (code_[offset] & 0x3F) | operand << 6;
    for (int i = 0; i < n; ++i) code_[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(word >> (8 * i));
}

void bytecode_writer::set_opcode(size_t offset, uint8_t opcode) {
    if (failed_ || offset >= code_.size()) {
        failed_ = true;
        return;
    }
    // The top two bits of this byte are the operand's lowest two, so they must survive.
    code_[offset] = static_cast<uint8_t>((code_[offset] & 0xC0) | opcode);
}

void bytecode_writer::reserve(size_t n) {
    if (room(n)) code_.insert(code_.end(), n, 0);
}

void bytecode_writer::patch_u16(size_t offset, uint32_t value) {
    if (failed_ || value > 0xFFFF || offset + 2 > code_.size()) {
        failed_ = true;
        return;
    }
    code_[offset] = static_cast<uint8_t>(value);
    code_[offset + 1] = static_cast<uint8_t>(value >> 8);
}
