/*
 * Prepares typed text for scoring and scores one completion entry against it. make_filter_variants
 * builds the variants and their tails; for each variant score_completion lets match_tail_in pick
 * one tail, has that tail scored fuzzily, and keeps the lowest result. filter_narrows compares two
 * such sets to decide whether earlier non-matches can be left out. The functions keep no state
 * between calls.
 */
#include "tandril/text/view/auto_complete/completion_ranking_filter.h"

#include "core/case_mapping.h"
#include "core/filter_entry_match.h"

namespace {

constexpr unsigned long max_walk_tails = 31;
constexpr int transposition_penalty = 50;
// Terms this long that score over 50 count as no match.
constexpr unsigned long shortest_droppable_term = 3;

bool is_word_char(char32_t c) { return !is_completion_separator(c); }

// Bytes go through unsigned char, so one above 127 does not become a huge value by sign extension.
template <class T>
uint32_t code_point(T c) {
    if constexpr (sizeof(T) == 1) {
        return static_cast<unsigned char>(c);
    } else {
        return static_cast<uint32_t>(c);
    }
}

// Looks for the tail characters from last to first, moving backwards through the candidate, and
// returns the tail reached when it hits the candidate's start or a character is missing. For
// "foo.ba" against "bar", 'a' is found at 1 and 'b' at 0, so tail 0, "ba", is chosen. A result of
// 0 does not prove a match: it is also returned when nothing was found.
template <class T>
int match_tail_in(filter_variant const& variant, T const* candidate, unsigned long length) {
    if (variant.tails.empty()) return -1;
    int recorded = 0;
    unsigned long point = length;  // characters are looked for before it
    unsigned long covered = 0;     // characters of the previous tail
    for (unsigned long t = 0; t < variant.tails.size(); ++t) {
        std::u32string const& tail = variant.tails[t];
        // Each tail ends with the previous one, so only its new front characters are looked for.
        for (unsigned long i = tail.size() - covered; i-- > 0;) {
            char32_t const c = tail[i];
            if (sizeof(T) == 1 && c > 127) return recorded;
            uint32_t const folded = to_lower(c);
            unsigned long found = point;
            // Taking the last occurrence before point leaves the most room for the characters
            // still to come.
            for (unsigned long k = point; k-- > 0;)
                if (to_lower(code_point(candidate[k])) == folded) {
                    found = k;
                    break;
                }
            if (found == point) return recorded;
            if (length > 0 && code_point(candidate[0]) == c) recorded = static_cast<int>(t);
            // Nothing is left before the candidate's first character, so a longer tail cannot fit.
            if (found == 0) return static_cast<int>(t);
            point = found;
        }
        covered = tail.size();
    }
    return static_cast<int>(variant.tails.size() - 1);
}

int match_tail_in(filter_variant const& variant, filter_entry const& entry) {
    if (entry.flags & filter_entry::wide)
        return match_tail_in(variant, static_cast<char32_t const*>(entry.match), entry.match_length);
    return match_tail_in(variant, static_cast<char const*>(entry.match), entry.match_length);
}

// Compares without folding case, so only identically typed text counts as exact.
bool equals_match_text(std::u32string const& text, filter_entry const& entry) {
    if (text.size() != entry.match_length) return false;
    for (unsigned long i = 0; i < text.size(); ++i) {
        uint32_t const c = (entry.flags & filter_entry::wide)
                               ? code_point(static_cast<char32_t const*>(entry.match)[i])
                               : code_point(static_cast<char const*>(entry.match)[i]);
        if (c != static_cast<uint32_t>(text[i])) return false;
    }
    return true;
}

}  // namespace

bool is_completion_separator(char32_t c) {
    if (c >= 128) return false;
    bool const alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    return !alphanumeric && c != '_' && c != '-';
}

std::vector<std::u32string> make_filter_tails(u32substring text, unsigned long minimum_tail_length) {
    std::vector<std::u32string> tails;
    unsigned long const n = text.length();
    auto add = [&](unsigned long start) {
        if (n - start >= minimum_tail_length) tails.emplace_back(text.begin + start, text.end);
    };
    // A word start adds two tails, without and with its separator: "foo.ba" gives "ba", ".ba" and
    // then the whole text. The limit is tested before a step that can add two, so 31 tails can
    // become 33.
    for (unsigned long i = n; i-- > 0 && tails.size() <= max_walk_tails;) {
        if (!is_completion_separator(text[i])) continue;
        if (i + 1 < n && !is_completion_separator(text[i + 1])) add(i + 1);
        add(i);
    }
    unsigned long const last_length = tails.empty() ? 0 : tails.back().size();
    // The whole text is added even when shorter than the minimum, but not twice when it starts
    // with a separator.
    if (last_length < n && tails.size() <= max_walk_tails) tails.emplace_back(text.begin, text.end);
    return tails;
}

