#pragma once
// Test grammars written as LinkedContext records, the form the syntax
// compiler hands to pattern compilation.

#include <vector>

#include "tandril/text/lexer/linked_context.h"

// LinkedContext records of a test grammar, freed with it.
struct linked_grammar {
    memory_arena arena;
    cstring_pool pool{&arena};
    std::vector<LinkedContext*> contexts;
    ~linked_grammar() { free_linked_contexts(contexts, arena); }

    LinkedContext* add(char const* name, char const* meta = "", char const* content = "", int clear = 0,
                       uint8_t version = 2) {
        LinkedContext* context = init_linked_context("Packages/Test/Test.corvane-syntax", {}, pool.intern(meta),
                                                     pool.intern(content), "source.test", clear);
        context->name = pool.intern(name);
        context->version = version;
        contexts.push_back(context);
        return context;
    }
    LinkedPattern& pattern(LinkedContext* context, PatternAction action, char const* match, char const* scope = "",
                           std::vector<LinkedContext*> targets = {}) {
        LinkedPattern p;
        p.action = action;
        p.match = pool.intern(match);
        p.scope = pool.intern(scope);
        p.targets = std::move(targets);
        context->patterns.push_back(p);
        return context->patterns.back();
    }
};

// "(" opens a cast or a parenthesised expression, which only later text
// tells apart: a cast's ")" must be followed by a name, so a ";" after it,
// or any ";" before it, fails the cast and the text is lexed again as an
// expression. Either may run over several lines.
inline void cast_or_call_grammar(linked_grammar& g) {
    LinkedContext* main = g.add("main");
    LinkedContext* cast = g.add("cast", "meta.cast");
    LinkedContext* after_cast = g.add("after_cast", "meta.cast.value");
    LinkedContext* group = g.add("group", "meta.group");
    LinkedPattern& open = g.pattern(main, action_branch, "\\(", "punctuation.open", {cast, group});
    open.branch_point = 1;
    g.pattern(main, action_none, "[a-z]+", "word");
    g.pattern(cast, action_set, "\\)", "punctuation.close", {after_cast});
    g.pattern(cast, action_none, "[a-z]+", "type");
    g.pattern(cast, action_fail, ";").branch_point = 1;
    g.pattern(after_cast, action_pop, "[a-z]+", "variable");
    g.pattern(after_cast, action_fail, ";").branch_point = 1;
    g.pattern(group, action_pop, "\\)", "punctuation.close");
    g.pattern(group, action_none, "[a-z]+", "word");
}

// Two contexts that embed each other with an empty match at a line's start,
// each escaping at the line's end: every line stacks more levels, each
// holding the escapes of all the levels below.
inline void embeds_on_every_level_grammar(linked_grammar& g) {
    LinkedContext* main = g.add("main");
    LinkedContext* other = g.add("other", "m.other");
    g.pattern(main, action_none, "a", "word");
    g.pattern(main, action_embed, "^", "", {other}).escape = g.pool.intern("$");
    g.pattern(other, action_embed, "^", "", {main}).escape = g.pool.intern("\\n");
}
