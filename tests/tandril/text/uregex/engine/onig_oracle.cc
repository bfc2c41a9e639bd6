/*
 * Runs Oniguruma on one pattern or a set and reports matches in code points, while the library
 * itself works in byte offsets into UTF-8. Both searches initialize the library first, compile
 * with the same options and syntax, and turn a match's region into positions through read_region.
 * The set search then searches again with one pattern at a time and records whether the two ways
 * agree.
 */
#include "tests/tandril/text/uregex/engine/onig_oracle.h"

#include <oniguruma.h>

namespace regex_testing {
namespace {

void init_onig() {
    static bool const ready = [] {
        OnigEncoding encodings[] = {ONIG_ENCODING_UTF8};
        onig_initialize(encodings, 1);
        return true;
    }();
    (void)ready;
}

// Counts the bytes before `byte` that are not UTF-8 continuation bytes (10xxxxxx): in "\xC3\xA9k"
// the k at byte 2 gives 1. `byte` must not exceed the text size.
long code_points_before(std::string const& text, long byte) {
    long n = 0;
    for (long i = 0; i < byte; ++i) n += (static_cast<unsigned char>(text[static_cast<size_t>(i)]) & 0xC0) != 0x80;
    return n;
}

// The inverse of code_points_before; a code point at or past the end gives the text size.
long byte_of_code_point(std::string const& text, long code_point) {
    long seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (seen++ == code_point) return static_cast<long>(i);
    }
    return static_cast<long>(text.size());
}

void read_region(std::string const& text, OnigRegion const* region, long* start, long* end,
                 std::vector<long>* registers) {
    *start = code_points_before(text, region->beg[0]);
    *end = code_points_before(text, region->end[0]);
    // An unset group has offset -1, which code_points_before would turn into 0, a real position,
    // so it is kept as -1. Values are appended: the caller passes an empty vector.
    for (int g = 1; g < static_cast<int>(region->num_regs); ++g) {
        registers->push_back(region->beg[g] < 0 ? -1 : code_points_before(text, region->beg[g]));
        registers->push_back(region->end[g] < 0 ? -1 : code_points_before(text, region->end[g]));
    }
}

// The Ruby syntax with look-behinds whose alternatives differ in length
// below the top level, as the lexer compiles its patterns.
OnigSyntaxType* lexer_syntax() {
    // Changes a copy, since ONIG_SYNTAX_RUBY is shared by the whole process; static, so the
    // returned pointer stays valid.
    static OnigSyntaxType made = [] {
        OnigSyntaxType copy;
        onig_copy_syntax(&copy, ONIG_SYNTAX_RUBY);
        copy.behavior |= ONIG_SYN_VARIABLE_LEN_LOOK_BEHIND;
        return copy;
    }();
    return &made;
}

// The lexer's own: named groups do not stop the others from capturing.
constexpr OnigOptionType lexer_options = ONIG_OPTION_CAPTURE_GROUP;

}  // namespace

onig_match onig_search_text(std::string const& pattern, std::string const* text) {
    init_onig();
    onig_match result;
    regex_t* reg = nullptr;
    OnigErrorInfo info;
    auto const* p = reinterpret_cast<OnigUChar const*>(pattern.data());
    int const r = onig_new(&reg, p, p + pattern.size(), lexer_options, ONIG_ENCODING_UTF8, lexer_syntax(), &info);
    if (r != ONIG_NORMAL) return result;
    result.compiled = true;
    // A null text asks only whether the pattern compiles.
    if (text) {
        OnigRegion* region = onig_region_new();
        auto const* s = reinterpret_cast<OnigUChar const*>(text->data());
        auto const* e = s + text->size();
        int const at = onig_search(reg, s, e, s, e, region, ONIG_OPTION_NONE);
        // Any negative code but a mismatch counts as giving up, so an error is not taken for "no
        // match".
        result.gave_up = at < 0 && at != ONIG_MISMATCH;
        if (at >= 0) {
            result.found = true;
            read_region(*text, region, &result.start, &result.end, &result.registers);
        }
        onig_region_free(region, 1);
    }
    onig_free(reg);
    return result;
}

onig_set_match onig_set_search_text(std::vector<std::string> const& patterns, std::string const& text, long from) {
    init_onig();
    onig_set_match result;
    std::vector<regex_t*> regs;
    for (std::string const& pattern : patterns) {
        regex_t* reg = nullptr;
        OnigErrorInfo info;
        auto const* p = reinterpret_cast<OnigUChar const*>(pattern.data());
        if (onig_new(&reg, p, p + pattern.size(), lexer_options, ONIG_ENCODING_UTF8, lexer_syntax(), &info) !=
            ONIG_NORMAL) {
            // The set does not exist yet, so the regexes compiled so far are still freed one by
            // one.
            for (regex_t* r : regs) onig_free(r);
            return result;
        }
        regs.push_back(reg);
    }
    result.compiled = true;
    OnigRegSet* set = nullptr;
    // Once made, the set owns the regexes, and onig_regset_free releases them with it; on failure
    // they are still ours.
    if (onig_regset_new(&set, static_cast<int>(regs.size()), regs.data()) != ONIG_NORMAL) {
        for (regex_t* r : regs) onig_free(r);
        result.compiled = false;
        return result;
    }
    auto const* s = reinterpret_cast<OnigUChar const*>(text.data());
    auto const* e = s + text.size();
    // Only the search start moves; s stays at the text's beginning, so anchors and look-behinds
    // see what precedes `from`.
    auto const* start = s + byte_of_code_point(text, from);
    int match_pos = 0;
    int const index = onig_regset_search(set, s, e, start, e, ONIG_REGSET_POSITION_LEAD, ONIG_OPTION_NONE, &match_pos);
    if (index >= 0) {
        result.index = index;
        read_region(text, onig_regset_get_region(set, index), &result.start, &result.end, &result.registers);
    }
    // The same winner from one search per pattern: the earliest start, the
    // lowest index among equal ones.
    onig_set_match alone;
    OnigRegion* region = onig_region_new();
    for (int i = 0; i < onig_regset_number_of_regex(set); ++i) {
        int const at = onig_search(onig_regset_get_regex(set, i), s, e, start, e, region, ONIG_OPTION_NONE);
        if (at < 0 && at != ONIG_MISMATCH) result.as_single_searches = false;
        // A later pattern replaces the winner only with a strictly earlier start: starts 4, 2, 2
        // leave index 1.
        if (at < 0 || (alone.index >= 0 && code_points_before(text, at) >= alone.start)) continue;
        alone.index = i;
        alone.registers.clear();
        read_region(text, region, &alone.start, &alone.end, &alone.registers);
    }
    onig_region_free(region, 1);
    // Two mismatches agree as well, both results keeping their -1 defaults; an error from the set
    // search does not.
    result.as_single_searches = result.as_single_searches && (index >= 0 || index == ONIG_MISMATCH) &&
                                alone.index == result.index && alone.start == result.start &&
                                alone.end == result.end && alone.registers == result.registers;
    onig_regset_free(set);
    return result;
}

}  // namespace regex_testing
