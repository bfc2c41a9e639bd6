#include "tandril/text/uregex/engine/program/check_regex_program.h"

#include <algorithm>

namespace {

std::string at_text(size_t offset, std::string const& what) { return "at " + std::to_string(offset) + ": " + what; }

bool continues(uint8_t op) {
    return !(op == OPCODE_FINISH_SUCCESS || op == OPCODE_JUMP || op == OPCODE_COMPACT_JUMP || is_dispatch(op));
}

}  // namespace

std::string check_regex_program(RegexProgram const& program) {
    std::vector<uint8_t> const& code = program.bytecode;
    if (code.empty()) return {};
    // The code ends at the lowest table.
    size_t code_end = code.size();
    std::vector<size_t> starts;
    for (size_t at = 0; at < code_end;) {
        int const n = instruction_length(code[at]);
        if (n == 0) return at_text(at, "invalid opcode " + std::to_string(opcode_of(code[at])));
        if (at + static_cast<size_t>(n) > code_end) return at_text(at, "instruction runs past the code");
        starts.push_back(at);
        uint8_t const op = opcode_of(code[at]);
        size_t next = at + static_cast<size_t>(n);
        if (op == OPCODE_SPAWN_MANY) next += 2 * read_operand(&code[at]);
        if (is_dispatch(op)) code_end = std::min<size_t>(code_end, read_operand(&code[at]));
        if (next > code_end) return at_text(at, "spawn slots run past the code");
        at = next;
    }
    auto is_start = [&](size_t target) { return std::binary_search(starts.begin(), starts.end(), target); };
    for (size_t i = 0; i < starts.size(); ++i) {
        size_t const at = starts[i];
        if (at >= code_end) break;
        uint8_t const* p = &code[at];
        uint8_t const op = opcode_of(p[0]);
        uint32_t const operand = read_operand(p);
        size_t const next = at + static_cast<size_t>(instruction_length(p[0]));
        if (continues(op) && (i + 1 >= starts.size() || starts[i + 1] >= code_end)) {
            return at_text(at, "the last instruction falls off the code");
        }
        switch (op) {
            case OPCODE_COMPACT_JUMP:
                if (operand == 0 || operand > at || !is_start(at - operand)) return at_text(at, "bad compact jump");
                break;
            case OPCODE_JUMP: {
                int32_t const distance = static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24) >> 6;
                if (distance <= 0 || static_cast<size_t>(distance) > at || !is_start(at - static_cast<size_t>(distance))) {
                    return at_text(at, "bad jump");
                }
                break;
            }
            case OPCODE_COMPACT_SPAWN:
                if (operand == 0 || !is_start(at + operand) || at + operand >= code_end) {
                    return at_text(at, "bad compact spawn");
                }
                break;
            case OPCODE_SPAWN:
            case OPCODE_LOOKAHEAD:
            case OPCODE_NEGATIVE_LOOKAHEAD:
                if (!is_start(operand) || operand >= code_end) return at_text(at, "target outside the code");
                break;
            case OPCODE_SPAWN_MANY: {
                size_t const after = next + 2 * operand;
                for (uint32_t slot = 0; slot < operand; ++slot) {
                    uint32_t const d = code[next + 2 * slot] | code[next + 2 * slot + 1] << 8;
                    if (!is_start(after + d) || after + d >= code_end) return at_text(at, "bad spawn slot");
                }
                break;
            }
            case OPCODE_MATCH_CLASS:
            case OPCODE_TEST_CLASS:
                if (operand >= program.classes.size()) return at_text(at, "class id outside the class table");
                break;
            case OPCODE_MATCH_CHAR:
            case OPCODE_TEST_CHAR:
                if (operand > 0x10FFFF) return at_text(at, "code point beyond U+10FFFF");
                break;
            default: break;
        }
        if (is_dispatch(op)) {
            size_t const table = operand;
            if (table < code_end || table + 2 > code.size()) return at_text(at, "table outside the table area");
            uint32_t const min_cp = code[table], len = code[table + 1];
            if (min_cp + len > 128) return at_text(at, "table beyond ASCII");
            size_t const width = is_dispatch16(op) ? 2 : 4;
            size_t const entries = len + (has_default(op) ? 1 : 0);
            if (table + 2 + entries * width > code.size()) return at_text(at, "table runs past the program");
            for (size_t e = 0; e < entries; ++e) {
                uint32_t entry = 0;
                for (size_t b = 0; b < width; ++b) entry |= static_cast<uint32_t>(code[table + 2 + e * width + b]) << (8 * b);
                if (entry != 0 && (!is_start(entry >> 1) || (entry >> 1) >= code_end)) {
                    return at_text(at, "table entry " + std::to_string(e) + " outside the code");
                }
            }
        }
    }
    for (CharClass const& c : program.classes) {
        std::string const problem = check_char_class(c);
        if (!problem.empty()) return "class: " + problem;
    }
    return {};
}
