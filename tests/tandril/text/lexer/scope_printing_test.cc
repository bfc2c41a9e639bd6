// Debugging forms of atoms, atom arrays and scope names, and the pooled
// strings and records the syntax compiler hands over.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tandril/text/lexer/linked_context.h"
#include "tandril/text/lexer/scope_printing.h"
#include "tests/core/core_environment.h"

namespace {

// Runs for its side effect before the tests start: googletest takes ownership of the environment,
// so nothing here deletes it.
testing::Environment* const core_ready = testing::AddGlobalTestEnvironment(new core_environment);

TEST(scope_printing, Atoms) {
    struct atoms_case {
        std::vector<atom16> atoms;
        char const* printed;
    };
    // A dot is printed between two neighbouring atoms only; a separator prints its own mark
    // instead, so {3, 4, separator, 5} has one dot and one bullet. A child separator at the very
    // start still prints.
    atoms_case const cases[] = {
        {{}, ""},
        {{3}, "atom(3)"},
        {{3, 4, scope_separator_atom, 5}, "atom(3).atom(4)\u2022atom(5)"},
        {{3, unknown_atom, child_separator_atom, 0}, "atom(3).? > atom(0)"},
        {{child_separator_atom, 7}, " > atom(7)"},
    };
    for (atoms_case const& c : cases) {
        std::ostringstream out;
        print_atoms(out, c.atoms.data(), c.atoms.data() + c.atoms.size());
        EXPECT_EQ(out.str(), c.printed);
    }
    std::ostringstream out;
    // A default atom32 equals 0xFFFFFFFF and prints as NULL. The two comparisons print as the
    // digits "11".
    out << atom32{12} << " " << atom32{} << " " << (atom32{1} < atom32{2}) << (atom32{} == atom32{0xFFFFFFFF});
    EXPECT_EQ(out.str(), "atom(12) atom(NULL) 11");
}

TEST(scope_printing, ScopeNames) {
    ScopeNameTable table;
    std::ostringstream out;
    ScopeName const* none = nullptr;
    // The name keeps its trailing blank, and a null pointer prints as "(null)" rather than being
    // followed.
    out << table.intern(substring("source.demo string ")) << "|" << none;
    EXPECT_EQ(out.str(), "source.demo string |(null)");
}

TEST(scope_printing, PooledTextsAndLinkedContexts) {
    memory_arena arena;
    cstring_pool pool(&arena);
    std::string const text = "meta.block";
    char const* first = pool.intern(substring(text));
    EXPECT_STREQ(first, "meta.block");
    // The second text lies in other storage than the first, so equal pointers show that the pool
    // compares characters. Callers may then compare pooled strings by address.
    EXPECT_EQ(pool.intern(substring("meta.block")), first);
    EXPECT_NE(pool.intern(substring("meta.blocks")), first);
    std::vector<LinkedContext*> contexts = {
        init_linked_context(pool.intern(substring("Packages/A/A.corvane-syntax")), {1, 2}, first, "", "source.a", 2),
        init_linked_context(pool.intern(substring("Packages/A/A.corvane-syntax")), {}, first, "x", "source.a", 0)};
    EXPECT_TRUE(contexts[0]->patterns.empty());
    EXPECT_EQ(contexts[0]->version, 1);
    EXPECT_EQ(contexts[0]->has_entry_scope, 0);
    EXPECT_EQ(contexts[0]->clear_scopes, 2);
    EXPECT_EQ(contexts[0]->location, (source_location{1, 2}));
    EXPECT_EQ(contexts[0]->meta_scope, first);
    EXPECT_EQ(contexts[0]->file, contexts[1]->file);
    EXPECT_STREQ(contexts[0]->meta_content_scope, "");
    // This call empties the vector as well, so each check on a context has to come before it.
    free_linked_contexts(contexts, arena);
    EXPECT_TRUE(contexts.empty());
}

}  // namespace
