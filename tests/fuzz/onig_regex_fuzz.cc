// Compiles an arbitrary pattern with the lexer's Oniguruma wrapper, byte
// escapes rewritten for UTF-32, and searches a text with it: no crash, no
// sanitizer report, errors that name the pattern as given and only for
// patterns the load's check does not vouch for, and, where the
// pattern as written also compiles in UTF-8, the same match spans as that
// twin, from the text start and from its middle, and so do the searches
// and matches within a line, whole or cut short. Patterns still holding a
// negated class inside another after the class flattening are not
// compared: the library's UTF-32 mode is known to misread those.
//
// Input: one byte of flags (bit 0: refuse empty matches), the pattern up to
// the first NUL byte, then the text (UTF-8; other bytes read as Latin-1).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/utf_conversions.h"
#include "tandril/text/lexer/flatten_bracket_classes.h"
#include "tandril/text/lexer/onig_regex.h"
#include "tandril/text/lexer/onig_syntax_check.h"
#include "tandril/text/lexer/rewrite_byte_escapes.h"
#include "tests/support/onig_utf8_twin.h"

namespace {

std::u32string text_of(std::string const& bytes) {
    std::u32string text = convert_utf8_to_utf32(bytes);
    if (text.empty() && !bytes.empty())
        for (char byte : bytes) text += static_cast<char32_t>(static_cast<unsigned char>(byte));
    return text;
}

// Whether a "[^" or "[:^" stands inside a bracket class.
bool nests_negated_class(std::u32string const& pattern) {
    int depth = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char32_t const c = pattern[i];
        if (c == '\\') {
            ++i;
            continue;
        }
        if (c == ']' && depth > 0) {
            --depth;
            continue;
        }
        if (c != '[') continue;
        bool const negated = i + 1 < pattern.size() && (pattern[i + 1] == '^' ||
                                                        (pattern[i + 1] == ':' && i + 2 < pattern.size() && pattern[i + 2] == '^'));
        if (negated && depth > 0) return true;
        ++depth;
        if (i + 1 < pattern.size() && pattern[i + 1] == '^') ++i;
        if (i + 1 < pattern.size() && pattern[i + 1] == ']') ++i;  // a member, not the end
    }
    return false;
}

// The wrapper's outcome against the twin's: the same match and spans.
void compare(result<bool> const& found, onig_match const& match, char32_t const* begin,
             onig_twin::twin_result const& twin, onig_regex const& regex) {
    if (!found.ok()) {
        if (found.error().message.find(" regex: " + regex.pattern) == std::string::npos) __builtin_trap();
        return;
    }
    if (!twin.searched) return;  // the retry limit in UTF-8 only
    if (found.value() != twin.found) __builtin_trap();
    if (!twin.found) return;
    if (twin.spans.size() != 2 * onig_regex_group_count(regex)) __builtin_trap();
    for (uint32_t group = 0; group < onig_regex_group_count(regex); ++group) {
        bool const matched = onig_capture_matched(match, group);
        long const twin_begin = twin.spans[2 * group];
        if (matched != (twin_begin >= 0)) __builtin_trap();
        if (!matched) continue;
        if (onig_capture_begin(match, group) - begin != twin_begin) __builtin_trap();
        if (onig_capture_end(match, group) - begin != twin.spans[2 * group + 1]) __builtin_trap();
    }
}

void check_against_twin(onig_regex const& regex, unsigned options, std::u32string const& text, long start) {
    std::string const utf8 = convert_utf32_to_utf8(text);
    onig_twin::twin_result const twin = onig_twin::search_utf8_twin(regex.pattern, options, &utf8, start);
    if (!twin.compiled) return;
    onig_match match;
    char32_t const* begin = text.data();
    char32_t const* end = begin + text.size();
    compare(search_onig_regex(begin + start, end, begin, end, &match, regex), match, begin, twin, regex);
}

// The lexer's searches within a line, which skip starts and whole lines
// where no match can be.
void check_within_against_twin(onig_regex const& regex, unsigned options, std::u32string const& text, long start,
                               long limit) {
    std::string const utf8 = convert_utf32_to_utf8(text);
    char32_t const* begin = text.data();
    char32_t const* end = begin + text.size();
    for (bool anchored : {false, true}) {
        onig_twin::twin_result const twin =
            onig_twin::search_utf8_twin_within(regex.pattern, options, utf8, start, limit, anchored);
        if (!twin.compiled) return;
        onig_match match;
        result<bool> const found =
            anchored ? match_onig_regex_within(begin + start, begin + limit, begin, end, &match, regex)
                     : search_onig_regex_within(begin + start, begin + limit, begin, end, &match, regex);
        compare(found, match, begin, twin, regex);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static bool const limited = [] {
        onig_twin::set_retry_limit(100000);
        return true;
    }();
    (void)limited;
    if (size == 0 || size > 4096) return 0;
    uint32_t const flags = data[0] & onig_refuse_empty;
    char const* begin = reinterpret_cast<char const*>(data) + 1;
    char const* end = reinterpret_cast<char const*>(data) + size;
    char const* split = begin;
    while (split < end && *split) ++split;
    std::string const pattern(begin, split);
    std::u32string const text = text_of(std::string(split < end ? split + 1 : end, end));

    result<onig_regex> regex = compile_onig_regex(pattern, flags);
    if (!regex.ok()) {
        // The load's check vouches only for what the library takes.
        if (onig_certainly_compiles(substring(pattern))) __builtin_trap();
        std::string const& message = regex.error().message;
        std::string const tail = " in regex " + pattern;
        if (message.size() <= tail.size() || message.compare(message.size() - tail.size(), tail.size(), tail) != 0)
            __builtin_trap();
        return 0;
    }
    if (regex.value().pattern != pattern) __builtin_trap();
    if (onig_regex_refuses_empty(regex.value()) != (flags != 0)) __builtin_trap();
    if (nests_negated_class(flatten_bracket_classes(convert_utf8_to_utf32(rewrite_byte_escapes(pattern))))) return 0;
    unsigned const options = flags ? 288 : 256;
    check_against_twin(regex.value(), options, text, 0);
    check_against_twin(regex.value(), options, text, static_cast<long>(text.size() / 2));
    long const length = static_cast<long>(text.size());
    check_within_against_twin(regex.value(), options, text, 0, length);
    check_within_against_twin(regex.value(), options, text, length / 3, length);
    check_within_against_twin(regex.value(), options, text, length / 3, length - length / 4);
    return 0;
}
