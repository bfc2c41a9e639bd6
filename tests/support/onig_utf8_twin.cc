/*
 * Compiles a pattern afresh for each call, runs it over UTF-8 text and reports the group spans in
 * code points. The library works in byte positions, so run_twin converts the start, range and
 * visible end on the way in and the spans on the way out. The two search functions differ only in
 * the limits and line-start rule they pass to it. Library set-up and the syntax are made once, on
 * the first call, and shared by later ones.
 */
#include "tests/support/onig_utf8_twin.h"

#include <oniguruma.h>

namespace onig_twin {
namespace {

// Counts the bytes that are not continuation bytes (10xxxxxx). In "aé", bytes 61 C3 A9, byte 3
// gives 2. The offset must not exceed the text's size.
long code_points_before(std::string const& text, long byte) {
    long count = 0;
    for (long i = 0; i < byte; ++i) count += (static_cast<unsigned char>(text[static_cast<size_t>(i)]) & 0xC0) != 0x80;
    return count;
}

// The inverse: in "aé" code point 1 is byte 1, and code point 2 gives 3, the text's size.
// Positions past the end give the size too, so the result can serve as an end pointer.
long byte_of_code_point(std::string const& text, long code_point) {
    long byte = 0;
    for (long seen = 0; byte < static_cast<long>(text.size()); ++byte) {
        if ((static_cast<unsigned char>(text[static_cast<size_t>(byte)]) & 0xC0) == 0x80) continue;
        if (seen++ == code_point) return byte;
    }
    return byte;
}

// Searches (or, anchored, matches at `start`) with the text seen up to
// code point `seen` and starts up to `range`.
twin_result run_twin(std::string const& pattern, unsigned options, std::string const* text, long start, long range,
                     long seen, bool not_line_start, bool anchored) {
    static bool const initialised = [] {
        OnigEncoding encodings[] = {ONIG_ENCODING_UTF8};
        onig_initialize(encodings, 1);
        return true;
    }();
    (void)initialised;
    // The wrapper's syntax: Ruby's with variable-length look-behinds.
    static OnigSyntaxType syntax = [] {
        OnigSyntaxType copy;
        // The flag is added to a copy, leaving the library's shared Ruby syntax as it was.
        onig_copy_syntax(&copy, ONIG_SYNTAX_RUBY);
        copy.behavior |= ONIG_SYN_VARIABLE_LEN_LOOK_BEHIND;
        return copy;
    }();
    twin_result result;
    OnigRegex regex = nullptr;
    OnigErrorInfo info{};
    auto const* p = reinterpret_cast<OnigUChar const*>(pattern.data());
    int code = onig_new(&regex, p, p + pattern.size(), options, ONIG_ENCODING_UTF8, &syntax, &info);
    if (code != ONIG_NORMAL) {
        OnigUChar message[ONIG_MAX_ERROR_MESSAGE_LEN];
        onig_error_code_to_str(message, code, &info);
        result.error = reinterpret_cast<char const*>(message);
        return result;
    }
    result.compiled = true;
    if (text) {
        long const length = code_points_before(*text, static_cast<long>(text->size()));
        if (range < 0) range = length;
        if (seen < 0) seen = length;
        auto const* s = reinterpret_cast<OnigUChar const*>(text->data());
        // The library takes this as the end of the string, so look-aheads and end anchors see
        // nothing beyond it.
        auto const* e = s + byte_of_code_point(*text, seen);
        OnigOptionType search_options = ONIG_OPTION_NONE;
        // These flags stop the string's first position from counting as a line start, and its
        // visible end from counting as a line end when the range was cut short.
        if (not_line_start) search_options |= ONIG_OPTION_NOTBOL;
        if (range != length) search_options |= ONIG_OPTION_NOTEOL;
        OnigRegion* region = onig_region_new();
        auto const* from = s + byte_of_code_point(*text, start);
        if (anchored) code = onig_match(regex, s, e, from, region, search_options);
        else code = onig_search(regex, s, e, from, s + byte_of_code_point(*text, range), region, search_options);
        // A mismatch is a finished search with a negative code; other negative codes are errors
        // and leave searched false.
        result.searched = code >= 0 || code == ONIG_MISMATCH;
        result.found = code >= 0;
        if (result.found) {
            for (int group = 0; group < region->num_regs; ++group) {
                // An unset group has offset -1, which must pass through unconverted, as counting
                // would turn it into 0.
                result.spans.push_back(region->beg[group] < 0 ? -1 : code_points_before(*text, region->beg[group]));
                result.spans.push_back(region->end[group] < 0 ? -1 : code_points_before(*text, region->end[group]));
            }
        }
        onig_region_free(region, 1);
    }
    onig_free(regex);
    return result;
}

}  // namespace

twin_result search_utf8_twin(std::string const& pattern, unsigned options, std::string const* text, long start,
                             long range) {
    // The range limits only where a match may start; the -1 keeps the whole text visible to it.
    return run_twin(pattern, options, text, start, range, -1, start != 0, false);
}

twin_result search_utf8_twin_within(std::string const& pattern, unsigned options, std::string const& text,
                                    long start, long limit, bool anchored) {
    // The limit serves twice, as the last start and as the visible end, so a match cannot reach
    // past it.
    return run_twin(pattern, options, &text, start, limit, limit, false, anchored);
}

std::string describe(twin_result const& result) {
    if (!result.compiled) return "not compiled: " + result.error;
    if (!result.searched) return "search failed";
    if (!result.found) return "no match";
    std::string out;
    for (long span : result.spans) out += std::to_string(span) + " ";
    return out;
}

void set_retry_limit(unsigned long limit) { onig_set_retry_limit_in_match(limit); }

}  // namespace onig_twin
