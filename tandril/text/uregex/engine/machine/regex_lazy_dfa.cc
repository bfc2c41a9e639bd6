/*
 * Steps a regular expression program over text as a deterministic automaton, working out a
 * transition when it is first asked for and keeping it. Forward, compute runs a state's set of
 * places over one character with advance and interns the result; backward, compute_back asks of
 * each waiting place whether its thread lives on into a given set. Both directions share one
 * memory budget, so a full cache drops the states of both, and earlier ids other than the fixed
 * ones no longer hold. start must come before any step, since it creates those fixed states.
 */
#include "tandril/text/uregex/engine/machine/regex_lazy_dfa.h"

#include <algorithm>

#include "tandril/text/uregex/engine/program/regex_passing_moves.h"

namespace {

// Bytes a state takes besides its set's entries (kept twice, in the list
// and as the map's key): the transitions and the map node.
constexpr size_t state_overhead = 128 * sizeof(uint32_t) + 96;
// Bytes of a kept transition for a character from 128 on.
constexpr size_t wide_transition_bytes = 48;

// With 4-byte entries the overhead is 128 * 4 + 96 = 608 bytes, so a set of three places counts as
// 608 + 2 * 3 * 4 = 632.
size_t set_bytes(std::vector<uint32_t> const& set) { return state_overhead + 2 * set.size() * sizeof(uint32_t); }
// State 2 and character 0x100 give 0x200000100; the halves cannot overlap, so no two pairs share a
// key.
uint64_t wide_key(uint32_t state, char32_t c) { return uint64_t{state} << 32 | c; }

}  // namespace

// start_pc_ must be set before clear(), which reads it through intern_back. The waiting places are
// dropped here and not in clear(), because they depend on the program alone and stay right when
// only the cache is emptied.
void regex_lazy_dfa::start(uint64_t program_id, uint8_t const* code, CharClass const* classes, uint32_t start_pc) {
    program_id_ = program_id;
    code_ = code;
    classes_ = classes;
    start_pc_ = start_pc;
    budget_.restart();
    waiting_.clear();
    clear();
}

void regex_lazy_dfa::clear() {
    sets_.clear();
    ids_.clear();
    ascii_next_.clear();
    back_sets_.clear();
    back_ids_.clear();
    ascii_back_.clear();
    back_starts_.clear();
    wide_next_.clear();
    wide_back_.clear();
    budget_.emptied();
    // The order of these calls fixes the ids empty_state and every_state, and they come after
    // emptied() so that their bytes are counted.
    intern({});              // the empty state is 0
    intern_back({});         // and the empty backward state
    intern_back({unknown});  // every_state
}

// A new id is the size of sets_ before the push, so it indexes both the set and its row of 128
// unknown transitions. No room is made here; callers do that first, while they can still tell
// which ids survive.
uint32_t regex_lazy_dfa::intern(std::vector<uint32_t> const& set) {
    auto const [it, added] = ids_.emplace(set, static_cast<uint32_t>(sets_.size()));
    if (!added) return it->second;
    sets_.push_back(set);
    ascii_next_.resize(ascii_next_.size() + 128, unknown);
    budget_.take(set_bytes(set));
    return it->second;
}

uint32_t regex_lazy_dfa::intern_back(std::vector<uint32_t> const& set) {
    auto const [it, added] = back_ids_.emplace(set, static_cast<uint32_t>(back_sets_.size()));
    if (!added) return it->second;
    back_sets_.push_back(set);
    ascii_back_.resize(ascii_back_.size() + 128, unknown);
    back_starts_.push_back(std::binary_search(set.begin(), set.end(), start_pc_));
    budget_.take(set_bytes(set));
    return it->second;
}

// The budget judges the cache by the characters crossed per state, so it has to be asked before
// clear() wipes both counts.
bool regex_lazy_dfa::make_room(size_t bytes) {
    if (!budget_.full(bytes, sets_.size() + back_sets_.size())) return false;
    clear();
    return true;
}

