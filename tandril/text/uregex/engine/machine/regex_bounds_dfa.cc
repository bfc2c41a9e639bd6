/*
 * Runs a matching program as two deterministic automata whose states and transitions are computed
 * on first need and cached. Forward states are priority-ordered lists of waiting threads plus the
 * context behind them, extended by compute() and closed by finishes_at_end(). Backward states are
 * sorted sets of places: finishing() gives those that can finish at a position, and compute_back()
 * carries a set back over one character. Both directions go through step() and share one budget,
 * which empties the whole cache when full and so voids earlier ids. start() must come first, as it
 * reads the program and sets up the cache.
 */
#include "tandril/text/uregex/engine/machine/regex_bounds_dfa.h"

#include <algorithm>

#include "tandril/text/uregex/engine/program/regex_passing_moves.h"

namespace {

// Bytes of a state besides its list (kept twice, in the state and as the
// map's key): the map node and bookkeeping.
constexpr size_t state_overhead = 96;
constexpr size_t wide_transition_bytes = 48;
// Anchor flags the machine computes from the thread, not the text.
constexpr uint32_t thread_anchor_flags = 0x1FFF & ~0x1Fu;

// Five entries, for example, are charged 96 + 2 * 5 * 4 = 136 bytes.
size_t list_bytes(size_t entries) { return state_overhead + 2 * entries * sizeof(uint32_t); }

}  // namespace

// read_program() must run before clear(), which interns the empty set and needs start_pc_ and
// context_slots_ for its table rows. The code and classes are kept as pointers and must outlive
// the runs.
void regex_bounds_dfa::start(uint64_t program_id, uint8_t const* code, CharClass const* classes, uint32_t start_pc) {
    program_id_ = program_id;
    code_ = code;
    classes_ = classes;
    start_pc_ = start_pc;
    budget_.restart();
    scan_calls_ = scan_skipped_ = unscanned_stops_ = 0;
    read_program();
    clear();
}

