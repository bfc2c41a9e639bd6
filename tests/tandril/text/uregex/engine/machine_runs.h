#pragma once
// Running programs in tests, in the form the test interpreter reports:
// code point offsets and one entry per register (-1 where not stored).

#include <string>
#include <vector>

#include "tandril/text/uregex/engine/interface/compile_regex.h"
#include "tandril/text/uregex/engine/interface/regex_search.h"
#include "tests/tandril/text/uregex/engine/backtrack_interpreter.h"

namespace regex_testing {

// A whole-text search of UTF-32 text, as the interpreter does one.
inline interpreted_match machine_search(RegexProgram const& program, std::u32string const& text,
                                        RegexMatchState& state) {
    interpreted_match out;
    regex_store_log log{state.store_entries, state.store_capacity, 0};
    if (program.register_count && !log.capacity) RegexMatchState::grow_store_log(log, 16);
    regex_match_result<char32_t> m;
    char32_t const* begin = text.data();
    char32_t const* end = begin + text.size();
    out.found = match_program_utf32(state, program.bytecode.data(), program.classes.data(), log, 0, -1, 0,
                                    program.thread_bound + 1, program.register_count, {}, begin, end, begin, end, &m);
    state.store_entries = log.entries;
    state.store_capacity = log.capacity;
    if (!out.found) return out;
    out.start = m.match_start - begin;
    out.end = m.match_end - begin;
    out.expression_id = m.expression_id;
    out.registers.assign(program.register_count, -1);
    for (int32_t at = m.capture_link; at >= 0; at = log.entries[at].previous) {
        regex_store_entry const& e = log.entries[at];
        long& r = out.registers[e.register_number];
        if (r < 0) r = static_cast<char32_t const*>(e.position) - begin;
    }
    return out;
}

// A set program of the patterns, each with the parse flags given (0 when
// the list is short).
inline RegexSetProgram set_of(std::vector<std::string> const& patterns, std::vector<int> const& parse_flags = {},
                              uint32_t* failures = nullptr) {
    std::vector<RegexSetEntry> entries;
    for (size_t i = 0; i < patterns.size(); ++i) {
        std::string const& p = patterns[i];
        entries.push_back({p.data(), p.data() + p.size(), i < parse_flags.size() ? parse_flags[i] : 0, -1});
    }
    RegexSetProgram program;
    uint32_t const failed = compile_regex_set(program, nullptr, entries);
    if (failures) *failures = failed;
    return program;
}

// Code point offsets of spans in a text of any unit, through the offset
// of each unit's code point.
template <class Unit>
std::vector<long> code_point_offsets(std::basic_string<Unit> const& text) {
    std::vector<long> out(text.size() + 1, -1);
    long cp = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        bool const continuation = sizeof(Unit) == 1   ? (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80
                                  : sizeof(Unit) == 2 ? (text[i] >= 0xDC00 && text[i] <= 0xDFFF)
                                                      : false;
        if (!continuation) out[i] = cp++;
    }
    out[text.size()] = cp;
    return out;
}

// One match as offsets: bounds, expression and every register.
struct found_match {
    long start, end;
    uint32_t expression_id;
    std::vector<long> registers;
    bool operator==(found_match const&) const = default;
};

// Every match from the text start up to range_end, each search starting
// where the last match ended (one unit on after an empty one), with or
// without the program's start scan, with the run flags given.
template <class Unit>
std::vector<found_match> find_all(RegexProgram const& program, std::basic_string<Unit> const& text, size_t range_end,
                                  bool scanned, RegexMatchState& state, int run_flags = 0) {
    std::vector<found_match> out;
    Unit const* begin = text.data();
    Unit const* end = begin + text.size();
    for (size_t from = 0; from <= range_end;) {
        regex_store_log log{state.store_entries, state.store_capacity, 0};
        if (!log.capacity) RegexMatchState::grow_store_log(log, 16);
        regex_match_result<Unit> m;
        regex_start_scan const* scan = scanned ? &program.start_scan : nullptr;
        bool const found = match_program_for<Unit>::run(state, program.bytecode.data(), program.classes.data(), log, 0,
                                                        -1, run_flags, program.thread_bound + 1, program.register_count, {},
                                                        begin + from, begin + range_end, begin, end, &m, scan);
        state.store_entries = log.entries;
        state.store_capacity = log.capacity;
        if (!found) break;
        found_match f{m.match_start - begin, m.match_end - begin, m.expression_id,
                      std::vector<long>(program.register_count, -1)};
        for (int32_t at = m.capture_link; at >= 0; at = log.entries[at].previous) {
            long& r = f.registers[log.entries[at].register_number];
            if (r < 0) r = static_cast<Unit const*>(log.entries[at].position) - begin;
        }
        out.push_back(f);
        from = static_cast<size_t>(f.end > f.start ? f.end : f.end + 1);
    }
    return out;
}

}  // namespace regex_testing
