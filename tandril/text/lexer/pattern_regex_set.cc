#include "tandril/text/lexer/pattern_regex_set.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>

#include "core/hash_bytes.h"
#include "core/log.h"
#include "core/parallel_for.h"
#include "tandril/text/lexer/onig_syntax_check.h"
#include "tandril/text/uregex/engine/interface/compile_regex.h"
#include "tandril/text/uregex/engine/interface/regex_search.h"
#include "tandril/text/uregex/engine/parser/parse_regex.h"

namespace {

source_code_location const build_location{"build_regex_set", __FILE__, __LINE__};

// Programs of every syntax, so that equal lists compile once per process.
// Holders remove themselves when the last syntax using them goes.
std::mutex process_programs_mutex;
std::unordered_map<uint64_t, std::vector<shared_regex_program*>>& process_programs() {
    static auto* programs = new std::unordered_map<uint64_t, std::vector<shared_regex_program*>>;
    return *programs;
}

uint64_t mix(uint64_t hash, uint64_t value) { return (hash ^ value) * 0x100000001b3ull + (hash >> 29); }

uint64_t hash_entry(regex_list_entry const& entry) {
    uint64_t hash = hash_bytes_64(entry.text.data(), entry.text.size());
    hash = mix(hash, entry.flag);
    return mix(hash, static_cast<uint32_t>(entry.capture_limit));
}

SP<shared_regex_program> find_program(regex_program_cache* cache, uint64_t key, regex_list const& list) {
    for (SP<shared_regex_program> const& program : cache->programs[key])
        if (program->list == list) return program;
    std::lock_guard lock(process_programs_mutex);
    for (shared_regex_program* program : process_programs()[key])
        if (program->list == list && program->try_retain()) {
            SP<shared_regex_program> shared(program);
            program->release();  // the SP holds its own reference
            cache->programs[key].push_back(shared);
            return shared;
        }
    return nullptr;
}

// The list's program, not yet held by any cache.
SP<shared_regex_program> compile_unheld_program(RegexCompileCache* workspace, uint64_t key, regex_list const& list) {
    SP<shared_regex_program> made(new shared_regex_program);
    made->key = key;
    made->list = list;
    std::vector<RegexSetEntry> entries;
    entries.reserve(list.size());
    // Oniguruma runs the grammars' atomic groups and possessive repeats
    // faster: such patterns (function names) may start at nearly every
    // character, and a set's run keeps their threads alive there, while
    // their guards cost little. C lexes at 0.85 and C++ at 0.6 of the speed
    // with them on the own engine.
    for (regex_list_entry const& entry : list)
        entries.push_back({entry.text.data(), entry.text.data() + entry.text.size(),
                           static_cast<int32_t>(entry.flag) | REGEX_REFUSE_ATOMIC, entry.capture_limit});
    compile_regex_set(made->program, workspace, entries);
    return made;
}

SP<shared_regex_program> compile_program(regex_program_cache* cache, uint64_t key, regex_list const& list) {
    SP<shared_regex_program> made = compile_unheld_program(&cache->compile_cache, key, list);
    cache->programs[key].push_back(made);
    std::lock_guard lock(process_programs_mutex);
    process_programs()[key].push_back(made.get());
    return made;
}

// The flags the entry's Oniguruma compile is kept under.
uint32_t onig_flags(regex_list_entry const& entry) { return entry.flag ? onig_refuse_empty : 0u; }

result<onig_regex> find_onig(regex_program_cache* cache, regex_list_entry const& entry, bool lex_time) {
    return cache->onig_regexes.find(entry.text, onig_flags(entry), lex_time);
}

bool own_engine_runs(PatternRegexSet const& set, size_t pattern) {
    return set.program && pattern < set.program->program.expression_registers.size() &&
           set.program->program.expression_registers[pattern] != regex_expression_unavailable;
}

bool is_excluded(std::vector<int32_t> const& excluded, int32_t pattern) {
    return std::find(excluded.begin(), excluded.end(), pattern) != excluded.end();
}

// The own program's best match, from the cache when it still answers.
// Without `anchored`, \G holds nowhere.
void run_own(PatternRegexSet* set, lexer_scratch* scratch, uint32_t generation, char32_t const* from,
             char32_t const* to, char32_t const* line_begin, char32_t const* line_end,
             std::vector<int32_t> const& excluded, bool anchored) {
    // A run with exclusions answers for its own start and list only.
    bool reusable = set->cached_generation == generation && set->cached_without_exclusions &&
                    (set->uses_search_start ? set->cached_from == from && set->cached_anchored == anchored
                                            : set->cached_from <= from &&
                                                  (set->cached_result < 0 || set->cached_start >= from));
    // Refusing other patterns cannot change the winner, unless it is the
    // winner's own empty match that is refused.
    if (reusable && set->cached_result >= 0 && set->cached_start == from && set->cached_end == from &&
        is_excluded(excluded, set->cached_result))
        reusable = false;
    if (reusable) return;
    regex_span<char32_t> bounds;
    set->cached_result = regex_set_search(set->program->program, from, to, line_begin, line_end,
                                          anchored ? 0 : REGEX_RUN_NO_SEARCH_START_ANCHOR, &bounds,
                                          &set->cached_captures, scratch->regex_state, excluded);
    set->cached_generation = generation;
    set->cached_from = from;
    set->cached_anchored = anchored;
    set->cached_without_exclusions = excluded.empty();
    set->cached_start = bounds.start;
    set->cached_end = bounds.end;
}

// More starts than this are searched as usual: one attempt at each start
// costs more than the library's search where nothing backtracks hard.
constexpr long max_tried_starts = 4;

// Attempts a pattern makes with its regex as it is before its forms for
// single attempts are compiled.
constexpr uint32_t attempts_before_forms = 128;

// A variant of an entry's regex, taken from the set's cache into `made`
// when first needed.
result<onig_regex const*> onig_variant(regex_program_cache* cache, onig_regex* made, std::string const& text,
                                       uint32_t flags) {
    if (!made->holder) {
        result<onig_regex> compiled = cache->onig_regexes.find(text, flags, true);
        if (!compiled.ok()) return result<onig_regex const*>(compiled.error());
        *made = compiled.value();
    }
    return made;
}

// Oniguruma's search of one pattern. With the pattern excluded, an empty
// match at `from` is refused as the own engine refuses it: the first match
// at `from` that is not empty, else the first match further on. Unless
// excluded, a match only counts when it starts at or before `last_start`
// (at most `to`), since another pattern wins after it. Without `anchored`,
// the pattern's \G holds nowhere.
result<bool> run_onig(regex_program_cache* cache, onig_pattern_entry* entry, lexer_scratch* scratch,
                      uint32_t generation, char32_t const* from, char32_t const* last_start, char32_t const* to,
                      char32_t const* line_begin, char32_t const* line_end, bool excluded, bool anchored) {
    // Only a \G that may hold makes the answer depend on the start.
    bool const at_start = entry->uses_search_start && anchored;
    if (!excluded && entry->cached_generation == generation && entry->cached_anchored == at_start &&
        (at_start ? entry->cached_from == from
                  : entry->cached_from <= from && (!entry->cached_matched || entry->cached_start >= from)))
        return entry->cached_matched;
    onig_match& region = scratch->onig_region;
    onig_regex const* regex = &entry->regex;
    if (entry->uses_search_start && !anchored) regex = &entry->without_anchor;
    // A few starts are tried one by one: the library's search would go on
    // over the whole line, where a pattern that backtracks hard costs most
    // and cannot win. A search whose starts end early cannot stand in: the
    // library ends its text where the starts end, look-aheads included, so
    // matches running past them are lost. A pattern tried this way often
    // runs a form of the regex that spares the library's copy of its match
    // stack; on a file's first lines that form's compile would cost more
    // than the copies it spares.
    bool const bounded = !excluded && !at_start && last_start < to && last_start - from < max_tried_starts;
    result<bool> found = false;
    if (bounded) {
        onig_regex* made = regex == &entry->regex ? &entry->attempts : &entry->without_anchor_attempts;
        onig_regex const* attempted = regex;
        if (made->holder || entry->plain_attempts >= attempts_before_forms) {
            uint32_t const flags =
                made->holder ? 0 : onig_single_attempts | (onig_regex_refuses_empty(*regex) ? onig_refuse_empty : 0);
            result<onig_regex const*> attempts = onig_variant(cache, made, regex->pattern, flags);
            if (!attempts.ok()) return result<bool>(attempts.error());
            attempted = attempts.value();
        }
        for (char32_t const* at = from; at <= last_start && found.ok() && !found.value(); ++at) {
            found = match_onig_regex_within(at, to, line_begin, line_end, &region, *attempted);
            if (attempted == regex) ++entry->plain_attempts;
        }
    } else {
        found = search_onig_regex_within(from, to, line_begin, line_end, &region, *regex);
    }
    if (!found.ok()) return found;
    // The leftmost match is the same however few starts were tried; a miss
    // holds for the starts tried only.
    if (bounded && !found.value()) return false;
    if (found.value() && excluded && onig_capture_begin(region, 0) == from && onig_capture_end(region, 0) == from) {
        result<onig_regex const*> refusing =
            regex == &entry->regex
                ? onig_variant(cache, &entry->refusing_empty, entry->regex.pattern, onig_refuse_empty)
                : onig_variant(cache, &entry->without_anchor_refusing_empty, regex->pattern, onig_refuse_empty);
        if (!refusing.ok()) return result<bool>(refusing.error());
        found = search_onig_regex_within(from, to, line_begin, line_end, &region, *refusing.value());
        if (!found.ok()) return found;
        if (!found.value() || onig_capture_begin(region, 0) != from) {
            found = from == to ? result<bool>(false)
                               : search_onig_regex_within(from + 1, to, line_begin, line_end, &region, *regex);
            if (!found.ok()) return found;
        }
    }
    // An exclusion's answer holds for its own start only.
    entry->cached_generation = excluded ? 0 : generation;
    entry->cached_from = from;
    entry->cached_anchored = at_start;
    entry->cached_matched = found.value();
    if (found.value()) {
        entry->cached_start = onig_capture_begin(region, 0);
        entry->cached_end = onig_capture_end(region, 0);
        uint32_t const groups = onig_regex_group_count(*regex);
        entry->cached_captures.resize(groups - 1);
        for (uint32_t group = 1; group < groups; ++group)
            entry->cached_captures[group - 1] = onig_capture_span(region, group);
    }
    return found.value();
}

}  // namespace