// The threads run as the machine runs them, with anchors and lookaheads
// passing; any_character lets every test pass and takes every entry.
bool regex_lazy_dfa::advance(std::vector<uint32_t> const& from, bool seed, char32_t c, bool any_character) {
    uint8_t const* const code = code_;
    // A new stamp makes every place unvisited without touching seen_. When the counter wraps to 0,
    // old stamps could equal coming ones, so they are wiped and 0 keeps meaning never visited.
    if (++stamp_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        stamp_ = 1;
    }
    pending_.assign(from.begin(), from.end());
    if (seed) pending_.push_back(start_pc_);
    next_set_.clear();
    bool finished = false;
    auto in_class = [&](uint8_t const* p) { return any_character || classes_[read_operand(p)].contains(c); };
    auto is_char = [&](uint8_t const* p) { return any_character || c == read_operand(p); };
    while (!pending_.empty()) {
        uint32_t const pc = pending_.back();
        pending_.pop_back();
        if (pc >= seen_.size()) seen_.resize(pc + 1, 0);
        // Each place runs once a step, which also ends loops that consume nothing.
        if (seen_[pc] == stamp_) continue;
        seen_[pc] = stamp_;
        if (follow_passing_moves(code, pc, [&](uint32_t to) { pending_.push_back(to); })) continue;
        uint8_t const* p = code + pc;
        uint32_t const next = pc + static_cast<uint32_t>(instruction_length(p[0]));
        bool const not_newline = any_character || c != U'\n';
        switch (opcode_of(p[0])) {
            case OPCODE_MATCH_ASCII_CHAR:
            case OPCODE_MATCH_CHAR:
                if (is_char(p)) next_set_.push_back(next);
                break;
            case OPCODE_MATCH_ANY: next_set_.push_back(next); break;
            case OPCODE_MATCH_ANY_EXCEPT_NEWLINE:
                if (not_newline) next_set_.push_back(next);
                break;
            case OPCODE_MATCH_CLASS:
                if (in_class(p)) next_set_.push_back(next);
                break;
            // Tests consume nothing: the next place goes back to pending_ and meets the same c,
            // while a match puts it in next_set_ to wait for the following character.
            case OPCODE_TEST_ANY_EXCEPT_NEWLINE:
                if (not_newline) pending_.push_back(next);
                break;
            case OPCODE_TEST_CHAR:
                if (is_char(p)) pending_.push_back(next);
                break;
            case OPCODE_TEST_CLASS:
                if (in_class(p)) pending_.push_back(next);
                break;
            // The remaining threads still run after a finish, so the set loses none of them.
            case OPCODE_FINISH_SUCCESS: finished = true; break;
            default: {
                uint8_t const op = opcode_of(p[0]);
                if (!is_dispatch(op)) break;  // not in a well-formed program
                uint8_t const* table = code + read_operand(p);
                uint32_t const len = table[1];
                auto take = [&](uint32_t i) {
                    // The low bit tells whether c is consumed: entry 13 makes place 6 wait in
                    // next_set_, entry 12 runs place 6 on the same c, and 0 leads nowhere.
                    uint32_t const entry = dispatch_entry(code, p, i);
                    if (entry == 0) return;
                    (entry & 1 ? next_set_ : pending_).push_back(entry >> 1);
                };
                if (any_character) {
                    for (uint32_t i = 0; i < len + (has_default(op) ? 1 : 0); ++i) take(i);
                    break;
                }
                // The subtraction is unsigned, so a character below the table's first wraps to a
                // huge index. With first 97 and len 3, c = 98 gives 1, while c = 90 wraps and is
                // cut to 3, the default entry, or is dropped where there is none.
                uint32_t i = c - table[0];
                if (has_default(op)) {
                    take(std::min(i, len));
                } else if (i < len) {
                    take(i);
                }
                break;
            }
        }
    }
    // Sorted and without duplicates, equal sets are equal map keys whatever order the threads ran
    // in.
    std::sort(next_set_.begin(), next_set_.end());
    next_set_.erase(std::unique(next_set_.begin(), next_set_.end()), next_set_.end());
    return finished;
}

