/*
 * Decides which words of a run are marked as misspelled and gathers suggestions for a word. adopt
 * sets the dictionaries and the selector text, and mask compiles that text when it first needs it,
 * then checks the runs whose scope matches.
 */
#include "tandril/text/token/storage/spelling_state.h"

#include "tandril/text/syntax/find_spell_words.h"

bool spelling_state::adopt(std::vector<SP<SpellChecker>> const& wanted, substring selector) {
    bool const same_dictionaries = wanted == checkers;
    bool const same_selector = selector == substring(selector_text);
    if (same_dictionaries && same_selector) return false;
    if (!same_dictionaries) checkers = wanted;
    if (!same_selector) {
        selector_text = selector.str();
        // Only the flag is cleared here: the old compiled selector stays until a call of mask
        // parses the new text over it.
        compiled = false;
    }
    return true;
}

uint16_t spelling_state::mask(TokenRun const* run) {
    // This return comes before the compile step, so a storage without dictionaries never pays for
    // parsing its selector.
    if (checkers.empty() || run->is_phantom()) return 0;
    if (!compiled) {
        checked_scopes.parse(substring(selector_text));
        compiled = true;
    }
    if (!checked_scopes.match(run->scope)) return 0;
    return check_spell_words(checkers, run->text());
}

void spelling_state::suggest(u32substring word, std::vector<std::u32string>* suggestions) const {
    for (SP<SpellChecker> const& checker : checkers)
        if (checker) checker->suggest(word, suggestions);
}

std::string check_spelling_state(spelling_state const& spelling, token_block_tree const& tree) {
    for (TokenBlock const* b = tree.first; b; b = b->next) {
        if (spelling.dictionaries().empty() && b->own.misspellings != 0)
            return "a block counts marked words without dictionaries";
        for (uint32_t i = 0; i < b->run_count; ++i) {
            TokenRun const* run = b->runs[i];
            if (!run->misspellings) continue;
            // A mask of binary 101 has two bits set, so two marked words must be found in the
            // run's text.
            if (find_spell_words(run->text(), run->misspellings).count !=
                static_cast<uint32_t>(__builtin_popcount(run->misspellings)))
                return "a run's mask marks words it does not have";
        }
    }
    return {};
}