shared_regex_program::~shared_regex_program() {
    std::lock_guard lock(process_programs_mutex);
    auto found = process_programs().find(key);
    if (found == process_programs().end()) return;
    std::erase(found->second, this);
    if (found->second.empty()) process_programs().erase(found);
}

uint64_t hash_regex_list(regex_list const& list) {
    uint64_t hash = mix(0x9e3779b97f4a7c15ull, list.size());
    for (regex_list_entry const& entry : list) hash = mix(hash, hash_entry(entry));
    return hash;
}

SP<shared_regex_program> compile_regex_program_apart(regex_list const& list) {
    if (list.empty()) return nullptr;
    RegexCompileCache workspace;
    return compile_unheld_program(&workspace, hash_regex_list(list), list);
}

SP<shared_regex_program> adopt_regex_program(regex_program_cache* cache, SP<shared_regex_program> program) {
    if (SP<shared_regex_program> found = find_program(cache, program->key, program->list)) return found;
    cache->programs[program->key].push_back(program);
    std::lock_guard lock(process_programs_mutex);
    process_programs()[program->key].push_back(program.get());
    return program;
}

namespace {

// build_regex_set. With `checked`, the list passed the load's check, where
// a regex may have been vouched for without the library: should the
// library refuse one after all, it is logged once and never matches.
// `ahead`, if any, compiles the list's program on the task pool.
result<bool> build_set(PatternRegexSet* set, regex_list const& list, bool lex_time, regex_program_cache* cache,
                       bool checked, regex_program_ahead* ahead = nullptr) {
    *set = PatternRegexSet{};
    set->built = true;
    set->cache = cache;
    for (regex_list_entry const& entry : list)
        if (entry.text.find("\\G") != std::string::npos) set->uses_search_start = true;
    if (!lex_time && !list.empty()) {
        uint64_t const key = hash_regex_list(list);
        set->program = find_program(cache, key, list);
        // Another context's set may have made an equal program: the pool's
        // compile of it is then not waited for.
        if (ahead && set->program) ahead->drop();
        if (ahead && !set->program)
            if (SP<shared_regex_program> made = ahead->take()) set->program = adopt_regex_program(cache, std::move(made));
        if (!set->program) set->program = compile_program(cache, key, list);
        set->capture_slots = static_cast<int32_t>(set->program->program.max_groups);
    }
    for (size_t i = 0; i < list.size(); ++i)
        if (!own_engine_runs(*set, i)) set->all_own = false;
    if (set->all_own) return true;
    set->onig_entries.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        if (own_engine_runs(*set, i)) continue;
        result<onig_regex> regex = find_onig(cache, list[i], lex_time);
        if (!regex.ok() && checked) {
            CORVANE_LOG_HERE << "error in regex: " << regex.error().message;
            // Kept empty, so that no other set compiles or logs it again.
            cache->onig_regexes.keep(list[i].text, onig_flags(list[i]), onig_regex{});
            continue;
        }
        if (!regex.ok()) return result<bool>(build_location, regex.error().message);
        set->onig_entries[i].regex = regex.value();
        set->onig_entries[i].uses_search_start = list[i].text.find("\\G") != std::string::npos;
        if (set->onig_entries[i].uses_search_start) {
            // Made with the set, so that no line pays for it; should the
            // library refuse the rewrite, \G keeps holding at the search
            // start.
            regex_list_entry without = list[i];
            without.text = without_search_start_anchor(without.text);
            result<onig_regex> made = find_onig(cache, without, lex_time);
            set->onig_entries[i].without_anchor = made.ok() ? made.value() : regex.value();
        }
        set->capture_slots =
            std::max(set->capture_slots, static_cast<int32_t>(onig_regex_group_count(regex.value())) - 1);
    }
    return true;
}

}  // namespace

