#include "tandril/text/view/snippet_for_tab_trigger.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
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

Snippet const* snippet_for_tab_trigger(TextBufferView& view, SnippetManager const& manager, bool* ambiguous) {
    TextBuffer& buffer = *view.buffer;
    SelectionSet const& selection = view.selection();
    // Filled whole before the carets point into them.
    std::vector<std::u32string> lines(selection.size());
    std::vector<std::string> scopes(selection.size());
    for (size_t i = 0; i < selection.size(); ++i) {
        SelectionRegion const& region = selection[i];
        if (region.a != region.b) continue;
        int64_t const point = region.b;
        int64_t const line_start = buffer.text_point(buffer.row_col(point).row, 0, true);
        int64_t const start = std::max(line_start, point - static_cast<int64_t>(tab_trigger_window));
        lines[i] = buffer.substr(SelectionRegion(start, point));
        scopes[i] = buffer.scope_name(point).str();
    }
    std::vector<tab_trigger_caret> carets(selection.size());
    for (size_t i = 0; i < selection.size(); ++i) {
        carets[i] = {selection[i].a == selection[i].b, lines[i], scopes[i]};
    }
    return snippet_for_tab_trigger(carets, buffer.word_separators(), manager, ambiguous);
}
