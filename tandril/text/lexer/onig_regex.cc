#include "tandril/text/lexer/onig_regex.h"

#include <oniguruma.h>

#include <atomic>
#include <cstdlib>
#include <cwchar>

#include "core/utf_conversions.h"
#include "tandril/text/lexer/case_blind_class.h"
#include "tandril/text/lexer/factor_alternatives.h"
#include "tandril/text/lexer/first_characters.h"
#include "tandril/text/lexer/flatten_bracket_classes.h"
#include "tandril/text/lexer/rewrite_byte_escapes.h"
#include "tandril/text/lexer/start_reading_form.h"

// The library has a function named onig_match too, so the class is named
// with its keyword here, as `struct stat` is.

namespace {

// Error locations are fixed values of the system's, the same in every build.
char const source_file[] = "src/tandril/text/lexer/onig_regex";
source_code_location const parse_location{"parse", source_file, 66};
source_code_location const no_regex_location{"regex_search", source_file, 152};
source_code_location const search_location{"regex_search", source_file, 184};

std::atomic<uint64_t> compiles{0};

OnigEncoding encoding() { return ONIG_ENCODING_UTF32_LE; }

// The Ruby syntax, also taking look-behinds whose alternatives differ in
// length below the top level or hold a bounded quantifier: the grammars
// users install rely on them, and what compiled before compiles the same.
OnigSyntaxType* syntax() {
    static OnigSyntaxType made = [] {
        OnigSyntaxType copy;
        onig_copy_syntax(&copy, ONIG_SYNTAX_RUBY);
        copy.behavior |= ONIG_SYN_VARIABLE_LEN_LOOK_BEHIND;
        return copy;
    }();
    return &made;
}

void initialise_library_once() {
    static bool const initialised = [] {
        OnigEncoding encodings[] = {encoding()};
        onig_initialize(encodings, 1);
        return true;
    }();
    (void)initialised;
}

std::string library_text(int code, OnigErrorInfo* info) {
    OnigUChar text[ONIG_MAX_ERROR_MESSAGE_LEN];
    if (info) onig_error_code_to_str(text, code, info);
    else onig_error_code_to_str(text, code);
    return reinterpret_cast<char const*>(text);
}

OnigUChar const* bytes(char32_t const* characters) { return reinterpret_cast<OnigUChar const*>(characters); }

}  // namespace

onig_regex_holder::onig_regex_holder(re_pattern_buffer* regex, uint32_t capture_count, first_character_set starts)
    : regex(regex), capture_count(capture_count), starts(starts) {}

onig_regex_holder::~onig_regex_holder() { onig_free(regex); }

onig_match::onig_match() : region(onig_region_new()) {
    if (!region) std::abort();
}

onig_match::~onig_match() { onig_region_free(region, 1); }

namespace {

// The library starts each match on a stack in its own frame and copies that
// stack (about 5 KB) to the heap when the match ends, unless the regex keeps
// more than 50 group and repeat pointers: then it starts on the heap and
// copies nothing. A search pays the copy once, a single attempt every time;
// 25 groups that never match, after the pattern, pass that threshold.
constexpr uint32_t attempt_padding_groups = 25;

std::u32string padding_groups() {
    std::u32string groups = U"(?:";
    for (uint32_t i = 0; i < attempt_padding_groups; ++i) groups += U"()";
    return groups + U"){0}";
}

struct compiled_library_regex {
    OnigRegex regex = nullptr;
    uint32_t captures = 0;
};

result<compiled_library_regex> compile_characters(std::u32string const& characters, OnigOptionType options,
                                                  substring pattern) {
    compiled_library_regex made;
    OnigErrorInfo info{};
    OnigUChar const* begin = bytes(characters.data());
    int const code = onig_new(&made.regex, begin, begin + characters.size() * sizeof(char32_t), options, encoding(),
                              syntax(), &info);
    if (code != ONIG_NORMAL)
        return result<compiled_library_regex>(parse_location,
                                              library_text(code, &info) + " in regex " + pattern.str());
    made.captures = static_cast<uint32_t>(onig_number_of_captures(made.regex));
    return made;
}

// The pattern with the padding groups, or nothing where the library reads
// them otherwise (a trailing comment in extended mode swallows them).
OnigRegex compile_padded(std::u32string const& characters, OnigOptionType options, substring pattern,
                         uint32_t captures) {
    result<compiled_library_regex> padded = compile_characters(characters + padding_groups(), options, pattern);
    if (!padded.ok()) return nullptr;
    if (padded.value().captures == captures + attempt_padding_groups) return padded.value().regex;
    onig_free(padded.value().regex);
    return nullptr;
}

}  // namespace

