/*
 * Runs compiled programs over text and turns the machine's result into spans and an expression
 * index. The public functions are thin: they supply a state where the caller has none and pass on
 * to regex_search for one expression or set_search for several. Both go through run_program, which
 * lends the state's store-log buffer to the machine, and then read the captures out of that log.
 * That reading must come before the state is used for another run, because the next run writes its
 * stores over the same buffer.
 */
#include "tandril/text/uregex/engine/interface/regex_search.h"

#include <limits>

namespace {

// Entries in the first buffer of a state that has none yet.
constexpr size_t first_store_room = 1024;

// Group g's span from the chain of stores behind link; registers at or
// beyond `registers` are skipped.
template <class Unit>
void read_captures(regex_store_log const& log, int32_t link, uint32_t registers,
                   std::vector<regex_span<Unit>>* captures) {
    // Every group starts as a null span, and a group with no store in the chain stays that way.
    captures->assign(registers / 2, regex_span<Unit>{});
    // The chain runs from the newest store to the oldest, and a negative link ends it.
    for (int32_t at = link; at >= 0; at = log.entries[at].previous) {
        regex_store_entry const& e = log.entries[at];
        if (e.register_number >= registers) continue;
        // Register 4 is the start and register 5 the end of captures[2], which is group 3.
        regex_span<Unit>& span = (*captures)[e.register_number / 2];
        Unit const*& side = e.register_number % 2 ? span.end : span.start;
        // Only the first store met for a register is kept, and that is the newest; for a group
        // inside a repeat this gives the last iteration.
        if (!side) side = static_cast<Unit const*>(e.position);
    }
}

// Runs the whole program; the state's store-log buffer is lent to the run
// and written back.
template <class Unit>
bool run_program(RegexProgram const& program, Unit const* search_start, Unit const* range_end,
                 Unit const* text_start, Unit const* text_end, int run_flags, regex_excluded_list excluded,
                 RegexMatchState& state, regex_store_log* log, regex_match_result<Unit>* result) {
    *log = {state.store_entries, state.store_capacity, 0};
    // A program without registers gets no buffer here, as it has no captures to record.
    if (program.register_count && log->capacity == 0) RegexMatchState::grow_store_log(*log, first_store_room);
    // The run begins at code offset 0, and the -1 link says that no store comes before it.
    bool const matched = match_program_for<Unit>::run(state, program.bytecode.data(), program.classes.data(), *log, 0,
                                                      -1,
                                            run_flags, program.thread_bound + 1, program.register_count, excluded,
                                            search_start, range_end, text_start, text_end, result,
                                            &program.start_scan);
    // The log may have grown during the run and its buffer moved, so the state takes the new
    // pointer and capacity back whether or not there was a match.
    state.store_entries = log->entries;
    state.store_capacity = log->capacity;
    return matched;
}

// The body shared by the set searches of all three text encodings. Positions are counted in units
// of the given type.
template <class Unit>
int32_t set_search(RegexSetProgram const& program, Unit const* search_start, Unit const* range_end,
                   Unit const* text_start, Unit const* text_end, int run_flags, regex_span<Unit>* bounds,
                   std::vector<regex_span<Unit>>* captures, RegexMatchState& state,
                   std::vector<int32_t> const* excluded) {
    // Cleared before anything can return, so a search that finds nothing leaves no captures of an
    // earlier one.
    if (captures) captures->clear();
    // A set whose compile failed as a whole has no code, and it simply never matches.
    if (program.bytecode.empty()) return -1;
    regex_excluded_list list;
    if (excluded && !excluded->empty()) {
        // The count field has 16 bits. A list of 70000 is held to its first 65535 entries, where a
        // plain cast would leave 4464.
        list.count = static_cast<uint16_t>(std::min<size_t>(excluded->size(), std::numeric_limits<uint16_t>::max()));
        // The list is borrowed and not copied, so the caller's vector must stay unchanged during
        // the run.
        list.indexes = excluded->data();
    }
    regex_store_log log;
    regex_match_result<Unit> result;
    // Without captures the bounds are all the run must find.
    int const flags = run_flags | (captures ? 0 : REGEX_RUN_BOUNDS_ONLY);
    if (!run_program(program, search_start, range_end, text_start, text_end, flags, list, state, &log, &result)) {
        return -1;
    }
    // Written only after a match; otherwise the caller's bounds keep what they held.
    if (bounds) *bounds = {result.match_start, result.match_end};
    // Finish ids count from 1 in a set, so id 1 becomes index 0.
    int32_t const index = static_cast<int32_t>(result.expression_id) - 1;
    if (index >= 0 && captures && static_cast<size_t>(index) < program.expression_registers.size()) {
        // Sized by the winner's own registers, not the program's: a winner with 1 group gives one
        // span even if another expression has 3.
        read_captures(log, result.capture_link, program.expression_registers[static_cast<size_t>(index)], captures);
    }
    return index;
}

}  // namespace

