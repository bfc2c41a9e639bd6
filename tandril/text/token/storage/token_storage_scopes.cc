// Scope queries: the scope at a position, the runs around it sharing a
// scope, and the stretches of runs that sets of selectors pick out.

#include <algorithm>

#include "tandril/text/lexer/lexer_state.h"
#include "tandril/text/lexer/plain_text_context.h"
#include "tandril/text/lexer/scope_answers.h"
#include "tandril/text/token/storage/run_walk.h"
#include "tandril/text/token/storage/token_storage.h"

// Falls back to the plain text context when there is no syntax, or when its handle yields no
// compiled main context. The handle is loaded and read under its lock, so a caller that walks many
// runs does better to ask once and keep the answer.
ScopeName const* TokenStorage::base_scope() const {
    lexer_context main = plain_text_context();
    if (SyntaxHandle* handle = syntax.get()) {
        handle->lock.lock();
        handle->load();
        if (CompiledSyntax const* compiled = handle->compiled(); compiled && compiled->main_context)
            main = compiled->main_context;
        handle->lock.unlock();
    }
    return context_scope(main);
}

// Accepts the end position too: a place without a block, or with a run index equal to the run
// count, gets the base scope, as do phantom runs and runs that carry no scope of their own.
ScopeName const* TokenStorage::scope_at(RunPosition place) const {
    if (!place.block || place.run >= place.block->run_count) return base_scope();
    TokenRun const* run = place.block->runs[place.run];
    return run->is_phantom() || !run->scope ? base_scope() : run->scope;
}

// The end of the text answers for its last character: with size 10, position 10 becomes 9 and the
// text is lexed up to 10. The lexing must come before locate, since it is what gives the run at
// the position its scope.
ScopeName const* TokenStorage::scope_name_at(int64_t position) {
    position = std::clamp<int64_t>(position, 0, size());
    if (position == size() && position > 0) --position;
    lex_up_to(position + 1);
    return scope_at(locate(position));
}

substring TokenStorage::scope_name(int64_t position) {
    ScopeName const* scope = scope_name_at(position);
    return scope ? scope->text() : substring();
}

// Grows outwards from the run at the position for as long as neighbouring scopes begin with that
// run's scope text, so deeper scopes are taken in but shallower ones stop the walk.
SelectionRegion TokenStorage::extract_scope(int64_t position, bool at_point) {
    lex_up_to(size());
    // Without at_point the character before the position decides. In a text of size 10, position
    // 10 then looks at character 9, while with at_point it falls through to the whole text, {0,
    // 10}.
    if (!at_point && position > 0) --position;
    position = std::max<int64_t>(position, 0);
    if (position >= size()) return {0, size()};
    RunPosition const at = locate(position);
    substring const name = scope_at(at)->text();
    // Phantom runs count as sharing the name, so that one lying between two matching runs does not
    // end the walk.
    auto shares_name = [this, name](TokenBlock const* block, uint32_t index) {
        TokenRun const* run = block->runs[index];
        return run->is_phantom() || scope_at({const_cast<TokenBlock*>(block), index, 0})->text().begins_with(name);
    };

    int64_t const run_start = position - at.offset;
    int64_t start = run_start;
    TokenBlock const* block = at.block;
    uint32_t index = at.run;
    // The starting run is already covered by run_start, so the walk steps before it tests. A null
    // block means the edge of the text was reached.
    for (step_back(&block, &index); block && shares_name(block, index); step_back(&block, &index))
        start -= block->runs[index]->length;

    block = at.block;
    index = at.run;
    int64_t end = run_start + block->runs[index]->length;
    for (step_forward(&block, &index); block && shares_name(block, index); step_forward(&block, &index))
        end += block->runs[index]->length;
    return {start, end};
}

// Returns whole runs, not clipped to the region: with runs [0,4) and [4,9), the region 5 to 6
// gives {4, 9}. An empty region inside the text still gives the run that holds it.
std::vector<scoped_region> TokenStorage::extract_tokens_with_scopes(SelectionRegion const& region) {
    int64_t const first = std::clamp<int64_t>(region.begin(), 0, size());
    int64_t const last = std::clamp<int64_t>(region.end(), 0, size());
    lex_up_to(last);
    std::vector<scoped_region> out;
    if (first >= size()) return out;
    RunPosition const at = locate(first);
    int64_t start = first - at.offset;
    TokenBlock const* block = at.block;
    for (uint32_t index = at.run; block; step_forward(&block, &index)) {
        TokenRun const* run = block->runs[index];
        if (run->is_phantom()) continue;
        int64_t const end = start + run->length;
        out.push_back({{start, end}, scope_at({const_cast<TokenBlock*>(block), index, 0})});
        if (end >= last) break;
        start = end;
    }
    return out;
}

