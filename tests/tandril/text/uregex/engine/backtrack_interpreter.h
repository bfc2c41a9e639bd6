/*
 * Searches a text by running the program from each start offset in turn and returning the first
 * success. One loop steps through the instructions and calls itself at spawns and lookaheads, so
 * the call stack holds the alternatives still to be tried. Spawns that failed are remembered for
 * the current start, and a step count shared by all starts bounds the work. Results reach the
 * caller through members that the finishing instruction fills in.
 */
#pragma once
// A deliberately simple backtracking interpreter of the byte code, for
// tests only: at every spawn the running thread's own way is tried first,
// then the spawned ones, last slot first, which is the preference order the
// compiler lays out. The matching machine must agree with it.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tandril/text/uregex/engine/program/regex_program.h"

namespace regex_testing {

// found and gave_up are never both set. If neither is, all starts were tried and none matched; if
// gave_up is set, nothing is known about a match.
struct interpreted_match {
    bool found = false;
    bool gave_up = false;  // the step budget ran out
    long start = -1;
    long end = -1;
    uint32_t expression_id = 0;
    std::vector<long> registers;  // -1 where a register was not stored
};

// Keeps references to the program and the text, so both must outlive it. The step count is not
// reset between searches, so a second search on the same object has only what is left of the
// budget.
class backtrack_interpreter {
public:
    backtrack_interpreter(RegexProgram const& program, std::u32string const& text)
        : p_(program), code_(program.bytecode), text_(text) {}

    // The leftmost match, preferred alternative first.
    interpreted_match search() {
        interpreted_match result;
        // The end of the text is a start as well, so that an empty match can be found there.
        for (size_t start = 0; start <= text_.size(); ++start) {
            start_ = start;
            // Failures hold for one start only, because flags() has a bit that depends on start_
            // and an anchor may test it.
            failed_.clear();
            std::vector<long> registers(p_.register_count, -1);
            long end = -1;
            if (run(0, start, registers, -1, true, &end)) {
                result.found = true;
                result.start = static_cast<long>(start);
                result.end = end;
                result.expression_id = finish_id_;
                result.registers = found_registers_;
                return result;
            }
            // Running out of steps looks like an ordinary failure to run(), so the count is
            // checked here to tell the two apart.
            if (steps_ > step_budget) {
                result.gave_up = true;
                return result;
            }
        }
        return result;
    }

private:
    static constexpr long step_budget = 2000000;

    // Describes a position as bits for the anchors to test. In an empty text position 0 has all
    // but the 0x10 bit, giving 0xAF. That bit is set where membership in class 0 changes between
    // the neighbouring characters, with the outside of the text counting as no member.
    uint32_t flags(size_t pos) const {
        uint32_t f = 0;
        if (pos == 0) f |= 0x01;
        if (pos == text_.size()) f |= 0x02;
        if (pos == 0 || text_[pos - 1] == '\n') f |= 0x04;
        if (pos == text_.size() || text_[pos] == '\n') f |= 0x08;
        bool const before = pos > 0 && p_.classes[0].contains(text_[pos - 1]);
        bool const after = pos < text_.size() && p_.classes[0].contains(text_[pos]);
        if (before != after) f |= 0x10;
        if (pos == start_) f |= 0x20;
        if (pos == 0) f |= 0x80;  // a search of the whole text starts there
        return f;
    }

    bool has(size_t pos) const { return pos < text_.size(); }

