/*
 * Scores how cheaply a filter aligns with a candidate, by a bounded depth-first search over the
 * positions each filter character can take. The public functions go through match, which turns the
 * case flags into a template penalty, and occurs_in_order, which turns away most candidates before
 * fuzzy_search is built. For two or more filter characters, search trims the candidate, links
 * equal elements, finds the leftmost alignment, then pops partial alignments from a fixed stack
 * and walks each forward. The links and that alignment live in per-thread scratch, so a thread
 * runs one search at a time.
 */
#include "core/fuzzy_match.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "core/case_mapping.h"

unsigned match_positions::count() const {
    return static_cast<unsigned>(std::popcount(words[0]) + std::popcount(words[1]) + std::popcount(words[2]));
}

namespace {

// Positions are held in 16 bits: with 65535 elements the last index is 65534, so the end marker
// `none` still fits.
constexpr unsigned long max_elements = 65535;
constexpr int stack_capacity = 64;
constexpr int max_pops = 1024;
constexpr int max_completions = 256;
constexpr int word_start_weight = -40;

// Bytes compare as signed values, so 0x80 and above never equal a code point.
inline int64_t element_value(char c) { return static_cast<signed char>(c); }
inline int64_t element_value(char32_t c) { return static_cast<uint32_t>(c); }

// One comparison mode: exact (penalty 0) or folding through to_lower with
// the penalty of a match that is equal only after folding.
template <int Penalty>
struct fuzzy_compare {
    static int64_t fold(int64_t v) {
        if constexpr (Penalty == 0) {
            return v;
        } else {
            if (v < 0) return v;
            if (v < 128) return v >= 'A' && v <= 'Z' ? v + ('a' - 'A') : v;
            return static_cast<int64_t>(to_lower_non_ascii(static_cast<uint32_t>(v)));
        }
    }
    static bool chars_equal(int64_t a, int64_t b) { return a == b || fold(a) == fold(b); }
    // As chars_equal; a match equal only after folding adds the penalty.
    static bool char_match(int64_t a, int64_t b, int* penalty) {
        if (a == b) return true;
        if (Penalty == 0 || fold(a) != fold(b)) return false;
        *penalty = Penalty;
        return true;
    }
};

// The search's tables, kept per thread and grown to the largest candidate
// seen: on the stack a candidate of 65,535 elements would take 128 KiB of a
// task-pool thread's stack.
uint16_t* thread_scratch(int which, size_t count) {
    // Two tables, because `next` and `leftmost` are in use together. Old contents stay, so a
    // search must write an entry before reading it.
    thread_local std::vector<uint16_t> tables[2];
    std::vector<uint16_t>& table = tables[which];
    if (table.size() < count) table.resize(count);
    return table.data();
}

// A partial alignment. `position` is chosen but not yet paid for in `score`, so an alternative is
// a copy with another position.
struct search_state {
    int score;
    uint16_t filter_index;  // the filter character to match next
    uint16_t position;      // the candidate position chosen for it
    uint16_t previous;      // the position matched before
    uint16_t run;
    match_positions set;
};

// One object serves one call of run: depth and completions are not reset.
template <int Penalty, bool Record, class T>
class fuzzy_search {
    using compare = fuzzy_compare<Penalty>;

public:
    fuzzy_search(u32substring filter, T const* candidate, unsigned long length, int8_t const* weights,
                 unsigned int flags, match_positions* out)
        : filter(filter.begin),
          m(static_cast<unsigned>(filter.length())),
          candidate(candidate),
          n(static_cast<unsigned>(std::min(length, max_elements))),
          weights(weights),
          flags(flags),
          out(out) {}

    int run() {
        if (m == 0) return 0;
        if ((flags & fuzzy_same_first_char) && (n == 0 || !compare::chars_equal(value(0), filter[0])))
            return fuzzy_no_match;
        if (m == 1) return single_character();
        if (m > n) return fuzzy_no_match;
        return search();
    }

private:
    int64_t value(unsigned i) const { return element_value(candidate[i]); }
    int64_t folded(unsigned i) const { return compare::fold(value(i)); }
    int penalty(unsigned i, unsigned j) const {
        int p = 0;
        compare::char_match(value(i), filter[j], &p);
        return p;
    }
    bool at_word_start(unsigned i) const { return weights[i] <= word_start_weight; }
    bool start_allowed(unsigned i) const { return !(flags & fuzzy_word_start_first) || at_word_start(i); }

