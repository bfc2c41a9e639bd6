// Kinds and badge letters of scopes, worked out by hand from the scope
// names, including scopes that rows of two kinds match, where the
// lowest-scoring row decides; and the kind table's first use from several
// threads.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/init_core.h"
#include "tandril/text/syntax/symbol_kind_for_scope.h"

namespace {

TEST(symbol_kind_for_scope, scopes_get_the_kind_of_their_row) {
    init_core();
    struct case_ {
        char const* scope;
        symbol_kind kind;
    };
    case_ const cases[] = {
        {"source.c keyword.control.c", symbol_kind::keyword},
        {"source.c storage.type.c", symbol_kind::keyword},
        {"source.c constant.language.null.c", symbol_kind::keyword},
        {"source.c entity.name.function.c", symbol_kind::function},
        {"source.c entity.name.class.c", symbol_kind::type},
        {"source.rust entity.name.impl.rust", symbol_kind::type},
        {"source.c entity.name.namespace.c", symbol_kind::namespace_},
        {"text.md entity.name.section.markdown", symbol_kind::navigation},
        {"text.html entity.name.tag.html", symbol_kind::markup},
        {"source.css entity.other.custom-property.css", symbol_kind::variable},
        {"source.c support.type.c", symbol_kind::type},
        {"source.py support.module.py", symbol_kind::namespace_},
        {"source.c meta.function-call.c variable.function.c", symbol_kind::function},
        {"source.c meta.function-call.c variable.other.c", symbol_kind::variable},
        {"source.c variable.parameter.c", symbol_kind::variable},
        {"source.c comment.line.c", symbol_kind::ambiguous},
        {"source.c variable.function.c", symbol_kind::ambiguous},
        {"", symbol_kind::ambiguous},
        // Rows of two kinds match: the one matching further out scores
        // lower and wins, though the inner name is the more specific.
        {"text.html meta.toc-list.id.html entity.name.type.html", symbol_kind::markup},
        {"source.x keyword.declaration.x entity.name.function.x", symbol_kind::keyword},
        {"source.c storage.type.c entity.name.class.c", symbol_kind::keyword},
    };
    for (case_ const& c : cases) EXPECT_EQ(symbol_kind_for_scope(c.scope), c.kind) << c.scope;
}

TEST(symbol_kind_for_scope, letters_come_from_the_scope_before_the_kind) {
    init_core();
    struct case_ {
        char const* scope;
        symbol_kind kind;
        char32_t letter;
    };
    case_ const cases[] = {
        {"source.c entity.name.function.c", symbol_kind::function, U'f'},
        {"source.c entity.name.struct.c", symbol_kind::type, U's'},
        // Nothing after "entity.name.": the kind's letter.
        {"source.c entity.name.", symbol_kind::type, U't'},
        {"text.html entity.other.attribute-name.class.html", symbol_kind::markup, U'a'},
        {"source.css entity.other.attribute-name.class.css", symbol_kind::markup, U'c'},
        {"text.html source.js entity.other.attribute-name.id", symbol_kind::markup, U'i'},
        {"source.css entity.other.attribute-name", symbol_kind::markup, U'a'},
        {"source.css entity.other.attribute-name-x", symbol_kind::markup, U'a'},
        {"source.css entity.other.attribute-name.", symbol_kind::markup, U'a'},
        {"text.html meta.toc-list.id.html", symbol_kind::markup, U'i'},
        {"text.html meta.toc-list.id.html entity.name.tag", symbol_kind::markup, U't'},
        {"source.c support.function.c", symbol_kind::function, U'f'},
        {"source.c variable.other.c", symbol_kind::variable, U'v'},
        {"source.c comment.c", symbol_kind::snippet, U's'},
        {"source.c comment.c", symbol_kind::ambiguous, 0},
        {"source.c comment.c", symbol_kind::color_bluish, 0},
    };
    for (case_ const& c : cases)
        EXPECT_EQ(symbol_letter_for_scope(c.scope, c.kind), c.letter) << c.scope << " " << int(c.kind);
}

// The kind table is built on first use, which here comes from several
// threads at once; every thread must see the whole table.
TEST(symbol_kind_for_scope_threads, first_use_from_many_threads_agrees) {
    init_core();
    char const* const scopes[] = {"source.c entity.name.function.c", "source.c support.type.c",
                                  "text.html meta.toc-list.id.html entity.name.type.html", "source.c comment.c"};
    symbol_kind const kinds[] = {symbol_kind::function, symbol_kind::type, symbol_kind::markup,
                                 symbol_kind::ambiguous};
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round) {
                int const i = (t + round) % 4;
                if (symbol_kind_for_scope(scopes[i]) != kinds[i]) ++wrong;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