    // Runs from pc at pos; `main` is false inside a lookahead body, where a
    // FINISH only ends the body. Failed spawns of the main run are remembered
    // by (pc, pos): whether a thread succeeds does not depend on its registers.
    bool run(size_t pc, size_t pos, std::vector<long>& registers, long mark, bool main, long* end) {
        for (;;) {
            // The count only grows, so once over budget all open calls fail. Even a negative
            // lookahead whose body was cut short, and so seems to hold, fails at its next step.
            if (++steps_ > step_budget || pc >= code_.size()) return false;
            if (main && failed_.count({pc, pos})) return false;
            uint8_t const* at = &code_[pc];
            uint8_t const op = opcode_of(at[0]);
            uint32_t const operand = read_operand(at);
            size_t const next = pc + static_cast<size_t>(instruction_length(at[0]));
            auto branch = [&](size_t first, size_t second) {
                // The first way may store registers before it fails, and the second must not see
                // those values.
                std::vector<long> saved = registers;
                if (run(first, pos, registers, mark, main, end)) return true;
                registers = saved;
                return run(second, pos, registers, mark, main, end);
            };
            bool ok = true;
            switch (op) {
                case OPCODE_MATCH_ASCII_CHAR:
                case OPCODE_MATCH_CHAR:
                    ok = has(pos) && text_[pos] == operand;
                    ++pos;
                    pc = next;
                    break;
                case OPCODE_MATCH_ANY:
                    ok = has(pos);
                    ++pos;
                    pc = next;
                    break;
                case OPCODE_MATCH_ANY_EXCEPT_NEWLINE:
                    ok = has(pos) && text_[pos] != '\n';
                    ++pos;
                    pc = next;
                    break;
                case OPCODE_TEST_ANY_EXCEPT_NEWLINE:
                    ok = has(pos) && text_[pos] != '\n';
                    pc = next;
                    break;
                case OPCODE_MARK_TRAILING_LOOKAHEAD:
                    // The first mark stays. Matching goes on past it, but the reported end is the
                    // mark.
                    if (mark < 0) mark = static_cast<long>(pos);
                    pc = next;
                    break;
                case OPCODE_COMPACT_JUMP: pc -= operand; break;
                // The operand is a signed 26-bit distance to go back; the shifts extend its sign.
                // 0x3FFFFFB becomes -5, and subtracting that moves pc forward by 5.
                case OPCODE_JUMP: pc -= static_cast<size_t>(static_cast<int32_t>(operand << 6) >> 6); break;
                // The compact form counts its target from this instruction, while the long form
                // below holds an absolute address.
                case OPCODE_COMPACT_SPAWN: ok = branch(next, pc + operand); return remember(ok, main, pc, pos);
                case OPCODE_SPAWN: ok = branch(next, operand); return remember(ok, main, pc, pos);
                case OPCODE_SPAWN_MANY: {
                    // The instruction is followed by one two-byte offset per slot, low byte first
                    // and counted from the end of that table. With 3 slots, after is next + 6.
                    size_t const after = next + 2 * operand;
                    std::vector<long> const saved = registers;
                    if (run(after, pos, registers, mark, main, end)) return true;
                    for (size_t slot = operand; slot-- > 0;) {
                        registers = saved;
                        uint32_t const d = code_[next + 2 * slot] | code_[next + 2 * slot + 1] << 8;
                        if (run(after + d, pos, registers, mark, main, end)) return true;
                    }
                    return remember(false, main, pc, pos);
                }
                case OPCODE_FINISH_SUCCESS:
                    if (main) {
                        *end = mark >= 0 ? mark : static_cast<long>(pos);
                        finish_id_ = operand;
                        found_registers_ = registers;
                    }
                    return true;
                case OPCODE_MATCH_CLASS:
                    ok = has(pos) && p_.classes[operand].contains(text_[pos]);
                    ++pos;
                    pc = next;
                    break;
                case OPCODE_TEST_CHAR:
                    ok = has(pos) && text_[pos] == operand;
                    pc = next;
                    break;
                case OPCODE_TEST_CLASS:
                    ok = has(pos) && p_.classes[operand].contains(text_[pos]);
                    pc = next;
                    break;
                case OPCODE_ANCHOR:
                    // The low 13 bits choose the flags to look at and the bits above give their
                    // wanted values. Operand 0x20010 thus requires flag 0x10 to be set.
                    ok = (flags(pos) & (operand & 0x1FFF)) == (operand >> 13);
                    pc = next;
                    break;
                case OPCODE_LOOKAHEAD:
                case OPCODE_NEGATIVE_LOOKAHEAD: {
                    // The body works on a copy of the registers and its own mark, so nothing it
                    // stores survives. Matching resumes at the same pos, at the address in the
                    // operand.
                    std::vector<long> inner = registers;
                    long ignored = -1;
                    bool const body = run(next, pos, inner, -1, false, &ignored);
                    ok = body == (op == OPCODE_LOOKAHEAD);
                    pc = operand;
                    break;
                }
                case OPCODE_LOOKBEHIND:
                case OPCODE_NEGATIVE_LOOKBEHIND: {
                    uint32_t const length = lookbehind_length(operand);
                    // Too few characters before pos means the body does not hold, so the negative
                    // form succeeds there. With length 2 at pos 5, text_[3] and text_[4] are
                    // tested against two consecutive classes.
                    bool holds = length <= pos;
                    for (uint32_t i = 0; holds && i < length; ++i) {
                        holds = p_.classes[lookbehind_first_class(operand) + i].contains(text_[pos - length + i]);
                    }
                    ok = holds == (op == OPCODE_LOOKBEHIND);
                    pc = next;
                    break;
                }
                case OPCODE_STORE:
                    if (operand < registers.size()) registers[operand] = static_cast<long>(pos);
                    pc = next;
                    break;
                default:
                    if (!is_dispatch(op)) return false;
                    {
                        if (!has(pos)) return false;
                        size_t const table = operand;
                        uint32_t const min_cp = code_[table], len = code_[table + 1];
                        // A character below min_cp wraps round to a huge index and so counts as
                        // out of range. With a default, such indexes go to the extra entry at len;
                        // without one the thread fails.
                        uint32_t i = text_[pos] - min_cp;
                        if (has_default(op)) {
                            i = std::min(i, len);
                        } else if (i >= len) {
                            return false;
                        }
                        size_t const width = is_dispatch16(op) ? 2 : 4;
                        uint32_t entry = 0;
                        for (size_t b = 0; b < width; ++b) {
                            entry |= static_cast<uint32_t>(code_[table + 2 + i * width + b]) << (8 * b);
                        }
                        if (entry == 0) return false;
                        // The lowest bit tells whether the character is consumed and the rest is
                        // the target: entry 81 consumes it and goes to 40. An entry of 0 means no
                        // way on.
                        if (entry & 1) ++pos;
                        pc = entry >> 1;
                    }
                    break;
            }
            if (!ok) return false;
        }
    }

    // Passes ok through and notes a failed spawn of the main run. Without these notes, nested
    // loops could try the same spawn at the same position over and over.
    bool remember(bool ok, bool main, size_t pc, size_t pos) {
        if (!ok && main) failed_.insert({pc, pos});
        return ok;
    }

    RegexProgram const& p_;
    std::vector<uint8_t> const& code_;
    std::u32string const& text_;
    size_t start_ = 0;
    long steps_ = 0;
    uint32_t finish_id_ = 0;
    std::vector<long> found_registers_;
    std::set<std::pair<size_t, size_t>> failed_;
};

}  // namespace regex_testing
