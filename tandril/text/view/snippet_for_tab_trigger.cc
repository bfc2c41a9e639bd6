#include "tandril/text/view/snippet_for_tab_trigger.h"

#include <string_view>

#include "tandril/text/view/snippet_manager.h"

namespace {

bool is_separator(char32_t c, u32substring word_separators) {
    if (c == U'\t' || c == U' ') return true;
    return std::u32string_view(word_separators.begin, word_separators.length()).find(c) != std::u32string_view::npos;
}

struct caret_choice {
    Snippet const* best = nullptr;
    bool ambiguous = false;
};

caret_choice choose_at(tab_trigger_caret const& caret, u32substring word_separators, SnippetManager const& manager) {
    u32substring before = caret.line_before;
    if (before.length() > tab_trigger_window) before.begin = before.end - tab_trigger_window;
    std::u32string_view const text(before.begin, before.length());
    std::vector<Snippet const*> candidates;
    manager.snippets_for_scope(caret.scope, &candidates);
    caret_choice choice;
    size_t best_length = 0;
    for (Snippet const* candidate : candidates) {
        std::u32string_view const trigger(candidate->tab_trigger.begin, candidate->tab_trigger.length());
        if (trigger.empty() || trigger.size() < best_length || !text.ends_with(trigger)) continue;
        if (text.size() > trigger.size() && !is_separator(trigger.front(), word_separators) &&
            !is_separator(text[text.size() - trigger.size() - 1], word_separators)) {
            continue;
        }
        if (choice.best) {
            std::u32string_view const held(choice.best->tab_trigger.begin, choice.best->tab_trigger.length());
            choice.ambiguous = held == trigger;
        }
        choice.best = candidate;
        best_length = trigger.size();
    }
    return choice;
}

}  // namespace

Snippet const* snippet_for_tab_trigger(std::vector<tab_trigger_caret> const& carets, u32substring word_separators,
                                       SnippetManager const& manager, bool* ambiguous) {
    Snippet const* result = nullptr;
    bool result_ambiguous = false;
    for (tab_trigger_caret const& caret : carets) {
        if (!caret.empty) continue;
        caret_choice const choice = choose_at(caret, word_separators, manager);
        if (!choice.best) continue;
        if (result && choice.best != result) return nullptr;
        result = choice.best;
        result_ambiguous = choice.ambiguous;
    }
    if (result && ambiguous) *ambiguous = result_ambiguous;
    return result;
}
