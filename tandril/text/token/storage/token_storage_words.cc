// Word scans over the runs for completion and indexing.

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/basic_hash_set.h"
#include "tandril/text/lexer/lexer_state.h"
#include "tandril/text/token/storage/completion_word_text.h"
#include "tandril/text/token/storage/run_walk.h"
#include "tandril/text/token/storage/token_storage.h"

namespace {

// Longer pieces are dropped whole by collect_completion_words, not cut: 255 characters still
// count, 256 do not.
constexpr unsigned long max_word_length = 255;
constexpr unsigned long words_before_limit = 10;

// Space, tab and line break followed by the caller's separators.
std::u32string separator_set(u32substring extra) {
    // The string starts out as all spaces, so element 0 already holds the space and only 1 and 2
    // are overwritten. Two extra separators give a length of 5, with the extras at 3 and 4.
    std::u32string set(extra.length() + 3, U' ');
    set[1] = U'\t';
    set[2] = U'\n';
    std::copy(extra.begin, extra.end, set.begin() + 3);
    return set;
}

bool is_separator(std::u32string const& set, char32_t c) { return set.find(c) != std::u32string::npos; }

// Descending score, equal scores by descending text.
template <class Text>
void sort_by_score(std::vector<std::pair<double, Text>>* ranked) {
    // The tie-break on the text makes the result independent of the order in which the hash map
    // hands out its entries.
    std::sort(ranked->begin(), ranked->end(), [](auto const& x, auto const& y) {
        if (x.first != y.first) return x.first > y.first;
        return y.second < x.second;
    });
}

using score_map = basic_hash_map<u32substring, double>;

// Adds to the text's score; a new text's key is made by `own_key`.
template <class OwnKey>
void add_score(score_map* scores, u32substring text, double score, OwnKey own_key) {
    // find_slot leaves in `index` either the text's entry or the slot insert_at then fills, so
    // nothing may change the map between the two calls. `own_key` runs only for a text not yet
    // present, so a caller that copies keys copies each distinct word once.
    unsigned long hash = hash_value(text);
    unsigned index;
    if (scores->find_slot(hash, text, &index))
        scores->at(index).second += score;
    else
        scores->insert_at(index, hash, std::pair<u32substring, double>(own_key(text), score));
}

}  // namespace

// Offers whole runs, not words split out of them: a run counts when it starts with the prefix and
// is longer than it. Scores of equal texts add up, and the ranked texts are appended to `out`,
// which is not cleared.
void TokenStorage::extract_completions(int64_t position, u32substring prefix, u32substring separators,
                                       std::vector<std::u32string>* out) {
    lex_up_to(size());
    int64_t const total = size();
    if (prefix.empty() || total == 0) return;
    // A position outside the text turns weighting off; each occurrence then adds 1 and the score
    // is a plain count.
    bool const weighted = position >= 0 && position <= total;
    std::u32string const set = separator_set(separators);

    // The keys point into the runs' own characters, so the runs must stay unchanged until the
    // final loop has copied the texts out with str().
    score_map scores;
    int64_t run_start = 0;
    for (TokenBlock const* b = tree.first; b; b = b->next) {
        for (uint32_t i = 0; i < b->run_count; ++i) {
            TokenRun const* run = b->runs[i];
            int64_t const start = run_start;
            run_start += run->length;
            if (run->length <= prefix.length() || run->characters()[0] != prefix[0]) continue;
            int64_t const into = position - start;
            // The run around the position is the one being typed and must not suggest itself. A
            // run of length 5 starting at 10 is skipped for positions 11 to 14, but still counts
            // at 10 and 15.
            if (into >= 1 && into < run->length) continue;
            u32substring text = run->text();
            while (text.length() > 1 && is_separator(set, text.end[-1])) --text.end;
            // The length is tested again because trimming separators may have cut the text back to
            // the bare prefix, which completes nothing.
            if (text.length() <= prefix.length() || !text.begins_with(prefix)) continue;
            double score = 1;
            if (weighted) {
                // Measured from the run's start and squared, so distant runs fade quickly: with
                // 100 characters, position 70 and a run at 20, nearness is 0.5 and the score 0.25.
                double nearness = 1 - std::fabs(static_cast<double>(into) / static_cast<double>(total));
                score = nearness * nearness;
            }
            add_score(&scores, text, score, [](u32substring t) { return t; });
        }
    }

    std::vector<std::pair<double, u32substring>> ranked;
    ranked.reserve(scores.size());
    for (auto const& entry : scores) ranked.emplace_back(entry.second, entry.first);
    sort_by_score(&ranked);
    for (auto const& entry : ranked) out->push_back(entry.second.str());
}