// A table row was paid for when its state was interned, but a map entry needs room of its own. If
// making it empties the cache, from and to are stale and nothing is stored; callers notice by the
// changed reset count.
void regex_lazy_dfa::keep(std::vector<uint32_t>& table, std::unordered_map<uint64_t, uint32_t>& wide, uint32_t from,
                          char32_t c, uint32_t to) {
    if (c < 128) {
        table[from * 128 + c] = to;
    } else if (!make_room(wide_transition_bytes)) {
        wide.emplace(wide_key(from, c), to);
        budget_.take(wide_transition_bytes);
    }
}

uint32_t regex_lazy_dfa::compute(uint32_t s, char32_t c) {
    if (c >= 128) {
        auto const it = wide_next_.find(wide_key(s, c));
        if (it != wide_next_.end()) return it->second;
    }
    bool const finished = advance(sets_[s], true, c, false);
    uint32_t const flag = finished ? finish_bit : 0;
    // A known set needs no room. If a new one empties the cache, s names nothing any more, so the
    // transition is not kept and only the fresh id is returned.
    if (ids_.find(next_set_) == ids_.end() && make_room(set_bytes(next_set_))) return intern(next_set_) | flag;
    uint32_t const t = intern(next_set_) | flag;
    uint64_t const resets = budget_.resets();
    keep(ascii_next_, wide_next_, s, c, t);
    // Emptied to keep it: t is the one state left.
    return resets == budget_.resets() ? t : intern(next_set_) | flag;
}

void regex_lazy_dfa::find_waiting_places() {
    std::vector<bool> placed;
    auto place = [&](uint32_t pc) {
        if (pc >= placed.size()) placed.resize(pc + 1, false);
        if (placed[pc]) return false;
        placed[pc] = true;
        waiting_.push_back(pc);
        return true;
    };
    place(start_pc_);
    // waiting_ grows while it is walked, hence the index; the loop ends when no place leads to a
    // new one. Every test passes, so the character 0 is not looked at.
    for (size_t i = 0; i < waiting_.size(); ++i) {
        one_.assign(1, waiting_[i]);
        advance(one_, false, 0, true);
        for (uint32_t pc : next_set_) place(pc);
    }
    // compute_back filters this list in order, so its sets come out sorted as binary_search and
    // the map keys need.
    std::sort(waiting_.begin(), waiting_.end());
}

uint32_t regex_lazy_dfa::compute_back(uint32_t b, char32_t c) {
    if (c >= 128) {
        auto const it = wide_back_.find(wide_key(b, c));
        if (it != wide_back_.end()) return it->second;
    }
    if (waiting_.empty()) find_waiting_places();
    back_set_.clear();
    bool const every = b == every_state;
    // Each place is run alone, without a fresh thread, to learn its own fate. If place 0 leads to
    // 5 over c and place 5 leads nowhere, the state before {5} is {0}.
    for (uint32_t pc : waiting_) {
        one_.assign(1, pc);
        advance(one_, false, c, false);
        std::vector<uint32_t> const& after = back_sets_[b];
        bool const alive = every ? !next_set_.empty()
                                 : std::any_of(next_set_.begin(), next_set_.end(), [&](uint32_t q) {
                                       return std::binary_search(after.begin(), after.end(), q);
                                   });
        if (alive) back_set_.push_back(pc);
    }
    // As in compute, b is stale once the cache has been emptied, so the transition is left out.
    if (back_ids_.find(back_set_) == back_ids_.end() && make_room(set_bytes(back_set_))) return intern_back(back_set_);
    uint32_t const t = intern_back(back_set_);
    uint64_t const resets = budget_.resets();
    keep(ascii_back_, wide_back_, b, c, t);
    return resets == budget_.resets() ? t : intern_back(back_set_);
}
