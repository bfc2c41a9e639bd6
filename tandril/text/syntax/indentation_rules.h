#pragma once
// IndentationRules: one buffer's answers to the indentation questions that
// the meta information settles per scope: which of its patterns a line
// matches and which of its switches are on. Answers are cached per scope id
// until the store changes or the buffer's syntax does (scope ids are
// numbered per syntax); compiled patterns stay for the buffer's life, so a
// reload that keeps a pattern's text does not compile it again.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/substring.h"
#include "core/u32substring.h"
#include "tandril/text/lexer/onig_regex.h"
#include "tandril/text/lexer/scope_name.h"

class MetaInfoStore;
class observer;

class IndentationRules {
public:
    // Without a store every test and every switch answers false.
    explicit IndentationRules(MetaInfoStore* store);
    ~IndentationRules();
    IndentationRules(IndentationRules const&) = delete;
    IndentationRules& operator=(IndentationRules const&) = delete;

    // "increaseIndentPattern" matches the line, or, unless `primary_only`,
    // "batchIncreaseIndentPattern" does.
    bool increases_indent(u32substring line, ScopeName const* scope, bool primary_only);
    // The same with "decreaseIndentPattern" and "batchDecreaseIndentPattern".
    bool decreases_indent(u32substring line, ScopeName const* scope, bool primary_only);
    bool bracket_indents_next_line(u32substring line, ScopeName const* scope);
    bool disables_indent_next_line(u32substring line, ScopeName const* scope);
    bool is_unindented_line(u32substring line, ScopeName const* scope);
    bool cancels_completion(u32substring line, ScopeName const* scope);

    // Only a property-list boolean true turns a switch on.
    bool preserves_indent(ScopeName const* scope);
    bool indents_parens(ScopeName const* scope);
    bool indents_square_brackets(ScopeName const* scope);

    // Forgets the answers per scope; the compiled patterns stay.
    void clear_caches();
    // Stops observing the store and answers as without one from now on,
    // for a buffer whose store is about to go.
    void detach_store();
    // Pattern texts compiled so far, faulty ones included.
    unsigned long compiled_pattern_count() const { return compiled.size(); }

private:
    enum pattern_key : uint8_t {
        increase,
        batch_increase,
        decrease,
        batch_decrease,
        bracket_indent_next_line,
        disable_indent_next_line,
        unindented_line,
        cancel_completion,
        pattern_key_count,
    };
    enum switch_key : uint8_t { preserve_indent, indent_parens, indent_square_brackets, switch_key_count };

    bool test_pattern(pattern_key key, u32substring line, ScopeName const* scope);
    bool test_switch(switch_key key, ScopeName const* scope);
    onig_regex const* pattern_for(pattern_key key, ScopeName const* scope);
    onig_regex const* compile(std::string const& text, char const* key_name);

    MetaInfoStore* store;
    // Held apart: the observer header's names would reach every includer.
    std::unique_ptr<observer> store_changes;
    // By pattern text as the meta information gives it; a faulty text maps
    // to a regex that never matches.
    std::unordered_map<std::string, onig_regex> compiled;
    // Per key, by scope id: the regex to use, or null when not looked up.
    std::vector<onig_regex const*> pattern_answers[pattern_key_count];
    // Per key, by scope id: -1 not looked up, 0 off, 1 on.
    std::vector<int8_t> switch_answers[switch_key_count];
};
