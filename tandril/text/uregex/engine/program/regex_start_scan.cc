#include "tandril/text/uregex/engine/program/regex_start_scan.h"

#include <atomic>

#include "core/utf_conversions.h"
#include "tandril/text/uregex/engine/program/regex_passing_moves.h"

namespace {

// The characters that a thread follows without branching, each consumed
// in turn; anchors and stores on the way leave the text as it is.
std::u32string literal_prefix(std::vector<uint8_t> const& bytecode, uint32_t start_pc) {
    uint8_t const* code = bytecode.data();
    std::u32string out;
    uint32_t pc = start_pc;
    for (size_t moves = 0; pc < bytecode.size() && moves < bytecode.size() && out.size() < regex_prefix_limit;
         ++moves) {
        uint8_t const* p = code + pc;
        uint8_t const op = opcode_of(p[0]);
        switch (op) {
            case OPCODE_ANCHOR:
            case OPCODE_STORE:
            case OPCODE_MARK_TRAILING_LOOKAHEAD: pc += static_cast<uint32_t>(instruction_length(p[0])); continue;
            case OPCODE_COMPACT_JUMP:
            case OPCODE_JUMP: pc = regex_jump_target(code, pc); continue;
            case OPCODE_MATCH_ASCII_CHAR:
            case OPCODE_MATCH_CHAR:
                out.push_back(read_operand(p));
                pc += static_cast<uint32_t>(instruction_length(p[0]));
                continue;
            case OPCODE_DISPATCH_TABLE:
            case OPCODE_DISPATCH_TABLE16: {
                uint8_t const* table = code + read_operand(p);
                uint32_t only = 0, entries = 0, index = 0;
                for (uint32_t i = 0; i < table[1]; ++i) {
                    uint32_t const entry = dispatch_entry(code, p, i);
                    if (entry == 0) continue;
                    ++entries;
                    only = entry;
                    index = i;
                }
                if (entries != 1 || !(only & 1)) return out;
                out.push_back(table[0] + index);
                pc = only >> 1;
                continue;
            }
            default: return out;
        }
    }
    return out;
}

// Every instruction a fresh thread reaches before it consumes or tests
// the character: the union of what they accept, or false where one
// finishes (an empty match) or accepts nearly anything.
bool first_characters(std::vector<uint8_t> const& bytecode, std::vector<CharClass> const& classes, uint32_t start_pc,
                      CharClass* first) {
    uint8_t const* code = bytecode.data();
    std::vector<bool> seen(bytecode.size(), false);
    std::vector<uint32_t> pending{start_pc};
    auto add_char = [&](uint32_t c) { first->add_range(c, c + 1); };
    while (!pending.empty()) {
        uint32_t const pc = pending.back();
        pending.pop_back();
        if (pc >= bytecode.size()) return false;
        if (seen[pc]) continue;
        seen[pc] = true;
        // A lookahead only narrows what its continuation accepts.
        if (follow_passing_moves(code, pc, [&](uint32_t to) { pending.push_back(to); })) continue;
        uint8_t const* p = code + pc;
        uint8_t const op = opcode_of(p[0]);
        switch (op) {
            case OPCODE_MATCH_ASCII_CHAR:
            case OPCODE_MATCH_CHAR:
            case OPCODE_TEST_CHAR: add_char(read_operand(p)); break;
            case OPCODE_MATCH_CLASS:
            case OPCODE_TEST_CLASS: {
                uint32_t const id = read_operand(p);
                // Values past the code points fall outside the union's ranges.
                if (id >= classes.size() || classes[id].contains(code_point_end)) return false;
                *first = class_union(*first, classes[id]);
                break;
            }
            case OPCODE_DISPATCH_TABLE:
            case OPCODE_DISPATCH_TABLE16:
            case OPCODE_DISPATCH_TABLE_DEFAULT:
            case OPCODE_DISPATCH_TABLE16_DEFAULT: {
                uint8_t const* table = code + read_operand(p);
                for (uint32_t i = 0; i < table[1]; ++i) {
                    if (dispatch_entry(code, p, i)) add_char(table[0] + i);
                }
                if (!has_default(op)) break;
                // Characters outside the table go on, untaken, where the
                // default entry leads; one that takes any of them ends the set.
                uint32_t const fallback = dispatch_entry(code, p, table[1]);
                if (fallback & 1) return false;
                if (fallback) pending.push_back(fallback >> 1);
                break;
            }
            default: return false;  // a finish, or any character
        }
    }
    return true;
}

// The set as ranges, or empty when they are many; it holds no value past
// the code points.
std::vector<code_point_range> ranges_of(CharClass const& set) {
    std::vector<code_point_range> out;
    for (uint32_t c = 0; c < 128; ++c) {
        if (!set.contains(c)) continue;
        if (!out.empty() && out.back().second == c) {
            out.back().second = c + 1;
        } else {
            out.emplace_back(c, c + 1);
        }
    }
    for (code_point_range const& r : expand(set)) {
        if (!out.empty() && out.back().second == r.first) {
            out.back().second = r.second;
        } else {
            out.push_back(r);
        }
    }
    if (out.size() > regex_first_range_limit) return {};
    return out;
}

}  // namespace

regex_start_scan plan_start_scan(std::vector<uint8_t> const& bytecode, std::vector<CharClass> const& classes,
                                 uint32_t start_pc) {
    static std::atomic<uint64_t> last_id{0};
    regex_start_scan scan;
    scan.id = ++last_id;
    if (start_pc >= bytecode.size()) return scan;
    CharClass first;
    if (!first_characters(bytecode, classes, start_pc, &first)) return scan;
    scan.has_first = true;
    scan.first_ranges = ranges_of(first);
    scan.first = std::move(first);
    scan.prefix = literal_prefix(bytecode, start_pc);
    bool invalid = false;
    for (char32_t c : scan.prefix) {
        unsigned char bytes[4];
        int const n = utf8_encode_codepoint(static_cast<int>(c), bytes, &invalid);
        scan.prefix_utf8.append(reinterpret_cast<char const*>(bytes), static_cast<size_t>(n));
    }
    if (invalid) scan.prefix_utf8.clear();
    return scan;
}
