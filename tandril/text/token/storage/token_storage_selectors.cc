// Selector questions about the scopes of a token storage's text, asked by
// selector text and parsed once per storage, and the lexer contexts active
// at a position.

#include <algorithm>

#include "tandril/text/lexer/lex_line.h"
#include "tandril/text/lexer/lexer_state.h"
#include "tandril/text/lexer/plain_text_context.h"
#include "tandril/text/token/storage/run_walk.h"
#include "tandril/text/token/storage/token_storage.h"

uint64_t TokenStorage::score_selector(int64_t position, substring selector) {
    ScopeSelector const* parsed = selectors.parsed(selector);
    return selectors.score(parsed, scope_name_at(position));
}

bool TokenStorage::expand_to_scope(int64_t position, substring selector, SelectionRegion* out) {
    lex_up_to(size());
    position = std::max<int64_t>(position, 0);
    if (position >= size()) return false;
    ScopeSelector const* parsed = selectors.parsed(selector);
    auto run_matches = [&](TokenBlock const* block, uint32_t index) {
        return selectors.matches(parsed, scope_at({const_cast<TokenBlock*>(block), index, 0}));
    };

    RunPosition const at = locate(position);
    int64_t const run_start = position - at.offset;
    bool const inside = run_matches(at.block, at.run);
    if (!inside && at.offset != 0) return false;
    int64_t start = run_start;
    int64_t end = inside ? run_start + at.block->runs[at.run]->length : run_start;

    // Phantom runs add nothing and are passed over.
    TokenBlock const* block = at.block;
    uint32_t index = at.run;
    for (step_back(&block, &index); block; step_back(&block, &index)) {
        TokenRun const* run = block->runs[index];
        if (run->is_phantom()) continue;
        if (!run_matches(block, index)) break;
        start -= run->length;
    }
    if (inside) {
        block = at.block;
        index = at.run;
        for (step_forward(&block, &index); block; step_forward(&block, &index)) {
            TokenRun const* run = block->runs[index];
            if (run->is_phantom()) continue;
            if (!run_matches(block, index)) break;
            end += run->length;
        }
    }
    if (start == end) return false;
    *out = SelectionRegion(start, end);
    return true;
}

std::vector<context_stack_frame> TokenStorage::context_backtrace(int64_t position) {
    position = std::clamp<int64_t>(position, 0, size());
    int64_t const line_start = line_start_of(position);
    int64_t const line_end = line_end_of(position);
    lex_up_to(line_end);

    // The line is lexed again into scratch tokens, which are dropped: only
    // the contexts the lexer reports at the position are wanted. A branch
    // state of its own keeps the storage's pending branches as they are.
    std::u32string const line = substr(SelectionRegion(line_start, line_end));
    capture_request capture;
    capture.position = position;
    lexer_context main = plain_text_context();
    if (SyntaxHandle* handle = syntax.get()) {
        handle->lock.lock();
        handle->load();
        if (CompiledSyntax const* compiled = handle->compiled(); compiled && compiled->main_context)
            main = compiled->main_context;
        lexer_context const start = line_start > 0 && stored_context(line_start) ? stored_context(line_start) : main;
        std::vector<LexedToken> tokens;
        BranchState branches;
        lexer_scratch scratch;
        lex_line(&scratch, start, line.data(), line.data() + line.size(), &tokens, line_start, &branches, &capture);
        handle->lock.unlock();
    }

    // The captured context is the top of its stack.
    std::vector<lexer_context> stack;
    for (lexer_context c = capture.context ? capture.context : main; c; c = c->parent) stack.push_back(c);
    std::vector<context_stack_frame> frames;
    for (auto c = stack.rbegin(); c != stack.rend(); ++c) frames.push_back(context_frame(*c));
    return frames;
}