result<bool> build_regex_set(PatternRegexSet* set, regex_list const& list, bool lex_time,
                             regex_program_cache* cache) {
    return build_set(set, list, lex_time, cache, false);
}

namespace {

// Whether the own engine parses the entry as its build will; the tree is
// kept for that build.
bool own_engine_parses(RegexCompileCache& cache, regex_list_entry const& entry) {
    substring const pattern(entry.text);
    int32_t const flags = static_cast<int32_t>(entry.flag) | REGEX_REFUSE_ATOMIC;
    regex_tree_key const key{pattern, flags, entry.capture_limit, 0};
    if (regex_tree_entry const* hit = cache.find_tree(key)) return hit->tree != nullptr;
    regex_parse_result const parsed = parse_regex(pattern, flags, entry.capture_limit, cache);
    cache.insert_tree(key, {parsed.root, parsed.root ? parsed.group_count : 0});
    return parsed.root != nullptr;
}

// Leaves a set whose every regex one engine takes to be built at first use.
void defer_checked_set(PatternRegexSet* set, regex_list list, regex_program_cache* cache) {
    *set = PatternRegexSet{};
    set->deferred_list = std::move(list);
    set->deferred_cache = cache;
}

}  // namespace

result<bool> defer_regex_set(PatternRegexSet* set, regex_list list, regex_program_cache* cache) {
    // A regex either engine takes never fails the build; one both refuse
    // fails it now, as the build would.
    for (regex_list_entry const& entry : list)
        if (!own_engine_parses(cache->compile_cache, entry) && !onig_certainly_compiles(substring(entry.text)) &&
            !find_onig(cache, entry, false).ok())
            return build_regex_set(set, list, false, cache);
    defer_checked_set(set, std::move(list), cache);
    return true;
}