    // The result is weight plus penalty: an exact match at weight -85 gives v = 165 and returns
    // -85. Ties keep the earliest position.
    int single_character() {
        int best = fuzzy_no_match;
        unsigned best_position = 0;
        for (unsigned i = 0; i < n; ++i) {
            int p = 0;
            if (!compare::char_match(value(i), filter[0], &p) || !start_allowed(i)) continue;
            int const v = std::max(0, weights[i] + 250 + p);
            if (v < best) {
                best = v;
                best_position = i;
            }
        }
        if (best == fuzzy_no_match) return best;
        if constexpr (Record) out->set(best_position);
        return best - 250;
    }

    // Takes positions in first..last only; `none` would index past the entries.
    uint16_t next_of(unsigned i) const { return next[i - first]; }

    // The first position after q holding filter character j, or `none`.
    unsigned occurrence_after(unsigned j, unsigned q) const {
        // No alignment can place character j before leftmost[j], so the links are followed from
        // there.
        unsigned p = leftmost[j];
        while (p <= q) p = next_of(p);
        return p;
    }

    // The first position at or after `from` whose folded element is c.
    unsigned find_char(unsigned from, int64_t c) const {
        // The table ignores `from` and may give an earlier position, which align_leftmost then
        // steps past.
        if (c >= 0 && c < 128) return table[c];
        for (unsigned i = from; i < none; ++i)
            if (folded(i) == c) return i;
        return none;
    }

    void build_tables() {
        std::fill(std::begin(table), std::end(table), static_cast<uint16_t>(none));
        // The latest position seen of a few non-ASCII values, so that most
        // of them need no forward scan.
        constexpr unsigned slots = 256;
        int64_t seen_value[slots];
        uint16_t seen_position[slots];
        bool seen[slots] = {};
        // Going backwards, table[c] holds the nearest later occurrence of c, which becomes i's
        // link before i replaces it. For "abca" with first = 0 and none = 4, next is 3, 4, 4, 4.
        for (unsigned i = last + 1; i-- > first;) {
            int64_t const c = folded(i);
            if (c >= 0 && c < 128) {
                next[i - first] = table[c];
                table[c] = static_cast<uint16_t>(i);
                continue;
            }
            unsigned const slot = static_cast<unsigned>(static_cast<uint64_t>(c) * 0x9E3779B97F4A7C15ull >> 56);
            // An empty slot proves that c does not occur later, as an equal value would have
            // filled it. A slot taken by another value proves nothing, so only then is the rest
            // scanned.
            unsigned later = none;
            if (seen[slot] && seen_value[slot] == c) {
                later = seen_position[slot];
            } else if (seen[slot]) {
                for (unsigned k = i + 1; k <= last; ++k)
                    if (folded(k) == c) {
                        later = k;
                        break;
                    }
            }
            next[i - first] = static_cast<uint16_t>(later);
            seen[slot] = true;
            seen_value[slot] = c;
            seen_position[slot] = static_cast<uint16_t>(i);
        }
    }

    // The leftmost alignment; false when there is none.
    bool align_leftmost() {
        leftmost[0] = static_cast<uint16_t>(first);
        for (unsigned j = 1; j < m; ++j) {
            unsigned p = find_char(leftmost[j - 1] + 1u, compare::fold(filter[j]));
            while (p <= leftmost[j - 1]) p = next_of(p);
            if (p == none) return false;
            leftmost[j] = static_cast<uint16_t>(p);
        }
        return true;
    }

    // Equality is that of the mode: with folding, "Abc" equals "abc" and the shortcut charges no
    // penalty.
    bool equals_filter() const {
        if (m != n) return false;
        for (unsigned j = 0; j < m; ++j)
            if (leftmost[j] != j) return false;
        return true;
    }

    // Does not check the capacity; both callers test depth first.
    void push(search_state const& s) { stack[depth++] = s; }

