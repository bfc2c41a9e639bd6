/*
 * Building a branching_syntax loads a handle and installs the lexer in its compiled syntax. Each
 * lex_line call then writes plain tokens, asks the caller's BranchState which alternative to take,
 * rescopes the line by it and reports a failure or closes the branch. Between lines the lexer
 * itself changes only its count.
 */
#pragma once
// A lexer with one branch point, for the tests of restarts after failed
// branches: a line holding '?' tries two alternatives there, and the first
// fails when a '!' follows on the line. With `always_fail` every alternative
// fails. It counts the lines it lexes.

#include <algorithm>
#include <memory>
#include <vector>

#include "core/ref_counted.h"
#include "tandril/text/lexer/branch_state.h"
#include "tandril/text/lexer/compiled_syntax.h"
#include "tandril/text/lexer/lexer_state.h"
#include "tandril/text/lexer/plain_tokenise.h"
#include "tandril/text/lexer/syntax_lexer.h"
#include "tandril/text/syntax/syntax_handle.h"

namespace branching_testing {

class branching_lexer : public syntax_lexer {
public:
    // The syntax keeps plain pointers to this object and to its `main`, so the lexer must stay at
    // one address for as long as the syntax is lexed with.
    explicit branching_lexer(CompiledSyntax* syntax, bool always_fail) : always_fail(always_fail) {
        first = syntax->scope_names.intern(substring("source.branch first"));
        second = syntax->scope_names.intern(substring("source.branch second"));
        main.syntax = syntax;
        main.scope = main.content_scope = syntax->scope_names.intern(substring("source.branch"));
        syntax->lexer = this;
        syntax->main_context = &main;
        syntax->max_branch_id = branch_id;
    }

    lexer_context lex_line(lexer_scratch*, lexer_context context, char32_t const* begin, char32_t const* end,
                           std::vector<LexedToken>* tokens, int64_t position, BranchState* branches,
                           capture_request*) override {
        ++lines_lexed;
        // Tokens already in the vector are left alone; this line's begin at `start`.
        unsigned long const start = tokens->size();
        plain_tokenise(u32substring(begin, end), context, tokens);
        (*tokens)[start].resume_barrier = 1;
        char32_t const* question = std::find(begin, end, U'?');
        if (question == end) return context;
        int64_t const pt = position + (question - begin);
        int alternative = branches->enter_branch(pt, branch_id, 1);
        for (unsigned long i = start; i < tokens->size(); ++i) (*tokens)[i].scope = alternative == 1 ? second : first;
        // The search starts at the '?', so a '!' before it does not count. For "a?b!" at position
        // 10, alternative 0 calls fail with point 11 and length 3; alternative 1 closes the branch
        // unless `always_fail` is set.
        if (always_fail || (alternative == 0 && std::find(question, end, U'!') != end))
            branches->fail(pt, end - question, branch_id);
        else
            branches->close_branch(position + (end - begin), branch_id);
        return context;
    }

    static constexpr int32_t branch_id = 7;
    bool always_fail;
    unsigned long lines_lexed = 0;
    ScopeName const* first;
    ScopeName const* second;
    LexerState main;
};

struct branching_syntax {
    explicit branching_syntax(bool always_fail) {
        // Held until the lexer is installed, so nobody else taking this lock finds the syntax
        // loaded but without it.
        handle->lock.lock();
        handle->load();
        lexer = std::make_unique<branching_lexer>(handle->compiled(), always_fail);
        handle->lock.unlock();
    }
    SP<SyntaxHandle> handle{new SyntaxHandle("Packages/Branch/Branch.corvane-syntax", "Branch")};
    std::unique_ptr<branching_lexer> lexer;
};

}  // namespace branching_testing
