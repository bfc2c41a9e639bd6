#pragma once
// scope_answers: one answer per scope id, so that a scan over many runs asks
// its question once per distinct scope. Scope ids are dense per scope-name
// table; answers for scopes of another table need a clear() first.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "tandril/text/lexer/scope_name.h"

template <class Answer, Answer unknown>
class scope_answers {
public:
    // The scope's answer, from ask(scope) the first time.
    template <class Ask>
    Answer get(ScopeName const* scope, Ask ask) {
        if (scope->id >= answers.size()) answers.resize(std::max<size_t>(2 * answers.size(), scope->id + 1), unknown);
        Answer& answer = answers[scope->id];
        if (answer == unknown) answer = ask(scope);
        return answer;
    }
    void clear() { answers.clear(); }

private:
    std::vector<Answer> answers = std::vector<Answer>(64, unknown);
};
