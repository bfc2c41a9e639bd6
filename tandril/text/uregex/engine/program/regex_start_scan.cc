#include "tandril/text/uregex/engine/program/regex_start_scan.h"

#include <atomic>

#include "core/utf_conversions.h"
#include "tandril/text/uregex/engine/program/regex_passing_moves.h"

namespace {

// The characters that a thread follows without branching, each consumed
// in turn; anchors, look-behinds and stores on the way leave the text as it is.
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
            case OPCODE_LOOKBEHIND:
            case OPCODE_NEGATIVE_LOOKBEHIND:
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
bool first_characters(std::vector<uint8_t> const& bytecode, std::vector<CharClass> const& classes,
                      std::vector<uint32_t> starts, CharClass* first) {
    uint8_t const* code = bytecode.data();
    std::vector<bool> seen(bytecode.size(), false);
    std::vector<uint32_t> pending = std::move(starts);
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

// Where a fresh thread goes on after it consumes its first character;
// false where one can finish before that.
bool after_first_characters(std::vector<uint8_t> const& bytecode, uint32_t start_pc, std::vector<uint32_t>* after) {
    uint8_t const* code = bytecode.data();
    std::vector<bool> seen(bytecode.size(), false);
    std::vector<uint32_t> pending{start_pc};
    while (!pending.empty()) {
        uint32_t const pc = pending.back();
        pending.pop_back();
        if (pc >= bytecode.size()) return false;
        if (seen[pc]) continue;
        seen[pc] = true;
        if (follow_passing_moves(code, pc, [&](uint32_t to) { pending.push_back(to); })) continue;
        uint8_t const* p = code + pc;
        uint8_t const op = opcode_of(p[0]);
        uint32_t const next = pc + static_cast<uint32_t>(instruction_length(p[0]));
        switch (op) {
            case OPCODE_MATCH_ASCII_CHAR:
            case OPCODE_MATCH_CHAR:
            case OPCODE_MATCH_CLASS:
            case OPCODE_MATCH_ANY:
            case OPCODE_MATCH_ANY_EXCEPT_NEWLINE: after->push_back(next); break;
            // A test leaves the character to the step after it.
            case OPCODE_TEST_CHAR:
            case OPCODE_TEST_CLASS:
            case OPCODE_TEST_ANY_EXCEPT_NEWLINE: pending.push_back(next); break;
            default: {
                if (!is_dispatch(op)) return false;  // a finish
                uint8_t const* table = code + read_operand(p);
                for (uint32_t i = 0; i < table[1] + (has_default(op) ? 1u : 0u); ++i) {
                    uint32_t const entry = dispatch_entry(code, p, i);
                    if (entry) (entry & 1 ? *after : pending).push_back(entry >> 1);
                }
                break;
            }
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

// The instructions a thread can reach from start_pc, lookahead bodies
// aside, with the moves between them; false when they are too many to
// search.
bool reachable_graph(std::vector<uint8_t> const& bytecode, uint32_t start_pc, std::vector<uint32_t>* order,
                     std::vector<std::vector<uint32_t>>* moves) {
    uint8_t const* code = bytecode.data();
    std::vector<int32_t> index(bytecode.size(), -1);
    auto reach = [&](uint32_t pc) {
        if (pc >= bytecode.size() || index[pc] >= 0) return;
        index[pc] = static_cast<int32_t>(order->size());
        order->push_back(pc);
    };
    reach(start_pc);
    for (size_t i = 0; i < order->size(); ++i) {
        if (order->size() > regex_required_search_limit) return false;
        uint32_t const pc = (*order)[i];
        std::vector<uint32_t> out;
        auto go = [&](uint32_t to) { out.push_back(to); };
        uint8_t const* p = code + pc;
        uint8_t const op = opcode_of(p[0]);
        if (!follow_passing_moves(code, pc, go)) {
            if (is_dispatch(op)) {
                uint8_t const* table = code + read_operand(p);
                for (uint32_t k = 0; k < table[1] + (has_default(op) ? 1u : 0u); ++k) {
                    if (uint32_t const entry = dispatch_entry(code, p, k)) go(entry >> 1);
                }
            } else if (op != OPCODE_FINISH_SUCCESS) {
                go(pc + static_cast<uint32_t>(instruction_length(p[0])));
            }
        }
        for (uint32_t to : out) reach(to);
        moves->push_back(std::move(out));
    }
    return true;
}

// The longest run of characters that every path from start_pc to a finish
// consumes: a run that the instructions starting it, taken out together,
// leave no finish behind. Equal runs may stand in several places of the
// code, one for each way to them.
std::u32string required_literal(std::vector<uint8_t> const& bytecode, uint32_t start_pc) {
    std::vector<uint32_t> order;
    std::vector<std::vector<uint32_t>> moves;
    if (!reachable_graph(bytecode, start_pc, &order, &moves)) return {};
    std::vector<int32_t> index(bytecode.size(), -1);
    for (size_t i = 0; i < order.size(); ++i) index[order[i]] = static_cast<int32_t>(i);
    std::vector<std::u32string> runs(order.size());
    for (size_t i = 1; i < order.size(); ++i) {
        uint8_t const op = opcode_of(bytecode[order[i]]);
        if (op == OPCODE_MATCH_ASCII_CHAR || op == OPCODE_MATCH_CHAR) runs[i] = literal_prefix(bytecode, order[i]);
    }
    // Whether a finish is reachable with every instruction whose run
    // begins with `literal` taken out.
    auto finishes_without = [&](std::u32string const& literal) {
        std::vector<bool> seen(order.size(), false);
        std::vector<size_t> todo{0};
        seen[0] = true;
        while (!todo.empty()) {
            size_t const i = todo.back();
            todo.pop_back();
            if (opcode_of(bytecode[order[i]]) == OPCODE_FINISH_SUCCESS) return true;
            for (uint32_t to : moves[i]) {
                size_t const j = static_cast<size_t>(index[to]);
                if (seen[j] || runs[j].compare(0, literal.size(), literal) == 0) continue;
                seen[j] = true;
                todo.push_back(j);
            }
        }
        return false;
    };
    std::u32string best;
    for (std::u32string const& run : runs) {
        for (size_t length = run.size(); length > best.size(); --length) {
            std::u32string const literal = run.substr(0, length);
            if (finishes_without(literal)) continue;
            best = literal;
            break;
        }
    }
    return best;
}

// The literal in UTF-8, or empty when a character has no encoding.
std::string utf8_of(std::u32string const& literal) {
    std::string out;
    bool invalid = false;
    for (char32_t c : literal) {
        unsigned char bytes[4];
        int const n = utf8_encode_codepoint(static_cast<int>(c), bytes, &invalid);
        out.append(reinterpret_cast<char const*>(bytes), static_cast<size_t>(n));
    }
    return invalid ? std::string() : out;
}

}  // namespace

regex_start_scan plan_start_scan(std::vector<uint8_t> const& bytecode, std::vector<CharClass> const& classes,
                                 uint32_t start_pc) {
    static std::atomic<uint64_t> last_id{0};
    regex_start_scan scan;
    scan.id = ++last_id;
    if (start_pc >= bytecode.size()) return scan;
    CharClass first;
    if (!first_characters(bytecode, classes, {start_pc}, &first)) return scan;
    scan.has_first = true;
    scan.first_ranges = ranges_of(first);
    scan.first = std::move(first);
    scan.prefix = literal_prefix(bytecode, start_pc);
    scan.prefix_utf8 = utf8_of(scan.prefix);
    std::vector<uint32_t> after;
    CharClass second;
    if (scan.prefix.empty() && !scan.first_ranges.empty() && after_first_characters(bytecode, start_pc, &after) &&
        first_characters(bytecode, classes, std::move(after), &second)) {
        scan.second_ranges = ranges_of(second);
    }
    if (scan.prefix.empty()) {
        scan.required = required_literal(bytecode, start_pc);
        scan.required_utf8 = utf8_of(scan.required);
    }
    return scan;
}