// Returns the start of a matching run, or -1. Forward, starts from position up to but not
// including position + distance qualify, so a run that began before position is passed over.
// Backward, the run holding position is tried first and starts must lie above position - distance:
// from 20 with distance 5, that is 16 to 20. A lone slash is skipped both ways, a lone space only
// going forward.
int64_t TokenStorage::find_token_by_selector(int64_t position, CompiledSelector const& selector, bool forward,
                                             int64_t distance) {
    position = std::clamp<int64_t>(position, 0, size());
    lex_up_to(forward ? position + distance : position);
    auto is_lone = [](TokenRun const* run, char32_t c) { return run->length == 1 && run->characters()[0] == c; };
    RunPosition const at = locate(position);
    TokenBlock const* block = at.block;
    uint32_t index = at.run;
    int64_t start = position - at.offset;
    if (block && index >= block->run_count) step_forward(&block, &index);  // at the end of the text

    if (forward) {
        for (; block && start < position + distance; step_forward(&block, &index)) {
            TokenRun const* run = block->runs[index];
            if (start >= position && !run->is_phantom() && !is_lone(run, U'/') && !is_lone(run, U' ') &&
                selector.match(scope_at({const_cast<TokenBlock*>(block), index, 0})))
                return start;
            start += run->length;
        }
        return -1;
    }
    if (!block) {
        // From the end of the text, the last run comes first.
        block = tree.last;
        // One past the last run, so that the step back lands on the last run itself.
        index = tree.last->run_count;
        step_back(&block, &index);
        if (block) start = size() - block->runs[index]->length;
    }
    while (block && start > position - distance) {
        TokenRun const* run = block->runs[index];
        if (!run->is_phantom() && !is_lone(run, U'/') &&
            selector.match(scope_at({const_cast<TokenBlock*>(block), index, 0})))
            return start;
        // The step comes first because start moves back by the length of the run being entered,
        // not of the one being left.
        step_back(&block, &index);
        if (block) start -= block->runs[index]->length;
    }
    return -1;
}

void TokenStorage::find_by_selector(SelectorSet const& include, SelectorSet const* exclude,
                                    std::vector<selector_region>* out) {
    lex_up_to(size());
    // Fetched once for the whole walk, because base_scope takes the syntax lock on each call.
    ScopeName const* const base = base_scope();
    scope_answers<int, -2> best;
    auto ask = [&include, exclude](ScopeName const* scope) {
        int index = include.best_match(scope);
        return index >= 0 && exclude && exclude->matches(scope) ? -1 : index;
    };
    // The empty region with index -1 stands for no region yet: no accepted index equals -1, so the
    // first match cannot merge into it, and the emptiness test keeps it out of the output.
    selector_region current{{0, 0}, -1};
    int64_t start = 0;
    for (TokenBlock const* b = tree.first; b; b = b->next) {
        for (uint32_t i = 0; i < b->run_count; ++i) {
            TokenRun const* run = b->runs[i];
            int64_t const end = start + run->length;
            if (!run->is_phantom()) {
                int const index = best.get(run->scope ? run->scope : base, ask);
                if (index >= 0) {
                    // Runs merge only when they touch and have the same best selector. With index
                    // 1 on [0,3), [3,5) and [6,8) and no match on [5,6), the output is {0, 5} and
                    // {6, 8}, since the gap leaves region.b at 5 while start is 6.
                    if (start == current.region.b && index == current.index) {
                        current.region.b = end;
                    } else {
                        if (!current.region.empty()) out->push_back(current);
                        current = {{start, end}, index};
                    }
                }
            }
            start = end;
        }
    }
    if (!current.region.empty()) out->push_back(current);
}

// Unlike find_by_selector, this joins adjacent matching runs whatever their scopes, and the region
// carries the scope of its first run. The verdicts depend on both selector sets, so a table passed
// in as kept has to be used with the same include and exclude each time.
void TokenStorage::regions_matching(SelectorSet const& include, SelectorSet const* exclude,
                                    std::vector<scoped_region>* out, scope_answers<uint8_t, 255>* kept) {
    lex_up_to(size());
    ScopeName const* const base = base_scope();
    scope_answers<uint8_t, 255> own;
    scope_answers<uint8_t, 255>& verdicts = kept ? *kept : own;
    auto ask = [&include, exclude](ScopeName const* scope) -> uint8_t {
        return include.matches(scope) && !(exclude && exclude->matches(scope));
    };
    scoped_region current;
    bool open = false;
    int64_t start = 0;
    for (TokenBlock const* b = tree.first; b; b = b->next) {
        for (uint32_t i = 0; i < b->run_count; ++i) {
            TokenRun const* run = b->runs[i];
            int64_t const end = start + run->length;
            // A phantom run neither opens nor closes a region, so matching text on both sides of
            // it stays in one piece.
            if (!run->is_phantom()) {
                ScopeName const* scope = run->scope ? run->scope : base;
                if (verdicts.get(scope, ask)) {
                    if (open)
                        current.region.b = end;
                    else
                        current = {{start, end}, scope};
                    open = true;
                } else if (open) {
                    out->push_back(current);
                    open = false;
                }
            }
            start = end;
        }
    }
    // A region that reaches the end of the text has no failing run after it to close it.
    if (open) out->push_back(current);
}