result<onig_regex> compile_onig_regex(substring pattern, uint32_t flags) {
    compiles.fetch_add(1, std::memory_order_relaxed);
    initialise_library_once();
    std::u32string const converted = convert_utf8_to_utf32(rewrite_byte_escapes(pattern));
    if (converted.empty() && !pattern.empty())
        return result<onig_regex>(parse_location, "invalid UTF-8 in regex " + pattern.str());
    std::u32string const characters =
        factor_alternatives(flatten_bracket_classes(converted), class_matches_alike_without_case);

    OnigOptionType options = ONIG_OPTION_CAPTURE_GROUP;
    if (flags & onig_refuse_empty) options |= ONIG_OPTION_FIND_NOT_EMPTY;
    result<compiled_library_regex> made = compile_characters(characters, options, pattern);
    if (!made.ok()) return result<onig_regex>(made.error());
    OnigRegex regex = made.value().regex;
    uint32_t const captures = made.value().captures;
    if ((flags & onig_single_attempts) && captures < attempt_padding_groups) {
        if (OnigRegex padded = compile_padded(characters, options, pattern, captures)) {
            onig_free(regex);
            regex = padded;
        }
    }
    SP<onig_regex_holder> holder(new onig_regex_holder(regex, captures, first_characters(start_reading_form(characters))));
    return onig_regex{holder, pattern.str()};
}

uint64_t onig_regex_compile_count() { return compiles.load(std::memory_order_relaxed); }

void release_onig_regex(onig_regex* regex) {
    regex->holder.reset();
    regex->pattern.clear();
}

uint32_t onig_regex_group_count(onig_regex const& regex) {
    return regex.holder ? regex.holder->capture_count + 1 : 1;
}

bool onig_regex_refuses_empty(onig_regex const& regex) {
    return regex.holder && (onig_get_options(regex.holder->regex) & ONIG_OPTION_FIND_NOT_EMPTY);
}

namespace {

// Oniguruma sees the text from `text_begin`, a line start unless
// not_line_start, up to `seen_end`, a line end unless not_line_end; the
// search starts run from search_start to before starts_end.
result<bool> run_onig_search(char32_t const* search_start, char32_t const* starts_end, char32_t const* text_begin,
                             char32_t const* seen_end, bool not_line_start, bool not_line_end,
                             class onig_match* match, onig_regex const& regex) {
    match->text_start = text_begin;
    if (!regex.holder) return result<bool>(no_regex_location, "no regex");

    OnigOptionType options = ONIG_OPTION_NONE;
    if (not_line_start) options |= ONIG_OPTION_NOTBOL;
    if (not_line_end) options |= ONIG_OPTION_NOTEOL;
    int const code = onig_search(regex.holder->regex, bytes(text_begin), bytes(seen_end), bytes(search_start),
                                 bytes(starts_end), match->region, options);
    if (code >= 0) return true;
    if (code == ONIG_MISMATCH) return false;
    return result<bool>(search_location, library_text(code, nullptr) + " regex: " + regex.pattern);
}

// Whether every character a match needs stands in from..limit, which is
// all of the text the library sees from there.
bool holds_required(first_character_set const& starts, char32_t const* from, char32_t const* limit) {
    if (starts.required.empty()) return true;
    if (from >= limit) return false;
    static_assert(sizeof(wchar_t) == 4);
    auto const* begin = reinterpret_cast<wchar_t const*>(from);
    size_t const length = static_cast<size_t>(limit - from);
    for (char32_t c : starts.required)
        if (!std::wmemchr(begin, static_cast<wchar_t>(c), length)) return false;
    return true;
}

}  // namespace