std::vector<filter_variant> make_filter_variants(u32substring text, unsigned long minimum_tail_length,
                                                 bool transpositions) {
    std::vector<filter_variant> variants;
    variants.push_back({text.str(), make_filter_tails(text, minimum_tail_length)});
    if (!transpositions || text.length() <= 2) return variants;
    // "form" gives "from" and "fomr". Separators never move, so a variant's tails are as long as
    // those of the typed text.
    for (unsigned long k = 1; k + 1 < text.length(); ++k) {
        if (text[k] == text[k + 1] || !is_word_char(text[k]) || !is_word_char(text[k + 1])) continue;
        std::u32string swapped = text.str();
        std::swap(swapped[k], swapped[k + 1]);
        std::vector<std::u32string> tails = make_filter_tails(swapped, minimum_tail_length);
        variants.push_back({std::move(swapped), std::move(tails)});
    }
    return variants;
}

bool filter_narrows(std::vector<filter_variant> const& before, std::vector<filter_variant> const& after) {
    if (before.front().text.empty()) return true;
    for (filter_variant const& variant : before)
        for (std::u32string const& tail : variant.tails)
            if (tail.size() >= shortest_droppable_term) return false;
    u32substring const typed(after.front().text);
    u32substring const added(typed.begin + before.front().text.size(), typed.end);
    // From "fo" to "fo." the new tail "." extends no earlier tail by the added ".", so all entries
    // must be scored again.
    auto extends_a_term = [&](std::u32string const& tail) {
        for (filter_variant const& variant : before)
            for (std::u32string const& earlier : variant.tails)
                if (tail.size() == earlier.size() + added.length() && tail.starts_with(earlier) &&
                    u32substring(tail.data() + earlier.size(), tail.data() + tail.size()) == added)
                    return true;
        return false;
    };
    for (filter_variant const& variant : after)
        for (std::u32string const& tail : variant.tails)
            if (!extends_a_term(tail)) return false;
    return true;
}

int match_tail(filter_variant const& variant, u32substring candidate) {
    return match_tail_in(variant, candidate.begin, candidate.length());
}

int match_tail(filter_variant const& variant, substring candidate) {
    return match_tail_in(variant, candidate.begin, candidate.length());
}

std::u32string completion_overlap(u32substring typed, u32substring trigger) {
    for (filter_variant const& variant : make_filter_variants(typed, 0, true)) {
        int const k = match_tail(variant, trigger);
        if (k < 0) continue;
        // The tail supplies only the length; the characters come from the typed text. Empty typed
        // text has no tails and gives an empty overlap.
        return typed.substr(typed.length() - variant.tails[k].size()).str();
    }
    return {};
}

int completion_bonus(double weight, bool strict) {
    double const scaled = weight * (strict ? 2000.0 : 50.0);
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(scaled > 0)) return 0;
    return scaled >= 128 ? 128 : static_cast<int>(scaled);
}

int score_completion(std::vector<filter_variant> const& filter, filter_entry const& entry,
                     completion_row_info const& info, bool strict, unsigned int matcher_flags) {
    int best = fuzzy_no_match;
    long best_length = 0;
    for (unsigned long j = 0; j < filter.size(); ++j) {
        int const k = match_tail_in(filter[j], entry);
        if (k < 0) continue;
        std::u32string const& tail = filter[j].tails[k];
        // The typed text already is the whole completion.
        if (tail.size() == entry.match_length && info.plain) continue;
        int const d = fuzzy_score_entry(tail, entry, matcher_flags);
        if (d == fuzzy_no_match) continue;
        // Lower is better, so a swap costs 50 and the bonus is subtracted: a raw -90 with bonus 10
        // becomes -100 as typed, but -50 from a swapped variant.
        int e = (j > 0 ? d + transposition_penalty : d) - entry.bonus;
        if (j == 0 && (entry.flags & filter_entry::exact) && equals_match_text(tail, entry))
            e = completion_exact_match;
        if (e < best) {
            best = e;
            best_length = static_cast<long>(tail.size());
        }
    }
    if (best_length >= static_cast<long>(shortest_droppable_term) && best > 50) return fuzzy_no_match;
    if (best == fuzzy_no_match) return best;
    long const per_character = strict ? -50 : -20;
    // With two characters the limit is -40, or -100 when strict: -40 is shown, -39 is weak.
    // One-character terms are never weak.
    if (best_length >= 2 && best > per_character * best_length) return completion_weak_match;
    return best;
}