// Visits the instructions reachable from start_pc_ once each, to learn whether the automaton can
// run them, which facts about the preceding text their anchors test, and where a thread can stand
// between two characters. An unsupported instruction ends the walk with waiting_ and context_mask_
// only partly filled.
void regex_bounds_dfa::read_program() {
    runs_program_ = true;
    context_mask_ = 0;
    // The start is a waiting place too: a thread stands there before the first character of a
    // match.
    waiting_.assign(1, start_pc_);
    std::vector<bool> seen;
    std::vector<uint32_t> pending{start_pc_};
    auto reach = [&](uint32_t pc) {
        if (pc >= seen.size()) seen.resize(pc + 1, false);
        if (seen[pc]) return;
        seen[pc] = true;
        pending.push_back(pc);
    };
    auto wait_at = [&](uint32_t pc) {
        waiting_.push_back(pc);
        reach(pc);
    };
    seen.resize(start_pc_ + 1, false);
    seen[start_pc_] = true;
    while (!pending.empty() && runs_program_) {
        uint32_t const pc = pending.back();
        pending.pop_back();
        uint8_t const* p = code_ + pc;
        uint8_t const op = opcode_of(p[0]);
        uint32_t const next = pc + static_cast<uint32_t>(instruction_length(p[0]));
        switch (op) {
            case OPCODE_LOOKAHEAD:
            case OPCODE_NEGATIVE_LOOKAHEAD:
            case OPCODE_LOOKBEHIND:
            case OPCODE_NEGATIVE_LOOKBEHIND:
            case OPCODE_MARK_TRAILING_LOOKAHEAD: runs_program_ = false; continue;
            case OPCODE_ANCHOR: {
                // Flags 0x02 and 0x08 depend on what follows the position, so they need no context
                // bit.
                uint32_t const mask = read_operand(p) & 0x1FFF;
                // A state holds only program places and text context, which can't answer an anchor
                // that depends on the thread.
                if (mask & thread_anchor_flags) runs_program_ = false;
                if (mask & 0x01) context_mask_ |= at_text_start;
                // A line starts after a last newline only when more follows.
                if (mask & 0x04) context_mask_ |= after_newline | at_text_start;
                if (mask & 0x10) context_mask_ |= after_word;
                break;
            }
            default: break;
        }
        if (follow_passing_moves(code_, pc, reach)) continue;
        switch (op) {
            case OPCODE_MATCH_ASCII_CHAR:
            case OPCODE_MATCH_ANY:
            case OPCODE_MATCH_ANY_EXCEPT_NEWLINE:
            case OPCODE_MATCH_CHAR:
            case OPCODE_MATCH_CLASS: wait_at(next); break;
            case OPCODE_TEST_ANY_EXCEPT_NEWLINE:
            case OPCODE_TEST_CHAR:
            case OPCODE_TEST_CLASS: reach(next); break;
            case OPCODE_FINISH_SUCCESS: break;
            default: {
                if (!is_dispatch(op)) {
                    runs_program_ = false;
                    break;
                }
                uint32_t const len = code_[read_operand(p) + 1];
                // A default adds one entry at index len. An entry of 0 is no move; otherwise it is
                // a place times two, with the low bit set if the character is consumed: 41 waits
                // at 20, while 40 goes on at 20 within the same step.
                for (uint32_t i = 0; i < len + (has_default(op) ? 1 : 0); ++i) {
                    uint32_t const entry = dispatch_entry(code_, p, i);
                    if (entry == 0) continue;
                    if (entry & 1) {
                        wait_at(entry >> 1);
                    } else {
                        reach(entry >> 1);
                    }
                }
                break;
            }
        }
    }
    // Sets picked from waiting_ in order are then sorted as well, which their use as map keys and
    // in binary searches relies on.
    std::sort(waiting_.begin(), waiting_.end());
    waiting_.erase(std::unique(waiting_.begin(), waiting_.end()), waiting_.end());
    starts_at_line_starts_ = runs_program_ && only_line_starts();
    context_slots_ = 1;
    // Packs the tested context bits together, so a backward set has one row per distinguishable
    // context. If only after_word is tested, contexts with it get slot 1, the others slot 0, and
    // context_slots_ is 2.
    for (uint32_t context = 0; context < 8; ++context) {
        uint32_t slot = 0, bit = 0;
        for (uint32_t flag : {at_text_start, after_newline, after_word}) {
            if (!(context_mask_ & flag)) continue;
            if (context & flag) slot |= 1u << bit;
            ++bit;
        }
        slot_of_[context] = slot;
        context_slots_ = std::max(context_slots_, slot + 1);
    }
}

// True when every path from start_pc_ meets an anchor demanding a line or text start before it can
// consume a character or finish. A path is dropped at such an anchor; one that gets past to
// anything but passing moves, tests or dispatches makes the answer false.
bool regex_bounds_dfa::only_line_starts() const {
    std::vector<bool> seen;
    std::vector<uint32_t> pending{start_pc_};
    bool passes = true;
    while (!pending.empty() && passes) {
        uint32_t const pc = pending.back();
        pending.pop_back();
        if (pc >= seen.size()) seen.resize(pc + 1, false);
        if (seen[pc]) continue;
        seen[pc] = true;
        uint8_t const* p = code_ + pc;
        if (opcode_of(p[0]) == OPCODE_ANCHOR) {
            // The text start is a line start too.
            uint32_t const operand = read_operand(p);
            uint32_t const mask = operand & 0x1FFF, check = operand >> 13;
            // A flag that is tested but expected clear doesn't count. Operand 0x8004 has mask 0x04
            // and check 0x04 and ends the path; operand 0x0004 has check 0 and doesn't.
            if (mask & check & (0x04 | 0x01)) continue;
        }
        auto go = [&](uint32_t to) { pending.push_back(to); };
        if (follow_passing_moves(code_, pc, go)) continue;
        // Tests come before anchors in the code; they leave the position.
        uint8_t const op = opcode_of(p[0]);
        if (op == OPCODE_TEST_CHAR || op == OPCODE_TEST_CLASS || op == OPCODE_TEST_ANY_EXCEPT_NEWLINE) {
            go(pc + static_cast<uint32_t>(instruction_length(p[0])));
        } else if (is_dispatch(op)) {
            uint32_t const len = code_[read_operand(p) + 1];
            for (uint32_t i = 0; i < len + (has_default(op) ? 1 : 0) && passes; ++i) {
                uint32_t const entry = dispatch_entry(code_, p, i);
                if (entry & 1) passes = false;
                if (entry) go(entry >> 1);
            }
        } else {
            passes = false;
        }
    }
    return passes;
}