// Refills every field of `out` from scratch. The characters are copied, so the word scan can work
// from the result without touching the runs again.
void TokenStorage::copy_completion_word_text(u32substring separators, completion_word_text* out) {
    lex_up_to(size());
    out->separators = separator_set(separators);
    out->document_size = size();
    out->text.clear();
    out->text.reserve(static_cast<size_t>(size()));
    out->stretch_ends.clear();
    for (TokenBlock const* b = tree.first; b; b = b->next) {
        for (uint32_t i = 0; i < b->run_count; ++i) {
            TokenRun const* run = b->runs[i];
            if (run->is_phantom() || run->length == 0) continue;
            out->text.append(run->characters(), run->length);
            // A stretch closes only after a run that ends in a separator, so a word spread over
            // several runs stays in one piece: runs "foo", "bar" and " " form a single stretch
            // ending at 7.
            if (is_separator(out->separators, run->characters()[run->length - 1]))
                out->stretch_ends.push_back(static_cast<int64_t>(out->text.size()));
        }
    }
    int64_t const end = static_cast<int64_t>(out->text.size());
    // Text that does not end in a separator still needs its last stretch closed. The test avoids a
    // repeated end, and empty text gets no stretch at all.
    if (out->stretch_ends.empty() ? end > 0 : out->stretch_ends.back() != end) out->stretch_ends.push_back(end);
}

// The words handed out live in `arena`, not in the local copy, which is gone on return; they are
// valid only as long as the arena's memory is.
void TokenStorage::collect_completion_words(std::vector<u32substring>* out, unsigned long minimum_length,
                                            int64_t position, u32substring separators, memory_arena* arena) {
    completion_word_text copied;
    copy_completion_word_text(separators, &copied);
    ::collect_completion_words(copied, minimum_length, position, arena, out);
}

void collect_completion_words(completion_word_text const& copied, unsigned long minimum_length, int64_t position,
                              memory_arena* arena, std::vector<u32substring>* out) {
    bool const weighted = position >= 0 && position <= copied.document_size;
    std::u32string const& set = copied.separators;
    // Hyphens are stripped only at the edges of a stretch. Unless the caller lists the hyphen as a
    // separator, "-foo-bar-" gives "foo-bar".
    auto trimmed = [&set](char32_t c) { return c == U'-' || is_separator(set, c); };

    score_map scores;
    int64_t stretch_start = 0;
    for (int64_t const stretch_end : copied.stretch_ends) {
        // Both ends count, so a position on the border of two stretches silences both. That keeps
        // the half-typed word out of the results.
        bool const holds_position = stretch_start <= position && position <= stretch_end;
        // All words of a stretch share one score, taken from the distance to its end: end 120 and
        // position 100 give 0.05. The inequality test prevents a division by zero.
        double const score =
            weighted && position != stretch_end ? 1 / std::fabs(double(stretch_end - position)) : 1;
        char32_t const* at = copied.text.data() + stretch_start;
        char32_t const* end = copied.text.data() + stretch_end;
        // Moved on before trimming changes `end`, since the next stretch begins at the untrimmed
        // end.
        stretch_start = stretch_end;
        while (at < end && trimmed(*at)) ++at;
        while (end > at && trimmed(end[-1])) --end;
        while (!holds_position && at < end) {
            char32_t const* word_end = std::find_if(at, end, [&set](char32_t c) { return is_separator(set, c); });
            unsigned long length = static_cast<unsigned long>(word_end - at);
            if (length > 0 && length <= max_word_length)
                add_score(&scores, u32substring(at, word_end), score,
                          [arena](u32substring t) { return dupstr(t, arena); });
            // Steps over one separator at a time; neighbouring separators produce zero-length
            // words, which the length test discards.
            at = word_end == end ? end : word_end + 1;
        }
    }

    std::vector<std::pair<double, u32substring>> ranked;
    for (auto const& entry : scores)
        if (entry.first.length() >= minimum_length) ranked.emplace_back(entry.second, entry.first);
    sort_by_score(&ranked);
    for (auto const& entry : ranked) out->push_back(entry.second);
}