result<bool> search_onig_regex(char32_t const* search_start, char32_t const* search_end,
                               char32_t const* text_begin, char32_t const* text_end, class onig_match* match,
                               onig_regex const& regex) {
    return run_onig_search(search_start, search_end, text_begin, text_end, search_start != text_begin,
                           search_end != text_end, match, regex);
}

result<bool> search_onig_regex_within(char32_t const* search_start, char32_t const* limit,
                                      char32_t const* text_begin, char32_t const* text_end, class onig_match* match,
                                      onig_regex const& regex) {
    // Starts where no attempt can begin are passed over: the line start
    // stays where it is, so the same match is found.
    if (regex.holder) {
        first_character_set const& starts = regex.holder->starts;
        while (search_start < limit && !starts.may_begin_with(*search_start)) ++search_start;
        if ((!starts.anywhere && search_start >= limit) || !holds_required(starts, search_start, limit)) {
            match->text_start = text_begin;
            return false;
        }
    }
    return run_onig_search(search_start, limit, text_begin, limit, false, limit != text_end, match, regex);
}

result<bool> match_onig_regex_within(char32_t const* at, char32_t const* limit,
                                     char32_t const* text_begin, char32_t const* text_end, class onig_match* match,
                                     onig_regex const& regex) {
    match->text_start = text_begin;
    if (!regex.holder) return result<bool>(no_regex_location, "no regex");
    first_character_set const& starts = regex.holder->starts;
    if (!starts.anywhere && (at >= limit || !starts.may_begin_with(*at))) return false;
    if (!holds_required(starts, at, limit)) return false;
    OnigOptionType options = ONIG_OPTION_NONE;
    if (limit != text_end) options |= ONIG_OPTION_NOTEOL;
    int const code = onig_match(regex.holder->regex, bytes(text_begin), bytes(limit), bytes(at), match->region, options);
    if (code >= 0) return true;
    if (code == ONIG_MISMATCH) return false;
    return result<bool>(search_location, library_text(code, nullptr) + " regex: " + regex.pattern);
}

result<bool> match_onig_regex_at(char32_t const* at, char32_t const* text_begin, char32_t const* text_end,
                                 class onig_match* match, onig_regex const& regex) {
    match->text_start = text_begin;
    if (!regex.holder) return result<bool>(no_regex_location, "no regex");
    OnigOptionType const options = at != text_begin ? ONIG_OPTION_NOTBOL : ONIG_OPTION_NONE;
    int const code = onig_match(regex.holder->regex, bytes(text_begin), bytes(text_end), bytes(at), match->region,
                                options);
    if (code >= 0) return true;
    if (code == ONIG_MISMATCH) return false;
    return result<bool>(search_location, library_text(code, nullptr) + " regex: " + regex.pattern);
}

bool onig_capture_matched(class onig_match const& match, uint32_t group) {
    return group < static_cast<uint32_t>(match.region->num_regs) && match.region->beg[group] != ONIG_REGION_NOTPOS;
}

char32_t const* onig_capture_begin(class onig_match const& match, uint32_t group) {
    return onig_capture_span(match, group).begin;
}

char32_t const* onig_capture_end(class onig_match const& match, uint32_t group) {
    return onig_capture_span(match, group).end;
}

// The library counts bytes; a character is four of them.
onig_span onig_capture_span(class onig_match const& match, uint32_t group) {
    if (!onig_capture_matched(match, group)) return {};
    return {match.text_start + match.region->beg[group] / 4, match.text_start + match.region->end[group] / 4};
}