// Empties both directions together, since they share the budget. The empty set is interned again
// at once, so it has id 0 in each fresh cache.
void regex_bounds_dfa::clear() {
    states_.clear();
    ids_.clear();
    ascii_next_.clear();
    wide_next_.clear();
    std::fill(std::begin(idle_ids_), std::end(idle_ids_), unknown);
    back_sets_.clear();
    back_ids_.clear();
    back_starts_.clear();
    ascii_back_.clear();
    wide_back_.clear();
    finishing_ids_.clear();
    budget_.emptied();
    intern_back({});  // empty_set
}

// Returns true if the cache was emptied, after which ids taken earlier name nothing or something
// else. Comparing budget_.resets() before and after an intern call reveals the same.
bool regex_bounds_dfa::make_room(size_t bytes) {
    if (!budget_.full(bytes, states_.size() + back_sets_.size())) return false;
    clear();
    return true;
}

// Flags for the position just before c. 0x10 is set when exactly one neighbour is in class 0.
// Context bits masked out can make a flag wrong, but then no anchor in the program tests it.
uint32_t regex_bounds_dfa::flags_of(uint32_t context, char32_t c) const {
    bool const word = classes_[0].contains(c);
    return (context & at_text_start ? 0x01 : 0) | (context & after_newline ? 0x04 : 0) | (c == U'\n' ? 0x08 : 0) |
           (word != ((context & after_word) != 0) ? 0x10 : 0);
}

// The range end counts as a line end, and as a word boundary after a class 0 character. After a
// final newline at the text end no line starts, unless the context also has at_text_start.
uint32_t regex_bounds_dfa::end_flags_of(uint32_t context, bool at_text_end) const {
    bool const line_start = (context & after_newline) && !(at_text_end && !(context & at_text_start));
    return (context & at_text_start ? 0x01 : 0) | (at_text_end ? 0x02 : 0) | (line_start ? 0x04 : 0) | 0x08 |
           (context & after_word ? 0x10 : 0);
}

// Masking merges states that differ only in context no anchor tests.
uint32_t regex_bounds_dfa::context_after(char32_t c) const {
    return ((c == U'\n' ? after_newline : 0) | (classes_[0].contains(c) ? after_word : 0)) & context_mask_;
}

