#include "tandril/text/uregex/engine/machine/regex_lazy_dfa.h"

#include <algorithm>

#include "tandril/text/uregex/engine/program/regex_program.h"

namespace {

// Bytes a state takes besides its set's entries (kept twice, in the list
// and as the map's key): the transitions and the map node.
constexpr size_t state_overhead = 128 * sizeof(uint32_t) + 96;
// Characters each state must repay between resets for the cache to stay.
constexpr uint64_t characters_per_state = 10;

uint32_t word_of(uint8_t const* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint32_t u16_at(uint8_t const* p) { return p[0] | p[1] << 8; }

}  // namespace

void regex_lazy_dfa::start(uint64_t program_id, uint8_t const* code, CharClass const* classes, uint32_t start_pc) {
    program_id_ = program_id;
    code_ = code;
    classes_ = classes;
    start_pc_ = start_pc;
    resets_ = 0;
    worthwhile_ = true;
    clear();
}

void regex_lazy_dfa::clear() {
    sets_.clear();
    ids_.clear();
    ascii_next_.clear();
    bytes_ = 0;
    crossed_ = 0;
    intern({});  // the empty state is 0
}

uint32_t regex_lazy_dfa::intern(std::vector<uint32_t> const& set) {
    auto const [it, added] = ids_.emplace(set, static_cast<uint32_t>(sets_.size()));
    if (!added) return it->second;
    sets_.push_back(set);
    ascii_next_.resize(ascii_next_.size() + 128, unknown);
    bytes_ += state_overhead + 2 * set.size() * sizeof(uint32_t);
    return it->second;
}

// Every thread of s and a fresh one run over c as the machine runs them,
// with anchors and lookaheads passing.
uint32_t regex_lazy_dfa::compute(uint32_t s, char32_t c) {
    uint8_t const* const code = code_;
    if (++stamp_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        stamp_ = 1;
    }
    pending_.assign(sets_[s].begin(), sets_[s].end());
    pending_.push_back(start_pc_);
    next_set_.clear();
    bool finished = false;
    while (!pending_.empty()) {
        uint32_t const pc = pending_.back();
        pending_.pop_back();
        if (pc >= seen_.size()) seen_.resize(pc + 1, 0);
        if (seen_[pc] == stamp_) continue;
        seen_[pc] = stamp_;
        uint8_t const* p = code + pc;
        uint32_t const next = pc + static_cast<uint32_t>(instruction_length(p[0]));
        switch (opcode_of(p[0])) {
            case OPCODE_MATCH_ASCII_CHAR:
            case OPCODE_MATCH_CHAR:
                if (c == read_operand(p)) next_set_.push_back(next);
                break;
            case OPCODE_MATCH_ANY: next_set_.push_back(next); break;
            case OPCODE_MATCH_ANY_EXCEPT_NEWLINE:
                if (c != U'\n') next_set_.push_back(next);
                break;
            case OPCODE_MATCH_CLASS:
                if (classes_[read_operand(p)].contains(c)) next_set_.push_back(next);
                break;
            case OPCODE_TEST_ANY_EXCEPT_NEWLINE:
                if (c != U'\n') pending_.push_back(next);
                break;
            case OPCODE_TEST_CHAR:
                if (c == read_operand(p)) pending_.push_back(next);
                break;
            case OPCODE_TEST_CLASS:
                if (classes_[read_operand(p)].contains(c)) pending_.push_back(next);
                break;
            case OPCODE_MARK_TRAILING_LOOKAHEAD:
            case OPCODE_ANCHOR:
            case OPCODE_STORE: pending_.push_back(next); break;
            case OPCODE_COMPACT_JUMP: pending_.push_back(pc - read_operand(p)); break;
            case OPCODE_JUMP: pending_.push_back(pc - static_cast<uint32_t>(static_cast<int32_t>(word_of(p)) >> 6)); break;
            case OPCODE_COMPACT_SPAWN:
                pending_.push_back(pc + read_operand(p));
                pending_.push_back(next);
                break;
            case OPCODE_SPAWN:
                pending_.push_back(read_operand(p));
                pending_.push_back(next);
                break;
            case OPCODE_SPAWN_MANY: {
                uint32_t const n = read_operand(p);
                uint32_t const after = next + 2 * n;
                for (uint32_t i = 0; i < n; ++i) pending_.push_back(after + u16_at(p + 2 + 2 * i));
                pending_.push_back(after);
                break;
            }
            case OPCODE_LOOKAHEAD:
            case OPCODE_NEGATIVE_LOOKAHEAD: pending_.push_back(read_operand(p)); break;
            case OPCODE_FINISH_SUCCESS: finished = true; break;
            default: {
                uint8_t const op = opcode_of(p[0]);
                if (!is_dispatch(op)) break;  // not in a well-formed program
                uint8_t const* table = code + read_operand(p);
                uint32_t const len = table[1];
                uint32_t i = c - table[0];
                if (has_default(op)) {
                    i = std::min(i, len);
                } else if (i >= len) {
                    break;
                }
                uint32_t const entry = is_dispatch16(op) ? u16_at(table + 2 + 2 * i) : word_of(table + 2 + 4 * i);
                if (entry == 0) break;
                if (entry & 1) {
                    next_set_.push_back(entry >> 1);
                } else {
                    pending_.push_back(entry >> 1);
                }
                break;
            }
        }
    }
    std::sort(next_set_.begin(), next_set_.end());
    next_set_.erase(std::unique(next_set_.begin(), next_set_.end()), next_set_.end());
    bool const cached = c < 128;
    if (ids_.find(next_set_) == ids_.end() &&
        bytes_ + state_overhead + 2 * next_set_.size() * sizeof(uint32_t) > memory_bound) {
        if (crossed_ < characters_per_state * sets_.size()) worthwhile_ = false;
        ++resets_;
        clear();
        uint32_t const t = intern(next_set_);
        return t | (finished ? finish_bit : 0);
    }
    uint32_t const t = intern(next_set_) | (finished ? finish_bit : 0);
    if (cached) ascii_next_[s * 128 + c] = t;
    return t;
}
