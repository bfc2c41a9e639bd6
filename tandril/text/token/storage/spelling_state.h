#pragma once
// spelling_state: the dictionaries a storage checks its words with and the
// selector of the scopes whose runs are checked at all. The selector is
// compiled when a run is first checked: most storages (phantoms, panels)
// never get dictionaries, and each one is made with the default selector.

#include <cstdint>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "core/substring.h"
#include "core/u32substring.h"
#include "tandril/text/lexer/cached_selector.h"
#include "tandril/text/syntax/spell_checker.h"
#include "tandril/text/token/storage/token_block_tree.h"
#include "tandril/text/token/storage/token_run.h"

class spelling_state {
public:
    explicit spelling_state(substring selector) : selector_text(selector.str()) {}

    // Adopts dictionaries that differ (as pointers) from the current ones and
    // a selector text that differs; true when either changed.
    bool adopt(std::vector<SP<SpellChecker>> const& checkers, substring selector);
    // The mask of a run's words that no dictionary accepts; 0 for runs
    // outside the checked scopes.
    uint16_t mask(TokenRun const* run);
    // Every dictionary's suggestions for the word.
    void suggest(u32substring word, std::vector<std::u32string>* suggestions) const;
    // Scope ids change with the syntax.
    void forget_scopes() { checked_scopes.clear_cache(); }

    std::vector<SP<SpellChecker>> const& dictionaries() const { return checkers; }
    std::string const& selector_source() const { return selector_text; }

private:
    std::vector<SP<SpellChecker>> checkers;
    std::string selector_text;
    // Compiled from selector_text once `compiled` is set.
    cached_selector checked_scopes;
    bool compiled = false;
};

// Without dictionaries no block counts a marked word, and every run's mask
// marks only words the run has; empty when all hold.
std::string check_spelling_state(spelling_state const& spelling, token_block_tree const& tree);