// Takes the threads in priority order from the position before c to the places they wait at after
// it, left in next_ in the same order. Forks wait on a stack while the current path goes on, so a
// spawned path ranks below its spawner. With last_step nothing is consumed and only a finish
// counts. A true result means a match ending before c.
bool regex_bounds_dfa::step(uint32_t const* from, size_t count, bool seed, char32_t c, uint32_t flags,
                            bool last_step, bool every_path) {
    uint8_t const* const code = code_;
    // Marks equal to the current stamp are the valid ones, so a step needs no clearing. When the
    // counter wraps, old marks must go or they would match stamps used again.
    if (++stamp_ == 0) {
        std::fill(visited_.begin(), visited_.end(), 0);
        std::fill(kept_.begin(), kept_.end(), 0);
        stamp_ = 1;
    }
    next_.clear();
    bool finished = false;
    auto consume = [&](uint32_t pc) {
        if (last_step) return;
        if (pc >= kept_.size()) kept_.resize(pc + 1, 0);
        if (kept_[pc] == stamp_) return;
        kept_[pc] = stamp_;
        next_.push_back(pc);
    };
    auto in_class = [&](uint8_t const* p) {
        CharClass const& set = classes_[read_operand(p)];
        return c < 128 ? (set.ascii[c >> 5] >> (c & 31) & 1) != 0 : set.contains(c);
    };
    // A place reached again in the step goes on as it did the first time,
    // with a lower priority: nothing it gives is new.
    for (size_t i = 0; i <= count; ++i) {
        // The thread starting here comes last, so matches begun earlier are preferred.
        if (i == count && !seed) break;
        forks_.assign(1, i < count ? from[i] : start_pc_);
        while (!forks_.empty()) {
            uint32_t pc = forks_.back();
            forks_.pop_back();
            for (bool going = true; going;) {
                if (pc >= visited_.size()) visited_.resize(pc + 1, 0);
                if (visited_[pc] == stamp_) break;
                visited_[pc] = stamp_;
                uint8_t const* p = code + pc;
                uint8_t const op = opcode_of(p[0]);
                uint32_t const after = pc + static_cast<uint32_t>(instruction_length(p[0]));
                going = false;
                switch (op) {
                    case OPCODE_MATCH_ASCII_CHAR:
                    case OPCODE_MATCH_CHAR:
                        if (c == read_operand(p)) consume(after);
                        break;
                    case OPCODE_MATCH_ANY: consume(after); break;
                    case OPCODE_MATCH_ANY_EXCEPT_NEWLINE:
                        if (c != U'\n') consume(after);
                        break;
                    case OPCODE_MATCH_CLASS:
                        if (in_class(p)) consume(after);
                        break;
                    case OPCODE_TEST_ANY_EXCEPT_NEWLINE: going = c != U'\n'; break;
                    case OPCODE_TEST_CHAR: going = c == read_operand(p); break;
                    case OPCODE_TEST_CLASS: going = in_class(p); break;
                    case OPCODE_COMPACT_JUMP:
                    case OPCODE_JUMP: going = true; break;
                    case OPCODE_COMPACT_SPAWN: forks_.push_back(pc + read_operand(p)); going = true; break;
                    case OPCODE_SPAWN: forks_.push_back(read_operand(p)); going = true; break;
                    case OPCODE_SPAWN_MANY: {
                        uint32_t const n = read_operand(p);
                        uint32_t const first = after + 2 * n;
                        // Offsets are two bytes, low byte first, counted from the end of the list.
                        // The path at first runs now and the stack yields the last offset next:
                        // with n = 3 the order is first, then offsets 2, 1, 0.
                        for (uint32_t k = 0; k < n; ++k) forks_.push_back(first + (p[2 + 2 * k] | p[3 + 2 * k] << 8));
                        pc = first;
                        going = true;
                        continue;
                    }
                    case OPCODE_STORE: going = true; break;
                    case OPCODE_ANCHOR: {
                        uint32_t const operand = read_operand(p);
                        going = (flags & (operand & 0x1FFF)) == operand >> 13;
                        break;
                    }
                    case OPCODE_FINISH_SUCCESS:
                        if (!finished) finished_expression_ = read_operand(p);
                        finished = true;
                        // Paths still on the stack or later in the list rank below this match and
                        // are dropped; next_ keeps only threads that could give a preferred one.
                        if (!every_path) return true;
                        break;
                    default: {
                        if (!is_dispatch(op)) break;  // not a program it runs
                        uint8_t const* table = code + read_operand(p);
                        uint32_t const len = table[1];
                        // A c below the table's first character wraps to a huge k and so is out of
                        // range too: 65 - 97 gives 4294967264.
                        uint32_t k = c - table[0];
                        if (has_default(op)) {
                            k = std::min(k, len);
                        } else if (k >= len) {
                            break;
                        }
                        uint32_t const entry = dispatch_entry(code, p, k);
                        if (entry == 0) break;
                        if (entry & 1) {
                            consume(entry >> 1);
                        } else {
                            pc = entry >> 1;
                            going = true;
                            continue;
                        }
                        break;
                    }
                }
                if (!going) break;
                if (op == OPCODE_COMPACT_JUMP || op == OPCODE_JUMP) {
                    pc = regex_jump_target(code, pc);
                } else {
                    pc = after;
                }
            }
        }
    }
    return finished;
}