    // Needs m >= 2, since leftmost[1] is read; run handles shorter filters.
    void push_start_states() {
        for (unsigned s = first; s != none && depth < stack_capacity; s = next_of(s)) {
            if (!start_allowed(s)) continue;
            unsigned const q = occurrence_after(1, s);
            // Later starts have no later occurrence either.
            if (q == none) break;
            search_state state{};
            state.score = 250 + weights[s] + penalty(s, 0);
            state.filter_index = 1;
            state.position = static_cast<uint16_t>(q);
            state.previous = static_cast<uint16_t>(s);
            if constexpr (Record) state.set.set(s);
            push(state);
            // One swap keeps the cheapest start so far on top, so the first walk sets a low bound
            // early. Scores 200, 165, 180 end as 200, 180, 165 from the bottom up.
            if (depth >= 2 && stack[depth - 2].score < stack[depth - 1].score)
                std::swap(stack[depth - 2], stack[depth - 1]);
        }
    }

    // Walks one popped state forward, pushing the later positions of each
    // character as alternatives.
    void walk(search_state s, int* best) {
        int pushed = 0;
        for (;;) {
            unsigned const q = s.position;
            if (q == none) {
                // This character has no place left. The alternatives pushed in this walk only move
                // characters further right, so they would fail too and are dropped.
                depth -= pushed;
                return;
            }
            // Copied before this character's cost is added, so the alternative carries the score
            // of the prefix alone. With a full stack it is not explored.
            if (depth < stack_capacity && s.score < *best && next_of(q) != none) {
                search_state alternative = s;
                alternative.position = next_of(q);
                push(alternative);
                ++pushed;
            }
            int cost;
            // Leaving a '.' costs 250 even when the next match is adjacent, and keeps `run` as it
            // is, unless the filter itself begins with '.'.
            if (value(s.previous) == '.' && filter[0] != '.') {
                cost = 250;
            } else if (q == s.previous + 1u) {
                // previous == run holds only while the run reaches back to element 0. Its steps
                // cost 160, 140, 120, 100, then 145 because run stops at 3; other runs cost 190,
                // 175, 160, then 145.
                bool const from_start = (flags & fuzzy_start_bonus) && s.previous == s.run;
                cost = from_start ? 160 - 20 * s.run : 190 - 15 * s.run;
                if (s.run < 3) ++s.run;
            } else {
                cost = 250;
                s.run = 0;
            }
            // The floor at 0 means a score never falls as a walk goes on, so a partial score that
            // has reached the best cannot lead to a better one. A step of 100 at weight -128 would
            // otherwise add -28.
            s.score += std::max(0, cost + penalty(q, s.filter_index) + weights[q]);
            if constexpr (Record) s.set.set(q);
            if (++s.filter_index == m) {
                if (s.score < *best) {
                    *best = s.score;
                    if constexpr (Record) *out = s.set;
                }
                // The 257th completion empties the stack, which ends the loop in search.
                if (completions++ == max_completions) depth = 0;
                return;
            }
            s.previous = static_cast<uint16_t>(q);
            s.position = static_cast<uint16_t>(occurrence_after(s.filter_index, q));
        }
    }

    int search() {
        int64_t const last_char = compare::fold(filter[m - 1]);
        // Elements after the last occurrence of the last character, or before the first of the
        // first, cannot be in an alignment, so the tables cover only first..last.
        unsigned i = n;
        while (i > 0 && folded(i - 1) != last_char) --i;
        if (i == 0) return fuzzy_no_match;
        last = i - 1;
        none = last + 1;
        int64_t const first_char = compare::fold(filter[0]);
        first = 0;
        while (first <= last && folded(first) != first_char) ++first;
        if (first > last) return fuzzy_no_match;

        next = thread_scratch(0, none - first);
        leftmost = thread_scratch(1, m);
        build_tables();
        if (!align_leftmost()) return fuzzy_no_match;

        if (!(flags & fuzzy_no_exact_shortcut) && equals_filter()) {
            // These marks are added to what `out` holds, while walk overwrites the whole set;
            // hence the need for a cleared one.
            if constexpr (Record)
                for (unsigned j = 0; j < m; ++j) out->set(j);
            // Lower than any searched score, where the first character costs at least 250 - 128 =
            // 122 and the others at least 0.
            return -250 * static_cast<int>(m);
        }

        push_start_states();
        int best = fuzzy_no_match;
        // Skipped states count as pops too. At a limit the result is the best alignment found so
        // far, which need not be the cheapest.
        for (int pops = 0; depth > 0 && pops < max_pops; ++pops) {
            search_state const s = stack[--depth];
            if (s.score > best) continue;
            walk(s, &best);
        }
        // With no flags, "ab" on "abc" with weights -85 and 0 costs 165 + 190 = 355 and scores 355
        // - 500 = -145.
        return best == fuzzy_no_match ? best : best - 250 * static_cast<int>(m);
    }

