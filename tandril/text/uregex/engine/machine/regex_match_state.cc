/*
 * Keeps the buffers and automata that matching runs reuse. A lookup by program id yields an
 * automaton ready to step, or null when it should not be used, and each lookup moves its automaton
 * to the front, so the last one is the first to be taken over.
 */
#include "tandril/text/uregex/engine/machine/regex_match_state.h"

#include <algorithm>
#include <cstdlib>

// The entries must come from the malloc family, as grow_store_log's do; null is fine.
RegexMatchState::~RegexMatchState() { std::free(store_entries); }

namespace {

// The automaton kept for the program, made or taken over from the one
// searched least recently, moved to the front.
template <class Automaton>
Automaton& kept_for(std::vector<std::unique_ptr<Automaton>>& kept, uint64_t program_id, uint8_t const* code,
                    CharClass const* classes, uint32_t start_pc) {
    auto it = std::find_if(kept.begin(), kept.end(), [&](auto const& d) { return d->serves(program_id); });
    if (it == kept.end()) {
        if (kept.size() < RegexMatchState::kept_dfa_count) kept.push_back(std::make_unique<Automaton>());
        // The last element is either the one just added or the least recently searched; start()
        // discards what it held.
        it = kept.end() - 1;
        (*it)->start(program_id, code, classes, start_pc);
    }
    (*it)->bind(code, classes);
    // With A, B, C, D kept and C found, the order becomes C, A, B, D.
    std::rotate(kept.begin(), it, it + 1);
    return *kept.front();
}

}  // namespace

regex_lazy_dfa* RegexMatchState::lazy_dfa(uint64_t program_id, uint8_t const* code, CharClass const* classes,
                                          uint32_t start_pc) {
    regex_lazy_dfa& dfa = kept_for(dfas_, program_id, code, classes, start_pc);
    // One given up stays kept, so the answer remains null until another program takes its place.
    return dfa.worthwhile() ? &dfa : nullptr;
}

regex_bounds_dfa* RegexMatchState::bounds_dfa(uint64_t program_id, uint8_t const* code, CharClass const* classes,
                                              uint32_t start_pc) {
    regex_bounds_dfa& dfa = kept_for(bounds_dfas_, program_id, code, classes, start_pc);
    return dfa.runs_program() && dfa.worthwhile() ? &dfa : nullptr;
}

RegexMatchState& RegexMatchState::nested() {
    if (!nested_) nested_ = std::make_unique<RegexMatchState>();
    return *nested_;
}

// Never shrinks. Growing may move the entries, so pointers into the old buffer must not be used
// afterwards; count is left alone.
void RegexMatchState::grow_store_log(regex_store_log& log, size_t entries) {
    if (entries <= log.capacity) return;
    void* grown = std::realloc(log.entries, entries * sizeof(regex_store_entry));
    if (!grown) std::abort();
    log.entries = static_cast<regex_store_entry*>(grown);
    log.capacity = entries;
}
