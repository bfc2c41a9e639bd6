// Reads arbitrary bytes as a stored program, the rest of the input being
// text, and searches the text with whatever was read: a refused program
// never runs (no match), and an accepted one holds together, so the
// searches end without fault in all three text forms.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tandril/text/uregex/engine/interface/regex_program_stream.h"
#include "tandril/text/uregex/engine/interface/regex_search.h"

namespace {

template <class Unit>
void search_from_each_start(RegexSetProgram const& program, Unit const* begin, Unit const* end, bool accepted,
                            RegexMatchState& state) {
    std::vector<int32_t> const excluded{0, 2};
    size_t const starts = std::min<size_t>(static_cast<size_t>(end - begin), 64);
    for (size_t from = 0; from <= starts; ++from) {
        regex_span<Unit> bounds;
        std::vector<regex_span<Unit>> captures;
        int32_t index;
        if constexpr (sizeof(Unit) == 1) {
            index = regex_set_search(program, begin + from, end, begin, end, static_cast<int>(from & 3), &bounds,
                                     &captures, state);
        } else {
            index = regex_set_search(program, begin + from, end, begin, end, static_cast<int>(from & 3), &bounds,
                                     &captures, state, excluded);
        }
        if (!accepted && index != -1) __builtin_trap();
        if (index >= 0 && (bounds.start < begin + from || bounds.end > end || bounds.start > bounds.end)) {
            __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    binary_input_stream in(data, data + size);
    RegexSetProgram program;
    bool const accepted = read_regex_set_program(in, program);
    if (accepted && !check_regex_set_program(program).empty()) __builtin_trap();
    std::vector<uint8_t> const rest(reinterpret_cast<uint8_t const*>(in.cur), data + size);
    RegexMatchState state;
    auto const* utf8 = reinterpret_cast<char const*>(rest.data());
    search_from_each_start(program, utf8, utf8 + rest.size(), accepted, state);
    std::vector<char16_t> const utf16(rest.begin(), rest.end());
    search_from_each_start(program, utf16.data(), utf16.data() + utf16.size(), accepted, state);
    std::vector<char32_t> utf32;
    for (size_t i = 0; i + 1 < rest.size(); i += 2) utf32.push_back(static_cast<char32_t>(rest[i] | rest[i + 1] << 8));
    search_from_each_start(program, utf32.data(), utf32.data() + utf32.size(), accepted, state);
    return 0;
}
