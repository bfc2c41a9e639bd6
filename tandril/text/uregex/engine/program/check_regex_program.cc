/*
 * Checks a compiled regex program and returns an empty string when it passes, else a text that
 * tells the problem. A first pass decodes the instructions and finds where the code ends and the
 * dispatch tables begin. A second checks the operands and records the moves that consume nothing
 * in a step_graph, which check_step_work then walks for loops and excessive work; the character
 * classes come last. The order matters, because add_step_moves reads targets and tables without
 * checking them itself.
 */
#include "tandril/text/uregex/engine/program/check_regex_program.h"

#include <algorithm>

namespace {

std::string at_text(size_t offset, std::string const& what) { return "at " + std::to_string(offset) + ": " + what; }

// Tells whether control can pass on to the instruction behind this one; an op for which it can
// must not stand last in the code.
bool continues(uint8_t op) {
    return !(op == OPCODE_FINISH_SUCCESS || op == OPCODE_JUMP || op == OPCODE_COMPACT_JUMP || is_dispatch(op));
}

// Little-endian. The top byte is widened to unsigned first, since as an int a byte of 0x80 or more
// would be shifted into the sign bit.
uint32_t word_at(uint8_t const* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// An instruction decoded once for the passes below.
struct instruction {
    uint32_t at;
    uint32_t operand;
    uint8_t op;
    // Leaves out the two-byte slots that follow a SPAWN_MANY.
    uint8_t length;
};

// The moves a thread makes at one position: `alternative` edges are the
// entries of a dispatch table, of which one is taken; `body` edges enter a
// lookahead, which runs nested.
enum class move_kind : uint8_t { fork, alternative, body };
struct step_move {
    uint32_t to;  // index into the instruction starts
    move_kind kind;
};

// The moves out of each instruction that consume nothing, instruction i's
// from first[i] to first[i + 1]. Targets are known to be instruction
// starts inside the code; index_of maps them to their index.
struct step_graph {
    // Needs one entry more than there are instructions, so that first[i + 1] also bounds the moves
    // of the last one.
    std::vector<uint32_t> first;
    std::vector<step_move> moves;
};

// Appends the moves of one instruction whose targets were checked.
void add_step_moves(step_graph& g, std::vector<uint8_t> const& code, instruction const& ins,
                    std::vector<uint32_t> const& index_of) {
    auto add = [&](size_t target, move_kind kind) { g.moves.push_back({index_of[target], kind}); };
    size_t const at = ins.at;
    uint8_t const* p = &code[at];
    uint8_t const op = ins.op;
    uint32_t const operand = ins.operand;
    size_t const next = at + ins.length;
    switch (op) {
        case OPCODE_TEST_ANY_EXCEPT_NEWLINE:
        case OPCODE_MARK_TRAILING_LOOKAHEAD:
        case OPCODE_TEST_CHAR:
        case OPCODE_TEST_CLASS:
        case OPCODE_ANCHOR:
        case OPCODE_LOOKBEHIND:
        case OPCODE_NEGATIVE_LOOKBEHIND:
        case OPCODE_STORE: add(next, move_kind::fork); break;
        case OPCODE_COMPACT_JUMP: add(at - operand, move_kind::fork); break;
        // The distance sits above the low 6 bits and counts backwards. It was checked to be
        // positive and at most `at`, so the subtraction cannot wrap.
        case OPCODE_JUMP: add(at - static_cast<size_t>(static_cast<int32_t>(word_at(p)) >> 6), move_kind::fork); break;
        case OPCODE_COMPACT_SPAWN:
        case OPCODE_SPAWN:
            add(next, move_kind::fork);
            // SPAWN holds an absolute offset, COMPACT_SPAWN a distance forward from its own start.
            add(op == OPCODE_SPAWN ? operand : at + operand, move_kind::fork);
            break;
        case OPCODE_SPAWN_MANY: {
            // Slots count from behind the last slot: with next at 10 and 3 slots, after is 16, and
            // a slot holding 4 leads to 20.
            size_t const after = next + 2 * operand;
            add(after, move_kind::fork);
            for (uint32_t slot = 0; slot < operand; ++slot) {
                add(after + (code[next + 2 * slot] | code[next + 2 * slot + 1] << 8), move_kind::fork);
            }
            break;
        }
        case OPCODE_LOOKAHEAD:
        case OPCODE_NEGATIVE_LOOKAHEAD:
            // The body follows the instruction directly; the operand is where the outer thread
            // goes on.
            add(next, move_kind::body);
            add(operand, move_kind::fork);
            break;
        default:
            // An op that is neither listed above nor a dispatch adds no move, so the walk counts
            // it as the end of a step.
            if (!is_dispatch(op)) break;
            {
                size_t const table = operand;
                size_t const width = is_dispatch16(op) ? 2 : 4;
                // The default entry, if there is one, sits behind the len entries of the range.
                size_t const entries = code[table + 1] + (has_default(op) ? 1 : 0);
                for (size_t e = 0; e < entries; ++e) {
                    uint32_t entry = 0;
                    for (size_t b = 0; b < width; ++b) entry |= static_cast<uint32_t>(code[table + 2 + e * width + b]) << (8 * b);
                    // The target is entry >> 1, and 0 means no target. Only even entries stay at
                    // the same position: 40 is a move to offset 20, while 41 names the same offset
                    // but is left out of the graph.
                    if (entry != 0 && !(entry & 1)) add(entry >> 1, move_kind::alternative);
                }
            }
            break;
    }
}

// A run must not loop or fan out without bound at one position: the moves
// that consume nothing form no cycle, one thread reaches at most
// max_step_paths ends in a step, and lookaheads nest at most
// max_lookahead_depth deep.
constexpr uint32_t max_step_paths = 1u << 16;
constexpr uint32_t max_lookahead_depth = 1024;

// Walks depth first on a stack of its own, so a long chain of moves does not deepen the call
// stack. The totals of a finished instruction are reused by later moves to it, which keeps the
// work linear in the number of moves even where the paths multiply.
std::string check_step_work(step_graph const& g, std::vector<instruction> const& starts, size_t code_end) {
    size_t const n = starts.size();
    // Per instruction: 0 unseen, 1 on the walk, 2 done, and when done the
    // paths and the lookahead depth from it.
    struct reach {
        uint8_t colour = 0;
        uint32_t paths = 0;
        uint32_t depth = 0;
    };
    std::vector<reach> reached(n);
    // The walk's instructions with their next move and what the moves
    // taken so far add up to.
    struct frame {
        uint32_t v;
        uint32_t next_move;
        uint64_t forks = 0;
        uint64_t alternatives = 0;
        uint32_t deepest = 0;
    };
    auto take = [&](frame& f, step_move const& move) {
        reach const& r = reached[move.to];
        // Forked threads all run, so their paths add up, while of a table's entries only the
        // costliest counts: branches with 3 and 2 paths make 5 as forks but 3 as alternatives. A
        // body adds depth but no paths here; its own total is held to the limit when its
        // instructions finish.
        if (move.kind == move_kind::fork) f.forks += r.paths;
        if (move.kind == move_kind::alternative) f.alternatives = std::max<uint64_t>(f.alternatives, r.paths);
        f.deepest = std::max(f.deepest, r.depth + (move.kind == move_kind::body ? 1 : 0));
        ++f.next_move;
    };
    std::vector<frame> walk;
    // Starts from each instruction not yet reached, so code that no jump or spawn leads to is
    // checked too.
    for (uint32_t root = 0; root < n && starts[root].at < code_end; ++root) {
        if (reached[root].colour) continue;
        walk.push_back({root, g.first[root]});
        reached[root].colour = 1;
        while (!walk.empty()) {
            frame& f = walk.back();
            if (f.next_move < g.first[f.v + 1]) {
                step_move const& move = g.moves[f.next_move];
                reach& r = reached[move.to];
                // Colour 1 means the target is still on the stack, so this move closes a cycle.
                if (r.colour == 1) return at_text(starts[move.to].at, "a loop that consumes nothing");
                if (r.colour == 2) {
                    take(f, move);
                    continue;
                }
                r.colour = 1;
                walk.push_back({move.to, g.first[move.to]});  // f is not used again
                continue;
            }
            // An instruction without moves ends the step and counts as one path.
            uint64_t const total = f.forks + f.alternatives == 0 ? 1 : f.forks + f.alternatives;
            if (total > max_step_paths) return at_text(starts[f.v].at, "too many paths in one step");
            if (f.deepest > max_lookahead_depth) return at_text(starts[f.v].at, "lookaheads nested too deep");
            // The limit test above has to come first: the sum is 64 bits wide and is narrowed
            // here.
            reached[f.v] = {2, static_cast<uint32_t>(total), f.deepest};
            walk.pop_back();
            // The parent's next_move was not advanced on the way down and still names the move
            // just finished, so its totals are folded in now.
            if (!walk.empty()) take(walk.back(), g.moves[walk.back().next_move]);
        }
    }
    return {};
}

}  // namespace

std::string check_regex_program(RegexProgram const& program) {
    std::vector<uint8_t> const& code = program.bytecode;
    if (code.empty()) return {};
    // The code ends at the lowest table.
    size_t code_end = code.size();
    std::vector<instruction> starts;
    starts.reserve(code.size() / 2 + 1);
    for (size_t at = 0; at < code_end;) {
        uint8_t const first = code[at];
        int const n = instruction_length(first);
        uint8_t const op = opcode_of(first);
        if (n == 0) return at_text(at, "invalid opcode " + std::to_string(op));
        // Has to precede read_operand, so that the operand's bytes lie inside the code.
        if (at + static_cast<size_t>(n) > code_end) return at_text(at, "instruction runs past the code");
        uint32_t const operand = read_operand(&code[at]);
        starts.push_back({static_cast<uint32_t>(at), operand, op, static_cast<uint8_t>(n)});
        size_t next = at + static_cast<size_t>(n);
        // Slots are data: stepping over them records no start there, so no target can lead into
        // them.
        if (op == OPCODE_SPAWN_MANY) next += 2 * operand;
        if (is_dispatch(op)) code_end = std::min<size_t>(code_end, operand);
        // Compares with the end as just lowered, so a table cannot begin before the end of the
        // dispatch that names it. The decoded instructions thus fill the code without a gap up to
        // the lowest table.
        if (next > code_end) return at_text(at, "spawn slots run past the code");
        at = next;
    }
    constexpr uint32_t no_start = 0xFFFFFFFF;
    // Has a place for each byte offset. Offsets within an instruction, a slot or a table keep
    // no_start, so a target there is refused.
    std::vector<uint32_t> index_of(code.size() + 1, no_start);
    for (size_t i = 0; i < starts.size(); ++i) index_of[starts[i].at] = static_cast<uint32_t>(i);
    auto is_start = [&](size_t target) { return target < index_of.size() && index_of[target] != no_start; };
    // The moves of the code's instructions, made as each is checked; those
    // behind the code have none.
    step_graph g;
    g.first.reserve(starts.size() + 1);
    g.moves.reserve(2 * starts.size());
    for (size_t i = 0; i < starts.size(); ++i) {
        size_t const at = starts[i].at;
        if (at >= code_end) break;
        uint8_t const* p = &code[at];
        uint8_t const op = starts[i].op;
        uint32_t const operand = starts[i].operand;
        size_t const next = at + starts[i].length;
        // This also makes sure that the fall-through move added later lands on a recorded start.
        if (continues(op) && (i + 1 >= starts.size() || starts[i + 1].at >= code_end)) {
            return at_text(at, "the last instruction falls off the code");
        }
        switch (op) {
            case OPCODE_COMPACT_JUMP:
                // Compact jumps only go backwards: at offset 12 an operand of 5 leads to 7. Zero
                // would jump to itself, and 13 would wrap the unsigned subtraction.
                if (operand == 0 || operand > at || !is_start(at - operand)) return at_text(at, "bad compact jump");
                break;
            case OPCODE_JUMP: {
                // The signed shift keeps a negative distance negative, so the test below catches
                // it instead of seeing a large forward value.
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
            case OPCODE_LOOKBEHIND:
            case OPCODE_NEGATIVE_LOOKBEHIND: {
                // Summed in 64 bits so that a large first class plus the length cannot wrap and
                // pass the test below.
                uint64_t const end = uint64_t{lookbehind_first_class(operand)} + lookbehind_length(operand);
                if (lookbehind_length(operand) == 0) return at_text(at, "look-behind of no characters");
                if (end > program.classes.size()) return at_text(at, "look-behind classes outside the class table");
                break;
            }
            case OPCODE_MATCH_CHAR:
            case OPCODE_TEST_CHAR:
                if (operand > 0x10FFFF) return at_text(at, "code point beyond U+10FFFF");
                break;
            default: break;
        }
        if (is_dispatch(op)) {
            size_t const table = operand;
            // The two header bytes, the lowest code point and the range length, must lie in the
            // program before they are read.
            if (table < code_end || table + 2 > code.size()) return at_text(at, "table outside the table area");
            uint32_t const min_cp = code[table], len = code[table + 1];
            // The sum is one past the last code point covered: 97 with length 26 gives 123 and
            // passes, with length 32 it gives 129 and is refused.
            if (min_cp + len > 128) return at_text(at, "table beyond ASCII");
            size_t const width = is_dispatch16(op) ? 2 : 4;
            size_t const entries = len + (has_default(op) ? 1 : 0);
            if (table + 2 + entries * width > code.size()) return at_text(at, "table runs past the program");
            for (size_t e = 0; e < entries; ++e) {
                uint32_t entry = 0;
                for (size_t b = 0; b < width; ++b) entry |= static_cast<uint32_t>(code[table + 2 + e * width + b]) << (8 * b);
                // Both kinds of entry are checked here, although only the even ones become moves.
                if (entry != 0 && (!is_start(entry >> 1) || (entry >> 1) >= code_end)) {
                    return at_text(at, "table entry " + std::to_string(e) + " outside the code");
                }
            }
        }
        // Has to be recorded before the moves are added, as it marks where this instruction's
        // moves begin.
        g.first.push_back(static_cast<uint32_t>(g.moves.size()));
        add_step_moves(g, code, starts[i], index_of);
    }
    // Adds the closing bound behind the last instruction's moves.
    g.first.resize(starts.size() + 1, static_cast<uint32_t>(g.moves.size()));
    if (std::string const problem = check_step_work(g, starts, code_end); !problem.empty()) return problem;
    // Covers the whole class table, whether or not an instruction names the class.
    for (CharClass const& c : program.classes) {
        std::string const problem = check_char_class(c);
        if (!problem.empty()) return "class: " + problem;
    }
    return {};
}