std::vector<ScopedWord> TokenStorage::words_with_scopes() {
    ScopeName const* base = context_scope(context_at(0));
    std::vector<ScopedWord> words;
    words.reserve(2 * run_count());
    for (TokenBlock const* b = tree.first; b; b = b->next)
        for (uint32_t i = 0; i < b->run_count; ++i)
            if (!b->runs[i]->is_phantom()) split_run_into_words(b->runs[i], b->runs[i]->length, base, &words);
    return words;
}

// The regions must be in ascending order, because `current` only moves forward. With a next region
// of 10 to 20, a run ending at 9 is kept and one ending at 10 is dropped. A run reaching past the
// region's end is dropped too, and moves the cursor beyond every region that ends before it.
std::vector<ScopedWord> TokenStorage::words_with_scopes_outside(std::span<SelectionRegion const> regions) {
    ScopeName const* base = context_scope(context_at(0));
    std::vector<ScopedWord> words;
    words.reserve(2 * run_count());
    size_t current = 0;
    int64_t run_end = 0;
    for (TokenBlock const* b = tree.first; b; b = b->next) {
        for (uint32_t i = 0; i < b->run_count; ++i) {
            TokenRun const* run = b->runs[i];
            if (run->is_phantom()) continue;
            run_end += run->length;
            if (current == regions.size() || run_end < regions[current].begin()) {
                split_run_into_words(run, run->length, base, &words);
            } else if (run_end > regions[current].end()) {
                while (current < regions.size() && regions[current].end() < run_end) ++current;
            }
        }
    }
    return words;
}

// Collects up to ten pieces walking backward from the position, then returns them in text order.
// The result is never empty: with nothing before the position it holds one entry with null
// pointers and the base scope.
std::vector<ScopedWord> TokenStorage::words_before(int64_t position) {
    ScopeName const* base = context_scope(context_at(0));
    position = std::clamp<int64_t>(position, 0, size());
    std::vector<ScopedWord> backward;
    std::vector<ScopedWord> pieces;
    if (position > 0) {
        RunPosition at = locate(position);
        TokenBlock const* block = at.block;
        uint32_t index = at.run;
        // A position inside a run keeps only the run's characters before it.
        unsigned length = static_cast<unsigned>(at.offset);
        if (length == 0) step_back(&block, &index);
        while (block && backward.size() < words_before_limit) {
            TokenRun const* run = block->runs[index];
            if (!run->is_phantom()) {
                pieces.clear();
                split_run_into_words(run, length ? length : run->length, base, &pieces);
                for (auto piece = pieces.rbegin(); piece != pieces.rend() && backward.size() < words_before_limit;
                     ++piece)
                    backward.push_back(*piece);
                // Checked after the line break's own pieces are taken, so the break itself is
                // reported but no word of the line above.
                if (run->is_line_break()) break;
            }
            // Zero stands for the whole run; only the first run visited can be partial.
            length = 0;
            step_back(&block, &index);
        }
    }
    if (backward.empty()) return {ScopedWord{nullptr, nullptr, base}};
    return std::vector<ScopedWord>(backward.rbegin(), backward.rend());
}
