#pragma once
// PatternRegexSet: the patterns of one context (or the escapes of an embed)
// searched as one. The own engine runs every pattern it takes in a single
// pass of one shared program; Oniguruma runs the rest. Results are cached
// per line generation, so repeated searches along one line reuse a match
// found further on instead of running again.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ref_counted.h"
#include "core/result.h"
#include "tandril/text/lexer/lexer_scratch.h"
#include "tandril/text/lexer/onig_regex.h"
#include "tandril/text/lexer/onig_regex_cache.h"
#include "tandril/text/lexer/regex_program_ahead.h"
#include "tandril/text/uregex/engine/interface/regex_set_program.h"
#include "tandril/text/uregex/engine/parser/regex_compile_cache.h"

// One pattern of a build. The flag refuses empty matches (patterns that
// only scope text); the limit caps the groups the own engine records.
struct regex_list_entry {
    std::string text;
    uint32_t flag = 0;
    int32_t capture_limit = -1;
    friend bool operator==(regex_list_entry const&, regex_list_entry const&) = default;
};
using regex_list = std::vector<regex_list_entry>;

uint64_t hash_regex_list(regex_list const& list);

// An own-engine program shared by every set built from an equal list, in
// any syntax of the process.
class shared_regex_program : public ref_counted {
public:
    ~shared_regex_program() override;
    uint64_t key = 0;
    regex_list list;
    RegexSetProgram program;
};

// Where a syntax keeps what its builds share, and the own engine's compile
// workspace.
struct regex_program_cache {
    std::unordered_map<uint64_t, std::vector<SP<shared_regex_program>>> programs;
    onig_regex_cache onig_regexes;
    RegexCompileCache compile_cache;
};

// A pattern Oniguruma runs, with its result for the current generation.
struct onig_pattern_entry {
    onig_regex regex;
    // The same regex refusing empty matches, made when an exclusion first
    // needs it.
    onig_regex refusing_empty;
    // The pattern holds \G: a result is reused for the same start only.
    bool uses_search_start = false;
    // For a search where \G may not hold: the regex with \G matching
    // nothing (made with the set), and that one refusing empty matches
    // (made when first needed).
    onig_regex without_anchor;
    onig_regex without_anchor_refusing_empty;
    // The regex and its \G-less form made for single attempts, once the
    // few-starts path has made `attempts_before_forms` attempts with the
    // regex as it is, counted in `plain_attempts`.
    onig_regex attempts;
    onig_regex without_anchor_attempts;
    uint32_t plain_attempts = 0;
    uint32_t cached_generation = 0;
    char32_t const* cached_from = nullptr;
    bool cached_anchored = false;
    bool cached_matched = false;
    char32_t const* cached_start = nullptr;
    char32_t const* cached_end = nullptr;
    std::vector<onig_span> cached_captures;
};

struct PatternRegexSet {
    bool built = false;
    // A set whose regexes were checked at load, built when first searched:
    // most contexts of a syntax and of what it embeds are never entered.
    regex_list deferred_list;
    regex_program_cache* deferred_cache = nullptr;
    // The deferred list's program, started on the task pool before the set
    // is first searched; taken when it is built.
    SP<regex_program_ahead> ahead;
    // Where a built set's searches find the forms of its Oniguruma regexes
    // they ask for.
    regex_program_cache* cache = nullptr;
    // One per pattern when some pattern is Oniguruma's; empty regex for the
    // own engine's.
    std::vector<onig_pattern_entry> onig_entries;
    int32_t capture_slots = 0;
    SP<shared_regex_program> program;
    bool all_own = true;
    // Some pattern depends on where the search starts (\G), so a result
    // is reused only for the same start and the same answer to whether \G
    // may hold there.
    bool uses_search_start = false;
    // The last own-engine run.
    uint32_t cached_generation = 0;
    char32_t const* cached_from = nullptr;
    bool cached_anchored = false;
    bool cached_without_exclusions = false;
    int32_t cached_result = -1;
    char32_t const* cached_start = nullptr;
    char32_t const* cached_end = nullptr;
    std::vector<regex_span<char32_t>> cached_captures;
};

// A search's answer: the pattern (-1 none), its bounds and its groups from
// group 1 on (null spans for groups that took no part).
struct pattern_match {
    int32_t pattern = -1;
    char32_t const* start = nullptr;
    char32_t const* end = nullptr;
    std::vector<regex_span<char32_t>> captures;
};

// A program read from a cache file or compiled apart, as the syntax's cache
// will hand it to builds of its list: an equal one the syntax or the process
// already has, else this one, now offered to the process.
SP<shared_regex_program> adopt_regex_program(regex_program_cache* cache, SP<shared_regex_program> program);

// The own engine's program of a list (null for an empty one), compiled in a
// workspace of its own, so that it may be made while other work uses the
// syntax's cache; adopt_regex_program hands it to the cache afterwards,
// where the build of the list finds it.
SP<shared_regex_program> compile_regex_program_apart(regex_list const& list);

// Builds the set for a list. A lex-time build gives every pattern to
// Oniguruma. The error is the message of the first regex neither engine
// takes.
result<bool> build_regex_set(PatternRegexSet* set, regex_list const& list, bool lex_time,
                             regex_program_cache* cache);

// build_regex_set when first searched. Every regex is parsed now, and one
// the own engine refuses compiled by Oniguruma unless onig_certainly_compiles
// vouches for it (it then compiles when first searched), so that one
// neither takes fails here with build_regex_set's error.
result<bool> defer_regex_set(PatternRegexSet* set, regex_list list, regex_program_cache* cache);

// A set to defer, with its list.
struct deferred_regex_set {
    PatternRegexSet* set = nullptr;
    regex_list list;
};

// defer_regex_set for each set in order, each distinct regex checked once
// (on the task pool's threads when it runs): the first set holding a regex
// neither engine takes is built and fails with its error, the sets before
// it are deferred, those after it are left alone.
result<bool> defer_regex_sets(std::vector<deferred_regex_set> sets, regex_program_cache* cache);

// Builds a deferred set now (before it is copied or written). A vouched
// regex that Oniguruma refuses after all is logged once and never matches;
// the set's other patterns match as usual.
void build_deferred_regex_set(PatternRegexSet* set);

// The earliest match starting in [from, to), ties going to the earlier
// pattern; no match reaches past `to`. Patterns in `excluded` may not match
// empty at `from`. \G holds at `from` when `anchored`, else nowhere. A run
// error is reported as its text.
result<bool> search_patterns(PatternRegexSet* set, lexer_scratch* scratch, uint32_t generation,
                             char32_t const* from, char32_t const* to, char32_t const* line_begin,
                             char32_t const* line_end, std::vector<int32_t> const& excluded, bool anchored,
                             pattern_match* match);

// search_patterns that logs a run error and counts it as no match.
bool search_patterns_logged(PatternRegexSet* set, lexer_scratch* scratch, uint32_t generation,
                            char32_t const* from, char32_t const* to, char32_t const* line_begin,
                            char32_t const* line_end, std::vector<int32_t> const& excluded, bool anchored,
                            pattern_match* match);

// The pattern with each \G written as an assertion that never holds (and
// that look-behinds take).
std::string without_search_start_anchor(std::string const& pattern);
