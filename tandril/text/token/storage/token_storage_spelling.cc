// Spelling state: the mask of rejected words of each run, the counts of
// marked words per block, and the questions asked of them.

#include <algorithm>

#include "tandril/text/syntax/find_spell_words.h"
#include "tandril/text/token/selection/selection_set.h"
#include "tandril/text/token/storage/token_storage.h"

void TokenStorage::set_spelling(std::vector<SP<SpellChecker>> const& checkers, substring selector) {
    // Without dictionaries before and after, every mask is and stays empty:
    // a new selector alone changes none, and a loaded file's storage takes
    // its buffer's selector without a walk over the whole text.
    bool const stays_unchecked = checkers.empty() && spelling.dictionaries().empty();
    if (spelling.adopt(checkers, selector) && !stays_unchecked) recheck_spelling();
}

void TokenStorage::recheck_spelling() {
    // Every interned run, not only those in the text: a run that returns by
    // interning keeps its mask.
    run_set.for_each([this](TokenRun* run) { run->set_misspellings(spelling.mask(run)); });
    for (TokenBlock* b = tree.first; b; b = b->next) {
        int32_t marked = 0;
        for (uint32_t i = 0; i < b->run_count; ++i) marked += counts_of(b->runs[i]).misspellings;
        if (marked == b->own.misspellings) continue;
        b->own.misspellings = marked;
        tree.own_counts_changed(b);
    }
}

// Calls visit(region, run) for every marked word in text order, passing
// over blocks without one by their character counts.
template <class Visit>
void TokenStorage::for_each_misspelling(Visit visit) const {
    int64_t start = 0;
    for (TokenBlock const* b = tree.first; b; b = b->next) {
        if (!b->own.misspellings) {
            start += b->own.characters;
            continue;
        }
        for (uint32_t i = 0; i < b->run_count; ++i) {
            TokenRun const* run = b->runs[i];
            if (run->misspellings) {
                spell_word_positions const words = find_spell_words(run->text(), run->misspellings);
                for (uint32_t w = 0; w < words.count; ++w)
                    visit(SelectionRegion(start + words.start(w), start + words.end(w)));
            }
            start += run->length;
        }
    }
}

void TokenStorage::misspelled_regions(SelectionSet* out) const {
    out->reserve(static_cast<size_t>(misspelled_count()));
    for_each_misspelling([out](SelectionRegion const& r) { out->push_back(r); });
}

std::vector<SelectionRegion> TokenStorage::misspelled_regions() const {
    std::vector<SelectionRegion> out;
    out.reserve(static_cast<size_t>(misspelled_count()));
    for_each_misspelling([&out](SelectionRegion const& r) { out.push_back(r); });
    return out;
}

bool TokenStorage::misspelling_at(int64_t position, std::vector<std::u32string>* suggestions, SelectionRegion* region) {
    if (position < 0 || position >= size()) return false;
    lex_up_to(position + 1);
    RunPosition const at = locate(position);
    TokenRun const* run = at.block->runs[at.run];
    if (!run->misspellings) return false;
    spell_word_positions const words = find_spell_words(run->text(), run->misspellings);
    int64_t const run_start = position - at.offset;
    u32substring word;
    *region = SelectionRegion(position, position);
    for (uint32_t w = 0; w < words.count; ++w) {
        if (words.start(w) <= static_cast<unsigned>(at.offset) && static_cast<unsigned>(at.offset) < words.end(w)) {
            *region = SelectionRegion(run_start + words.start(w), run_start + words.end(w));
            word = run->text().substr(words.start(w), words.end(w) - words.start(w));
            break;
        }
    }
    spelling.suggest(word, suggestions);
    return true;
}
