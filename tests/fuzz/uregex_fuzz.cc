// Parses an arbitrary pattern and runs it over an arbitrary text with an
// arbitrary format: the input's first byte gives the flags, and the code
// points after it split at the first two zeros into pattern, text and
// format. No crash, no exception escaping, every failure an error result
// with a message, and every span inside the text.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tandril/text/uregex/uregex.h"
#include "tests/fuzz/fuzz_code_points.h"

namespace {

template <class T>
void check_failure(result<T> const& r) {
    if (!r.ok() && r.error().message.empty()) __builtin_trap();
}

void check_span(u32substring span, std::u32string const& text) {
    char32_t const* begin = text.data();
    char32_t const* end = begin + text.size();
    if (span.begin < begin || span.end > end || span.begin > span.end) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size == 0) return 0;
    // Bit 2 of the byte, which no operation reads, stands for REGEX_FIRST_ONLY.
    uint32_t const flags = data[0] | (uint32_t(data[0] & 0x4) << 6);
    std::u32string const input = fuzz_code_points(data + 1, size - 1);
    size_t const first = std::min(input.find(U'\0'), input.size());
    size_t const second = first < input.size() ? std::min(input.find(U'\0', first + 1), input.size()) : input.size();
    std::u32string const pattern = input.substr(0, first);
    std::u32string const text = first < input.size() ? input.substr(first + 1, second - first - 1) : std::u32string();
    std::u32string const format = second < input.size() ? input.substr(second + 1) : std::u32string(U"$&");

    result<uregex> const parsed = uregex::parse(pattern, flags);
    check_failure(parsed);
    if (!parsed.ok()) return 0;
    uregex const& expression = parsed.value();
    char32_t const* begin = text.data();
    char32_t const* end = begin + text.size();
    check_failure(uregex::match(expression, begin, end));
    check_failure(uregex::search(expression, begin, end));

    std::vector<u32substring> spans;
    result<bool> const found = uregex::search(expression, text, flags, &spans);
    check_failure(found);
    if (found.ok() && found.value() != !spans.empty()) __builtin_trap();
    for (u32substring span : spans) check_span(span, text);

    check_failure(uregex::replace(expression, text, format, flags));

    std::atomic<bool> const go{false};
    result<std::vector<u32substring>> const all = uregex::search_all(expression, begin, end, flags, go);
    check_failure(all);
    if (all.ok())
        for (u32substring span : all.value()) check_span(span, text);
    return 0;
}