// Room is made before the id is taken, because emptying the cache restarts the numbering. A state
// with 3 threads has 5 key entries and is charged 512 + 136 = 648 bytes, its ASCII row included.
uint32_t regex_bounds_dfa::intern(state const& s) {
    key_.assign(s.threads.begin(), s.threads.end());
    key_.push_back(s.context | (s.finished ? 8u : 0u));
    key_.push_back(s.expression);
    auto const found = ids_.find(key_);
    if (found != ids_.end()) return found->second;
    make_room(128 * sizeof(uint32_t) + list_bytes(key_.size()));
    auto const id = static_cast<uint32_t>(states_.size());
    ids_.emplace(key_, id);
    states_.push_back(s);
    ascii_next_.resize(ascii_next_.size() + 128, unknown);
    budget_.take(128 * sizeof(uint32_t) + list_bytes(key_.size()));
    return id;
}

// The state with no threads and no match yet: a step from it only tries a start at the current
// position.
uint32_t regex_bounds_dfa::idle(uint32_t context) {
    context &= context_mask_;
    if (idle_ids_[context] == unknown) idle_ids_[context] = intern({{}, context, false, 0});
    return idle_ids_[context];
}

// The result carries finish_bit if a match ends before c and empty_bit if no thread is left. A
// finished state seeds no new thread, as a later start can't beat the match found; its remaining
// threads can still replace that match.
uint32_t regex_bounds_dfa::compute(uint32_t s, char32_t c) {
    uint64_t const key = uint64_t{s} << 32 | c;
    if (c >= 128) {
        auto const it = wide_next_.find(key);
        if (it != wide_next_.end()) return it->second;
    }
    state const& from = states_[s];
    bool const finished = step(from.threads.data(), from.threads.size(), !from.finished, c,
                               flags_of(from.context, c), false, false);
    // Built before intern(), which may empty states_ and leave from dangling. The expression is 0
    // unless this step finished, so that it doesn't split otherwise equal states.
    state const to{next_, context_after(c), from.finished || finished, finished ? finished_expression_ : 0};
    uint64_t const resets = budget_.resets();
    uint32_t const t = intern(to) | (finished ? finish_bit : 0) | (next_.empty() ? empty_bit : 0);
    // After a reset s is void, and its row may be gone or belong to another state; t was numbered
    // in the new cache.
    if (resets != budget_.resets()) return t;  // the cache was emptied: nothing to keep
    if (c < 128) {
        ascii_next_[s * 128 + c] = t;
    } else if (!make_room(wide_transition_bytes)) {
        wide_next_.emplace(key, t);
        budget_.take(wide_transition_bytes);
    }
    return t;
}

// Follows only moves that consume nothing. *expression is written either way and has meaning only
// when the result is true.
bool regex_bounds_dfa::finishes_at_end(uint32_t s, bool at_text_end, uint32_t* expression) {
    state const& from = states_[s];
    bool const finished = step(from.threads.data(), from.threads.size(), !from.finished, 0,
                               end_flags_of(from.context, at_text_end), true, false);
    *expression = finished_expression_;
    return finished;
}

