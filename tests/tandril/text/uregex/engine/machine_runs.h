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

}  // namespace regex_testing