bool regex_search(RegexProgram const& program, char const* begin, char const* end, regex_span<char>* bounds,
                  std::vector<regex_span<char>>* captures, RegexMatchState& state) {
    if (captures) captures->clear();
    if (program.bytecode.empty()) return false;
    regex_store_log log;
    regex_match_result<char> result;
    // Without captures the machine may find the bounds with an automaton and run no threads at
    // all.
    int const flags = captures ? 0 : REGEX_RUN_BOUNDS_ONLY;
    // The search range and the text are the same here, so text anchors hold at begin and end.
    if (!run_program(program, begin, end, begin, end, flags, regex_excluded_list{}, state, &log, &result)) return false;
    if (captures) read_captures(log, result.capture_link, program.register_count, captures);
    if (bounds) *bounds = {result.match_start, result.match_end};
    return true;
}

// Makes a new state on each call, so buffers and automata are built again each time. For many
// searches, the overload that takes a state can reuse them. The offset is in bytes.
long regex_search_offset(RegexProgram const& program, char const* begin, char const* end, regex_span<char>* bounds) {
    RegexMatchState state;
    regex_span<char> found;
    if (!regex_search(program, begin, end, &found, nullptr, state)) return -1;
    if (bounds) *bounds = found;
    return found.start - begin;
}

// captures may be null, and then only the offset is found.
long regex_search_offset_with_captures(RegexProgram const& program, char const* begin, char const* end,
                                       std::vector<regex_span<char>>* captures) {
    RegexMatchState state;
    regex_span<char> found;
    if (!regex_search(program, begin, end, &found, captures, state)) return -1;
    return found.start - begin;
}

bool regex_search(RegexProgram const& program, char const* begin, char const* end, regex_span<char>* bounds,
                  std::vector<regex_span<char>>* captures) {
    RegexMatchState state;
    return regex_search(program, begin, end, bounds, captures, state);
}

int32_t regex_set_search(RegexSetProgram const& program, char const* search_start, char const* range_end,
                         char const* text_start, char const* text_end, int run_flags, regex_span<char>* bounds,
                         std::vector<regex_span<char>>* captures, RegexMatchState& state) {
    // The null list means that no expression has its empty match refused.
    return set_search(program, search_start, range_end, text_start, text_end, run_flags, bounds, captures, state,
                      nullptr);
}

int32_t regex_set_search(RegexSetProgram const& program, char const* search_start, char const* range_end,
                         char const* text_start, char const* text_end, int run_flags, regex_span<char>* bounds,
                         std::vector<regex_span<char>>* captures) {
    RegexMatchState state;
    return regex_set_search(program, search_start, range_end, text_start, text_end, run_flags, bounds, captures,
                            state);
}

int32_t regex_set_search(RegexSetProgram const& program, char16_t const* search_start, char16_t const* range_end,
                         char16_t const* text_start, char16_t const* text_end, int run_flags,
                         regex_span<char16_t>* bounds, std::vector<regex_span<char16_t>>* captures,
                         RegexMatchState& state, std::vector<int32_t> const& excluded) {
    // An empty excluded list acts like none and leaves the faster bounds search open to the run.
    return set_search(program, search_start, range_end, text_start, text_end, run_flags, bounds, captures, state,
                      &excluded);
}

int32_t regex_set_search(RegexSetProgram const& program, char32_t const* search_start, char32_t const* range_end,
                         char32_t const* text_start, char32_t const* text_end, int run_flags,
                         regex_span<char32_t>* bounds, std::vector<regex_span<char32_t>>* captures,
                         RegexMatchState& state, std::vector<int32_t> const& excluded) {
    return set_search(program, search_start, range_end, text_start, text_end, run_flags, bounds, captures, state,
                      &excluded);
}