// Collects in back_set_ the places from which a lone thread can reach into over c or, without
// into, finish before c. Each place gets its own step with every_path, since any path will do, not
// just the preferred one.
void regex_bounds_dfa::waiting_places_that(char32_t c, uint32_t flags, bool last_step,
                                           std::vector<uint32_t> const* into) {
    back_set_.clear();
    for (uint32_t pc : waiting_) {
        bool const finished = step(&pc, 1, false, c, flags, last_step, true);
        bool const wanted = into ? std::any_of(next_.begin(), next_.end(),
                                               [&](uint32_t q) { return std::binary_search(into->begin(), into->end(), q); })
                                 : finished;
        if (wanted) back_set_.push_back(pc);
    }
}

uint32_t regex_bounds_dfa::intern_back(std::vector<uint32_t> const& set) {
    auto const found = back_ids_.find(set);
    if (found != back_ids_.end()) return found->second;
    size_t const bytes = context_slots_ * 128 * sizeof(uint32_t) + list_bytes(set.size());
    // clear() calls this function with back_sets_ empty; making room then could call clear() again
    // without end.
    if (!back_sets_.empty()) make_room(bytes);  // the empty set stays
    auto const id = static_cast<uint32_t>(back_sets_.size());
    back_ids_.emplace(set, id);
    back_sets_.push_back(set);
    // Tells whether a match can begin at the position the set describes.
    back_starts_.push_back(std::binary_search(set.begin(), set.end(), start_pc_));
    ascii_back_.resize(ascii_back_.size() + context_slots_ * 128, unknown);
    budget_.take(bytes);
    return id;
}

// Gives the set a backward walk begins with. At the range end c is zeroed so that equal cases
// share a key. Inside the range, c = 97 with context 1 and at_text_end false gives 97 << 8 | 1 <<
// 2 = 24836.
uint32_t regex_bounds_dfa::finishing(uint32_t context, char32_t c, bool range_end, bool at_text_end) {
    context &= context_mask_;
    if (range_end) c = 0;
    uint64_t const key = uint64_t{c} << 8 | context << 2 | (range_end ? 2 : 0) | (at_text_end ? 1 : 0);
    auto const it = finishing_ids_.find(key);
    if (it != finishing_ids_.end()) return it->second;
    waiting_places_that(c, range_end ? end_flags_of(context, at_text_end) : flags_of(context, c), range_end, nullptr);
    uint64_t const resets = budget_.resets();
    uint32_t const b = intern_back(back_set_);
    if (resets == budget_.resets() && !make_room(wide_transition_bytes)) {
        finishing_ids_.emplace(key, b);
        budget_.take(wide_transition_bytes);
    }
    return b;
}

// Here context describes the text before c, not after it, because the anchors passed on the way to
// consuming c are tested there.
uint32_t regex_bounds_dfa::compute_back(uint32_t b, uint32_t context, char32_t c) {
    context &= context_mask_;
    uint64_t const key = (uint64_t{b} << 3 | context) << 32 | c;
    if (c >= 128) {
        auto const it = wide_back_.find(key);
        if (it != wide_back_.end()) return it->second;
    }
    // The pointer into back_sets_ is last used here, before intern_back() can empty that vector.
    waiting_places_that(c, flags_of(context, c), false, &back_sets_[b]);
    uint64_t const resets = budget_.resets();
    uint32_t const t = intern_back(back_set_);
    if (resets != budget_.resets()) return t;
    if (c < 128) {
        // Rows go by set, then by slot: with 2 slots, set 2, slot 1 and c = 97 land at (2 * 2 + 1)
        // * 128 + 97 = 737.
        ascii_back_[(b * context_slots_ + slot_of_[context]) * 128 + c] = t;
    } else if (!make_room(wide_transition_bytes)) {
        wide_back_.emplace(key, t);
        budget_.take(wide_transition_bytes);
    }
    return t;
}
