#pragma once
// onig_regex: the lexer's second regex engine, Oniguruma, for the patterns the
// own engine refuses, the patterns made while lexing and the syntaxes'
// first-line patterns. Every regex uses the library's Ruby syntax (with
// look-behinds of alternatives that differ in length) over UTF-32
// text: patterns are converted once when compiled, searches run over the
// buffer's characters as they are, and positions come back as character
// pointers.
//
// Compiles run concurrently: once initialised, the library keeps no mutable
// global state for compiling, freeing or searching distinct regexes; only its
// global setters (onig_set_*) would race, and the editor calls none. A
// compiled regex may be searched from any number of threads, each with its
// own onig_match.
//
// The library's header is kept out of this one: its struct names collide with
// those of the system's regex.h, which other code includes.

#include <cstdint>
#include <memory>
#include <string>

#include "core/ref_counted.h"
#include "core/result.h"
#include "core/substring.h"
#include "tandril/text/lexer/first_characters.h"

struct re_pattern_buffer;  // the library's regex
struct re_registers;       // the library's match region

// Compile flag: the regex never reports an empty match.
inline constexpr uint32_t onig_refuse_empty = 1;
// Compile flag: the regex is made for single attempts (match_onig_regex_within),
// which it makes cheaper; it matches and captures as without the flag.
inline constexpr uint32_t onig_single_attempts = 2;

struct onig_span {
    char32_t const* begin = nullptr;
    char32_t const* end = nullptr;
};

// One compiled regex, shared by the onig_regex values that copy it. The four
// cache fields belong to the lexer's per-line match cache, which keys them by
// its syntax's line generation and works under the syntax's mutex.
class onig_regex_holder : public ref_counted {
public:
    onig_regex_holder(re_pattern_buffer* regex, uint32_t capture_count, first_character_set starts);
    ~onig_regex_holder() override;

    re_pattern_buffer* const regex;
    // Groups of the regex, group 0 not counted.
    uint32_t const capture_count;
    // Where an attempt cannot begin, or a character every match needs is
    // missing from there on, the searches within a line do not call the
    // library.
    first_character_set const starts;

    uint32_t cached_generation = 0;
    char32_t const* cached_start = nullptr;
    char32_t const* cached_end = nullptr;
    // capture_count spans, allocated by the lexer on first use.
    std::unique_ptr<onig_span[]> cached_captures;
};

// A compiled pattern and its text as given. An empty value (no holder, no
// text) stands for a pattern that failed or was not stored.
struct onig_regex {
    SP<onig_regex_holder> holder;
    std::string pattern;
};

// Where the last search ran and the library's region. Several may be used
// with one regex; each belongs to one thread at a time.
class onig_match {
public:
    onig_match();
    ~onig_match();
    onig_match(onig_match const&) = delete;
    onig_match& operator=(onig_match const&) = delete;

    char32_t const* text_start = nullptr;
    re_registers* const region;
};

// `pattern` is UTF-8; `flags` holds onig_refuse_empty, onig_single_attempts,
// both or neither. An error
// carries the library's text, " in regex " and the pattern as given.
result<onig_regex> compile_onig_regex(substring pattern, uint32_t flags);

// Compiles asked of the library so far in the process: what bounds them
// shows in this count.
uint64_t onig_regex_compile_count();

// Drops the value's reference and leaves it empty; the last reference frees
// the library's regex.
void release_onig_regex(onig_regex* regex);

// Groups including group 0; 1 for an empty value.
uint32_t onig_regex_group_count(onig_regex const& regex);
// Whether it was compiled with onig_refuse_empty, as the regex itself records;
// false for an empty value.
bool onig_regex_refuses_empty(onig_regex const& regex);

// Searches `search_start`..`search_end` of the text `text_begin`..`text_end`.
// A start after the text begin is not a line start for `^`, an end before the
// text end not a line end for `$`. True when it matched; the match is then in
// `match`. An error for an empty value, and for the library's failures
// (its retry limit among them) with its text, " regex: " and the pattern.
result<bool> search_onig_regex(char32_t const* search_start, char32_t const* search_end,
                               char32_t const* text_begin, char32_t const* text_end, onig_match* match,
                               onig_regex const& regex);

// The same over a line: its begin is a line start for `^` wherever the
// search starts, and matches end at or before `limit` (at most text_end); a
// limit before the text end is not a line end for `$`. The lexer stops its
// matches at an escape this way.
result<bool> search_onig_regex_within(char32_t const* search_start, char32_t const* limit,
                                      char32_t const* text_begin, char32_t const* text_end, onig_match* match,
                                      onig_regex const& regex);

// One attempt at `at` as search_onig_regex_within would make it there: the
// same line start and end rules, matches ending at or before `limit`. A
// regex without \G matches there as that search would if it reached `at`.
result<bool> match_onig_regex_within(char32_t const* at, char32_t const* limit,
                                     char32_t const* text_begin, char32_t const* text_end, onig_match* match,
                                     onig_regex const& regex);

// Whether the regex matches starting at `at` in the text `text_begin`..
// `text_end`: one attempt there, not a search. The match may end anywhere.
// An error for an empty value and for the library's failures, as above.
result<bool> match_onig_regex_at(char32_t const* at, char32_t const* text_begin, char32_t const* text_end,
                                 onig_match* match, onig_regex const& regex);

// After a successful search, group `group` (0 = the whole match) of `match`.
// A group that took no part in the match, or that the regex does not have,
// is not matched and gives null pointers.
bool onig_capture_matched(onig_match const& match, uint32_t group);
char32_t const* onig_capture_begin(onig_match const& match, uint32_t group);
char32_t const* onig_capture_end(onig_match const& match, uint32_t group);
onig_span onig_capture_span(onig_match const& match, uint32_t group);