    char32_t const* filter;
    unsigned m;
    T const* candidate;
    unsigned n;
    int8_t const* weights;
    unsigned int flags;
    match_positions* out;

    unsigned first = 0;  // F: the first occurrence of the first character
    unsigned last = 0;   // L: the last occurrence of the last character
    unsigned none = 0;   // L + 1
    uint16_t table[128];
    uint16_t* next = nullptr;      // per position first..last
    uint16_t* leftmost = nullptr;  // per filter character
    search_state stack[stack_capacity];
    int depth = 0;
    int completions = 0;
};

// Whether the filter's characters occur in order in the candidate: no
// alignment, and so no score, without it. Most candidates of a selective
// filter fail here, before the search builds anything.
template <int Penalty, class T>
bool occurs_in_order(u32substring filter, T const* candidate, unsigned long length) {
    using compare = fuzzy_compare<Penalty>;
    unsigned long const n = std::min(length, max_elements);
    unsigned long i = 0;
    for (char32_t const* f = filter.begin; f != filter.end; ++f) {
        int64_t const c = compare::fold(*f);
        while (i < n && compare::fold(element_value(candidate[i])) != c) ++i;
        if (i == n) return false;
        // An element serves one filter character only, so "aa" needs two. Taking the earliest
        // match is enough, since a later one leaves less to search.
        ++i;
    }
    return true;
}

template <int Penalty, bool Record, class T>
int search_if_in_order(u32substring filter, T const* candidate, unsigned long length, int8_t const* weights,
                       unsigned int flags, match_positions* out) {
    if (!filter.empty() && !occurs_in_order<Penalty>(filter, candidate, length)) return fuzzy_no_match;
    return fuzzy_search<Penalty, Record, T>(filter, candidate, length, weights, flags, out).run();
}

template <bool Record, class T>
int match(u32substring filter, T const* candidate, unsigned long length, substring weights, unsigned int flags,
          match_positions* out) {
    // The length is dropped here, so the weights must cover the first min(length, 65535) elements.
    auto const* w = reinterpret_cast<int8_t const*>(weights.begin);
    if (flags & fuzzy_fold_case) return search_if_in_order<15, Record, T>(filter, candidate, length, w, flags, out);
    if (flags & fuzzy_fold_case_strict)
        return search_if_in_order<30, Record, T>(filter, candidate, length, w, flags, out);
    return search_if_in_order<0, Record, T>(filter, candidate, length, w, flags, out);
}

}  // namespace

// The null is never dereferenced: each write through `out` sits under `if constexpr (Record)`.
int fuzzy_score(u32substring filter, u32substring candidate, substring weights, unsigned int flags) {
    return match<false>(filter, candidate.begin, candidate.length(), weights, flags, nullptr);
}

int fuzzy_score(u32substring filter, substring candidate, substring weights, unsigned int flags) {
    return match<false>(filter, candidate.begin, candidate.length(), weights, flags, nullptr);
}

// On fuzzy_no_match `positions` is left as it was.
int fuzzy_match_positions(u32substring filter, u32substring candidate, substring weights, match_positions* positions,
                          unsigned int flags) {
    return match<true>(filter, candidate.begin, candidate.length(), weights, flags, positions);
}

int fuzzy_match_positions(u32substring filter, substring candidate, substring weights, match_positions* positions,
                          unsigned int flags) {
    return match<true>(filter, candidate.begin, candidate.length(), weights, flags, positions);
}