namespace {

struct entry_pointer_hash {
    size_t operator()(regex_list_entry const* entry) const { return hash_entry(*entry); }
};
struct entry_pointer_equal {
    bool operator()(regex_list_entry const* a, regex_list_entry const* b) const { return *a == *b; }
};

// Calls body(first, last) over pieces of [0, count), on the pool's threads
// when there is one.
template <class Body>
void for_each_piece(size_t count, Body const& body) {
    task_pool* const pool = global_task_pool();
    size_t const pieces = pool ? std::min(count, static_cast<size_t>(pool->worker_count()) * 2) : 1;
    if (pieces <= 1) {
        body(size_t{0}, count);
        return;
    }
    parallel_for<1>(pool, size_t{0}, pieces,
                    [&](size_t piece) { body(piece * count / pieces, (piece + 1) * count / pieces); });
}

}  // namespace

result<bool> defer_regex_sets(std::vector<deferred_regex_set> sets, regex_program_cache* cache) {
    std::unordered_map<regex_list_entry const*, size_t, entry_pointer_hash, entry_pointer_equal> index;
    std::vector<regex_list_entry const*> distinct;
    for (deferred_regex_set const& deferred : sets)
        for (regex_list_entry const& entry : deferred.list)
            if (index.try_emplace(&entry, distinct.size()).second) distinct.push_back(&entry);
    // Which regexes Oniguruma certainly takes, read without compiling them
    // (those compile when a search first needs them), and which of the
    // others the own engine takes, on several threads, each piece parsing
    // in a workspace of its own. The reading costs a tenth of a parse and
    // vouches for nearly every regex, so few are parsed. Oniguruma compiles
    // the few left, once a text and flag, kept for the build: its compiles
    // go one at a time, beside the pieces still reading. The trees the own
    // engine takes are not kept: few sets are ever built, and their builds
    // parse what they need.
    std::vector<char> parsed(distinct.size(), 0);
    std::vector<char> vouched(distinct.size(), 0);
    std::vector<std::optional<result<onig_regex>>> made(distinct.size());
    std::mutex claims_mutex;
    std::set<std::pair<std::string_view, uint32_t>> claimed;
    for_each_piece(distinct.size(), [&](size_t first, size_t last) {
        RegexCompileCache workspace;
        for (size_t i = first; i < last; ++i) {
            regex_list_entry const& entry = *distinct[i];
            vouched[i] = onig_certainly_compiles(substring(entry.text));
            if (!vouched[i]) parsed[i] = own_engine_parses(workspace, entry);
            if (parsed[i] || vouched[i]) continue;
            // One of an earlier file is not made again.
            uint32_t const flags = onig_flags(entry);
            if (cache->onig_regexes.holds(entry.text, flags)) continue;
            {
                std::lock_guard lock(claims_mutex);
                if (!claimed.insert({entry.text, flags}).second) continue;
            }
            made[i] = compile_onig_regex(substring(entry.text), flags);
        }
    });
    // The compiles join the cache as its find would have kept them; every
    // regex neither engine settled is held now unless Oniguruma refused it.
    std::set<std::pair<std::string_view, uint32_t>> refused;
    for (size_t i = 0; i < distinct.size(); ++i) {
        if (!made[i]) continue;
        if (made[i]->ok()) cache->onig_regexes.keep(distinct[i]->text, onig_flags(*distinct[i]), made[i]->value());
        else refused.insert({distinct[i]->text, onig_flags(*distinct[i])});
    }
    // Each set's verdict before any list moves, as the index points into them.
    std::vector<char> taken(sets.size(), 1);
    for (size_t s = 0; s < sets.size(); ++s)
        for (regex_list_entry const& entry : sets[s].list) {
            size_t const at = index.at(&entry);
            if (!parsed[at] && !vouched[at] && refused.count({entry.text, onig_flags(entry)})) taken[s] = 0;
        }
    // A set holding a regex neither engine takes is built, as it would be
    // alone, and its error ends the load.
    for (size_t s = 0; s < sets.size(); ++s) {
        PatternRegexSet* const set = sets[s].set;
        if (!taken[s]) {
            result<bool> built = build_regex_set(set, sets[s].list, false, cache);
            if (!built.ok()) return built;
            continue;
        }
        defer_checked_set(set, std::move(sets[s].list), cache);
    }
    return true;
}

void build_deferred_regex_set(PatternRegexSet* set) {
    if (!set->deferred_cache) return;
    regex_list const list = std::move(set->deferred_list);
    regex_program_cache* const cache = set->deferred_cache;
    SP<regex_program_ahead> const ahead = std::move(set->ahead);
    result<bool> built = build_set(set, list, false, cache, true, ahead.get());
    if (built.ok()) return;
    *set = PatternRegexSet{};
    CORVANE_LOG_HERE << "error in regex: " << built.error().message;
}

result<bool> search_patterns(PatternRegexSet* set, lexer_scratch* scratch, uint32_t generation,
                             char32_t const* from, char32_t const* to, char32_t const* line_begin,
                             char32_t const* line_end, std::vector<int32_t> const& excluded, bool anchored,
                             pattern_match* match) {
    match->pattern = -1;
    build_deferred_regex_set(set);
    if (!set->built) return false;
    if (set->program) run_own(set, scratch, generation, from, to, line_begin, line_end, excluded, anchored);
    int32_t const own = set->program ? set->cached_result : -1;
    if (set->all_own) {
        if (own < 0) return false;
        match->pattern = own;
        match->start = set->cached_start;
        match->end = set->cached_end;
        match->captures = set->cached_captures;
        return true;
    }
    int32_t best = -1;
    char32_t const* best_start = nullptr;
    for (size_t i = 0; i < set->onig_entries.size(); ++i) {
        int32_t const pattern = static_cast<int32_t>(i);
        char32_t const* start = nullptr;
        if (!set->onig_entries[i].regex.holder) {
            if (own != pattern) continue;
            start = set->cached_start;
        } else {
            // Only an earlier start beats the best so far, and only the same
            // start or an earlier one the own engine's later pattern.
            char32_t const* last_start = to;
            if (best >= 0) last_start = std::min(last_start, best_start - 1);
            if (own > pattern) last_start = std::min(last_start, set->cached_start);
            if (last_start < from) continue;
            onig_pattern_entry& entry = set->onig_entries[i];
            result<bool> found = run_onig(set->cache, &entry, scratch, generation, from, last_start, to, line_begin, line_end,
                                          is_excluded(excluded, pattern), anchored);
            if (!found.ok()) return found;
            if (!found.value()) continue;
            start = entry.cached_start;
        }
        if (best < 0 || start < best_start) {
            best = pattern;
            best_start = start;
        }
        if (best_start == from) break;
    }
    if (best < 0) return false;
    match->pattern = best;
    if (best == own) {
        match->start = set->cached_start;
        match->end = set->cached_end;
        match->captures = set->cached_captures;
    } else {
        onig_pattern_entry const& entry = set->onig_entries[static_cast<size_t>(best)];
        match->start = entry.cached_start;
        match->end = entry.cached_end;
        match->captures.resize(entry.cached_captures.size());
        for (size_t g = 0; g < entry.cached_captures.size(); ++g)
            match->captures[g] = {entry.cached_captures[g].begin, entry.cached_captures[g].end};
    }
    return true;
}

bool search_patterns_logged(PatternRegexSet* set, lexer_scratch* scratch, uint32_t generation,
                            char32_t const* from, char32_t const* to, char32_t const* line_begin,
                            char32_t const* line_end, std::vector<int32_t> const& excluded, bool anchored,
                            pattern_match* match) {
    result<bool> found =
        search_patterns(set, scratch, generation, from, to, line_begin, line_end, excluded, anchored, match);
    if (found.ok()) return found.value();
    std::string const& text = found.error().message;
    if (text.find("retry-limit-in-match over") != std::string::npos)
        CORVANE_LOG_HERE << "hit backtracking limit while syntax highlighting file";
    else
        CORVANE_LOG_HERE << "error in regex: " << text;
    match->pattern = -1;
    return false;
}

std::string without_search_start_anchor(std::string const& pattern) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '\\' && i + 1 < pattern.size()) {
            if (pattern[i + 1] == 'G') out += "(?:\\b\\B)";
            else out.append(pattern, i, 2);
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}
