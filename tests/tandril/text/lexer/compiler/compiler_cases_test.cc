// The compiler's failures with their places, the edge cases of resolving
// and linking, and its log lines, on small syntax files.

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "tandril/text/lexer/compiler/with_prototype.h"
#include "tests/tandril/text/lexer/compiler/compile_fixture.h"

namespace {

using compiler_test::compile_files;
using compiler_test::main_path;

// Runs small syntax files through the compiler's two steps, resolving into a ResolvedSyntax and
// linking that into a list of LinkedContext, and checks the errors, bounds and order each step
// promises. compile_files holds the sources and the string table whose ids both steps share;
// compile() stops after resolving, while outcome() gives the resolved form and the link result as
// one text. Some tests build a ResolvedSyntax by hand to reach states directly. Linked contexts
// live in an arena the test owns, and their patterns are filled in only when link_patterns is
// called.
struct failure_case {
    char const* contexts;  // the body of "contexts:", indented by two
    char const* message;
    int row;  // of the whole file, "%YAML" being row 0; -1 when unknown
    int column;
};

// The file's rows: 0 "%YAML", 1 "---", 2 name, 3 scope, 4 "variables:",
// 5 to 7 the variables, 8 "contexts:", 9 the first context line.
std::string file_with(char const* contexts) {
    // The variable "loop" refers to itself and "outer" reaches it in one step. Neither does harm
    // until a pattern uses it: other tests compile successfully with this same header.
    return std::string("name: M\nscope: source.m\nvariables:\n  word: w+\n  loop: x{{loop}}\n  outer: '{{loop}}'\n"
                       "contexts:\n") + contexts;
}

TEST(compiler_cases, every_failure_names_its_place) {
    // Places count from zero. In the second row the first context line is row 9 and the match row
    // 10, where "    - match: " takes 13 characters, so the value starts at column 13. For "embed:
    // [main, other]" the place is that of the second target, column 20. An empty push or set list
    // is reported at the match's value instead.
    failure_case const cases[] = {
        {"  main:\n    - match: '{{nope}}{{gone}}'\n", "missing variable gone", -1, -1},
        {"  main:\n    - match: a{{loop}}\n", "recursive variable reference", 10, 13},
        {"  main:\n    - match: a\n      escape: '{{outer}}'\n      embed: main\n", "recursive variable reference", 11, 14},
        {"  main:\n    - meta_prototype: nothere\n    - match: a\n", "unknown prototype nothere", -1, -1},
        {"  main:\n    - include: main\n", "stack overflow, it's likely there's an include loop", -1, -1},
        {"  main:\n    - match: a\n      pop: true\n      with_prototype:\n        - match: b\n",
         "with_prototype is only valid in conjunction with push or set", -1, -1},
        {"  main:\n    - match: a\n      embed: main\n      escape: e\n      with_prototype:\n        - match: b\n",
         "with_prototype is only valid in conjunction with push or set", -1, -1},
        {"  main:\n    - match: ab\n      push: []\n", "at least one target is required", 10, 13},
        {"  main:\n    - match: ab\n      set: []\n", "at least one target is required", 10, 13},
        {"  main:\n    - match: ab\n      embed: [main, other]\n      escape: e\n  other: []\n",
         "only one target is allowed for embed", 11, 20},
        {"  main:\n    - match: ab\n      branch: [other]\n      branch_point: b\n  other: []\n",
         "at least two targets are required for branch", 10, 13},
    };
    for (failure_case const& c : cases) {
        compile_files files;
        files.write(main_path, file_with(c.contexts));
        auto compiled = files.compile();
        // A row that compiles after all ends the whole test here, because there is no error to
        // look at.
        ASSERT_FALSE(compiled.ok()) << c.contexts;
        EXPECT_EQ(compiled.error().message, c.message) << c.contexts;
        EXPECT_EQ(compiled.error().location, (source_location{static_cast<int16_t>(c.row), static_cast<int16_t>(c.column)}))
            << c.contexts;
        // The file name is left empty even when the row and column are known.
        EXPECT_EQ(compiled.error().file, "") << c.contexts;
    }
}

TEST(compiler_cases, link_failures_name_the_syntax_path) {
    compile_files files;
    files.write(main_path, file_with("  main:\n    - match: a\n      push: elsewhere\n"));
    // Resolving accepts the unknown name and prints it as a target; only linking finds that no
    // context has it. The error carries the syntax path because, unlike a compile error, it has no
    // row to point to.
    EXPECT_EQ(files.outcome(), "context main|meta=|content=|clear=0|v=1\n"
                               " p 1|/a/|scope=|caps=|targets=elsewhere|embed_scope=|escape=//|ecaps=|bp=:0|pop=0\n"
                               "link error Packages/M/m.corvane-syntax: no such target elsewhere\n");

    // Files cannot name a branch point that the compile did not number, so
    // the resolved form is made by hand.
    ResolvedSyntax syntax;
    // A compile makes this entry as well: the header-only test below counts one branch point in a
    // file that has none. Real branch points are numbered from 1.
    syntax.branch_points.insert({no_text, 0u});
    ResolvedPattern fail;
    fail.action = action_fail;
    fail.branch_point = files.table.intern16("unnumbered");
    // The insert hands back the stored entry, so the pattern is added to the context inside the
    // map and not to the temporary.
    syntax.contexts.insert({main_context_id, ResolvedContext{}}).second.patterns.push_back(fail);
    memory_arena arena(4096);
    auto linked = link_resolved_syntax(&syntax, files.table, &arena, "Packages/X/x.corvane-syntax");
    ASSERT_FALSE(linked.ok());
    EXPECT_EQ(linked.error().message, "Packages/X/x.corvane-syntax: no such branch_point unnumbered");
    // A failed link leaves nothing in the arena, so there is nothing for the caller to release.
    EXPECT_EQ(arena.allocated_bytes(), 0u);
}

TEST(compiler_cases, variables_expand_in_regexes_only) {
    compile_files files;
    // "first_line_match" stands before "variables" in the file and is still expanded, so the order
    // of the keys does not matter. "pair" is made from "word", which tests expansion inside a
    // variable.
    files.write(main_path, "name: M\nscope: source.m\nfirst_line_match: '^{{word}}'\nvariables:\n  word: w+\n"
                           "  pair: '{{word}}-{{word}}'\ncontexts:\n  main:\n"
                           "    - match: a{{pair}}\n      scope: s.{{word}}\n      push: other\n"
                           "    - match: b\n      embed: other\n      escape: '{{word}}$'\n"
                           "      embed_scope: e.{{word}}\n  other: []\n");
    auto compiled = files.compile();
    ASSERT_TRUE(compiled.ok()) << compiled.error().message;
    EXPECT_EQ(files.table.string16(compiled.value().first_line_match).str(), "^w+");
    // a{{pair}} becomes a{{word}}-{{word}} and then aw+-w+, and the escape '{{word}}$' becomes
    // w+$. The scope and embed_scope keep their braces as written.
    EXPECT_EQ(compiler_test::resolved_text(files.table, compiled.value()),
              "context main|meta=|content=|clear=0|v=1\n"
              " p 1|/aw+-w+/|scope=s.{{word}}|caps=|targets=other|embed_scope=|escape=//|ecaps=|bp=:0|pop=0\n"
              " p 4|/b/|scope=|caps=|targets=other|embed_scope=e.{{word}}|escape=/w+$/|ecaps=|bp=:0|pop=0\n"
              "context other|meta=|content=|clear=0|v=1\n");
}

TEST(compiler_cases, header_only_mode_reads_the_header_and_resolves_nothing) {
    compile_files files;
    // The contexts hold an unknown prototype and an include of a context that does not exist. The
    // header-only compile can succeed only if it never resolves them.
    files.write(main_path, "name: M\nscope: source.m\nfile_extensions: [m, mm]\nhidden: true\n"
                           "first_line_match: x{{v}}\nvariables:\n  v: y\ncontexts:\n"
                           "  main:\n    - meta_prototype: nothere\n    - include: gone\n");
    auto header = files.compile(main_path, compile_header_only);
    ASSERT_TRUE(header.ok()) << header.error().message;
    ResolvedSyntax const& s = header.value();
    EXPECT_EQ(files.table.string16(s.name).str(), "M");
    EXPECT_EQ(files.table.string16(s.scope).str(), "source.m");
    EXPECT_EQ(files.table.string16(s.first_line_match).str(), "xy");
    EXPECT_EQ(compiler_test::joined(files.table, s.file_extensions), "m,mm");
    EXPECT_TRUE(s.hidden);
    EXPECT_EQ(s.contexts.size(), 0u);
    // The single entry is the one for patterns without a branch point, present though no context
    // was resolved.
    EXPECT_EQ(s.branch_points.size(), 1u);
    // An empty string means the checker found nothing wrong, so a syntax without contexts counts
    // as well formed in this mode.
    EXPECT_EQ(check_resolved_syntax(s, files.table), "");
    EXPECT_FALSE(files.compile().ok()) << "the full compile meets the unknown prototype";

    // Header-only mode still expands variables in the header, so a missing one fails there as it
    // would in a full compile.
    files.write(main_path, "name: M\nscope: source.m\nfirst_line_match: x{{v}}\ncontexts:\n  main: []\n");
    auto missing = files.compile(main_path, compile_header_only);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().message, "missing variable v");
}

// A context is flattened once and copied into its next includers, yet the
// nesting and visiting bounds stop the compile where walking it again would.
TEST(compiler_cases, an_included_context_met_again_stops_at_the_same_bounds) {
    // "main" includes d0 (nine more levels below it), then a chain of
    // `chain` contexts whose last includes d0 again: the deepest include
    // sits at chain + 10, and 256 levels are allowed.
    auto nesting = [](int chain) {
        // "main" includes d0 directly before the chain, so d0 can be flattened at a shallow depth
        // first and met again at the deep end.
        std::string text = "  main:\n    - include: d0\n    - include: z0\n";
        // d0 to d9 form a line of includes ending in a single match, which makes d9 nine levels
        // below d0.
        for (int i = 0; i < 10; ++i)
            text += "  d" + std::to_string(i) + ":\n    - " +
                    (i < 9 ? "include: d" + std::to_string(i + 1) : std::string("match: a")) + "\n";
        for (int i = 0; i < chain; ++i)
            text += "  z" + std::to_string(i) + ":\n    - include: " +
                    (i + 1 < chain ? "z" + std::to_string(i + 1) : std::string("d0")) + "\n";
        return text;
    };
    // "main" has `matches` patterns, then includes c0 twice; each c<i>
    // includes c<i+1> twice down to an empty c18. The compile visits
    // 2^21 - 42 + matches entries, and 2^21 are allowed; "main" is walked
    // last, so the bound is crossed inside its second copy of c0.
    auto visiting = [](int matches) {
        // Walking c0 costs 2^19 - 2 entries, since each level has two entries and two copies of
        // the next. "main" therefore costs 2^20 - 2 plus its matches, and c0 to c17, each walked
        // as a context of its own, add 2^20 - 40. Together that is 2^21 - 42 plus the matches.
        std::string text = "  main:\n";
        for (int i = 0; i < matches; ++i) text += "    - match: m" + std::to_string(i) + "\n";
        text += "    - include: c0\n    - include: c0\n";
        for (int i = 0; i < 18; ++i)
            text += "  c" + std::to_string(i) + ":\n    - include: c" + std::to_string(i + 1) +
                    "\n    - include: c" + std::to_string(i + 1) + "\n";
        return text + "  c18: []\n";
    };
    // The sources are built at run time, so each row owns its text as a string.
    struct bound_case {
        std::string contexts;
        char const* message;  // empty when the compile succeeds
    };
    // The rows come in pairs, the last size that is allowed and the first that is refused. A chain
    // of 245 puts the deepest include at 255 and one of 246 at 256; 42 matches bring the visits to
    // exactly 2^21 and 43 go one over.
    bound_case const cases[] = {
        {nesting(245), ""},
        {nesting(246), "stack overflow, it's likely there's an include loop"},
        {visiting(42), ""},
        {visiting(43), "too many patterns after expanding includes, it's likely there's an include loop"},
    };
    for (bound_case const& c : cases) {
        compile_files files;
        files.write(main_path, file_with(c.contexts.c_str()));
        auto compiled = files.compile();
        // The generated sources run to hundreds of lines, so a failure shows only the first 200
        // characters.
        EXPECT_EQ(compiled.ok() ? std::string() : compiled.error().message, c.message) << c.contexts.substr(0, 200);
    }
}

// A with_prototype copy depends on the compile's size when it is made, so
// an includer met after another file grew the compile past the context
// limit fails there, as it did before any flattening was reused.
TEST(compiler_cases, a_with_prototype_met_again_meets_the_context_limit) {
    compile_files files;
    std::string many = "name: O\nscope: source.o\ncontexts:\n  main: []\n";
    // Together with its "main", this file has one context more than max_compile_contexts, so
    // pulling it in is enough to cross the limit.
    for (unsigned i = 0; i < max_compile_contexts; ++i) many += "  c" + std::to_string(i) + ": []\n";
    files.write("Packages/O/o.corvane-syntax", many);
    // The order of entries in "main" is what is tested. The first include of "w" comes while the
    // compile is small, the push then brings in the large file, and the second include has to
    // fail. Simply copying the first result would let the compile succeed.
    files.write(main_path, file_with("  main:\n    - include: w\n    - match: o\n"
                                     "      push: Packages/O/o.corvane-syntax\n    - include: w\n"
                                     "  w:\n    - match: x\n      push: t\n      with_prototype:\n"
                                     "        - match: p\n  t: []\n"));
    auto compiled = files.compile();
    ASSERT_FALSE(compiled.ok());
    EXPECT_EQ(compiled.error().message,
              "Apparent recursion within a with_prototype action: 25000 context sanity limit hit");
}

// Resolved and linked outcomes of small files.
struct outcome_case {
    char const* what;
    char const* contexts;
    // Resolved contexts are listed by name, so "loud" precedes "main"; the last line gives the
    // linked order, where "main" leads. The number after "p" is 0 for a plain match, 1 with push,
    // 2 with pop, 4 with embed, 5 with branch and 6 with fail.
    char const* expected;
};

TEST(compiler_cases, resolving_and_linking) {
    // In the prototype row "main" ends up with p, a, q, p, l: its own prototype first, then its
    // match, then "quiet" without a prototype, then "loud" with its prototype because that include
    // asks for it.
    outcome_case const cases[] = {
        {"one empty main", "  main: []\n", "context main|meta=|content=|clear=0|v=1\nlinked main\n"},
        {"a prototype, left out where meta_include_prototype is false and by includes without apply_prototype",
         "  main:\n    - meta_prototype: proto\n    - match: a\n    - include: quiet\n"
         "    - include: loud\n      apply_prototype: true\n"
         "  quiet:\n    - meta_include_prototype: false\n    - meta_prototype: proto\n    - match: q\n"
         "  loud:\n    - meta_prototype: proto\n    - match: l\n"
         "  proto:\n    - match: p\n",
         "context loud|meta=|content=|clear=0|v=1\n"
         " p 0|/p/|scope=|caps=|targets=|embed_scope=|escape=//|ecaps=|bp=:0|pop=0\n"
         " p 0|/l/|scope=|caps=|targets=|embed_scope=|escape=//|ecaps=|bp=:0|pop=0\n"
         "context main|meta=|content=|clear=0|v=1\n"
         " p 0|/p/|scope=|caps=|targets=|embed_scope=|escape=//|ecaps=|bp=:0|pop=0\n"
         " p 0|/a/|scope=|caps=|targets=|embed_scope=|escape=//|ecaps=|bp=:0|pop=0\n"
         " p 0|/q/|scope=|caps=|targets=|embed_scope=|escape=//|ecaps=|bp=:0|pop=0\n"
         " p 0|/p/|scope=|caps=|targets=|embed_scope=|escape=//|ecaps=|bp=:0|pop=0\n"
         " p 0|/l/|scope=|caps=|targets=|embed_scope=|escape=//|ecaps=|bp=:0|pop=0\n"
         "context proto|meta=|content=|clear=0|v=1\n"
         " p 0|/p/|scope=|caps=|targets=|embed_scope=|escape=//|ecaps=|bp=:0|pop=0\n"
         "context quiet|meta=|content=|clear=0|v=1\n"
         " p 0|/q/|scope=|caps=|targets=|embed_scope=|escape=//|ecaps=|bp=:0|pop=0\n"
         "linked main loud proto quiet\n"},
        {"branch ids in the order met, shared by fail; other patterns 0; $top_level_main links to main",
         "  main:\n    - match: a\n      branch: [x, y]\n      branch_point: first\n"
         "    - match: b\n      branch: [y, $top_level_main]\n      branch_point: second\n"
         "  x:\n    - match: c\n      fail: first\n  y:\n    - match: d\n      push: $top_level_main\n",
         "context main|meta=|content=|clear=0|v=1\n"
         " p 5|/a/|scope=|caps=|targets=x,y|embed_scope=|escape=//|ecaps=|bp=first:1|pop=0\n"
         " p 5|/b/|scope=|caps=|targets=y,$top_level_main|embed_scope=|escape=//|ecaps=|bp=second:2|pop=0\n"
         "context x|meta=|content=|clear=0|v=1\n"
         " p 6|/c/|scope=|caps=|targets=|embed_scope=|escape=//|ecaps=|bp=first:1|pop=0\n"
         "context y|meta=|content=|clear=0|v=1\n"
         " p 1|/d/|scope=|caps=|targets=$top_level_main|embed_scope=|escape=//|ecaps=|bp=:0|pop=0\n"
         "linked main x y\n"},
        {"an inline context becomes an anonymous one that its push enters",
         "  main:\n    - match: a\n      push:\n        - match: b\n          pop: true\n",
         "context #anon_main_0|meta=|content=|clear=0|v=1\n"
         " p 2|/b/|scope=|caps=|targets=|embed_scope=|escape=//|ecaps=|bp=:0|pop=1\n"
         "context main|meta=|content=|clear=0|v=1\n"
         " p 1|/a/|scope=|caps=|targets=#anon_main_0|embed_scope=|escape=//|ecaps=|bp=:0|pop=0\n"
         "linked main #anon_main_0\n"},
    };
    for (outcome_case const& c : cases) {
        compile_files files;
        files.write(main_path, file_with(c.contexts));
        // EXPECT lets the remaining rows run after a mismatch, and the row's description tells
        // which one it was.
        EXPECT_EQ(files.outcome(), c.expected) << c.what;
    }
}

TEST(compiler_cases, linking_drops_derived_contexts_nothing_kept_refers_to) {
    compile_files files;
    string_table& table = files.table;
    ResolvedSyntax syntax;
    syntax.branch_points.insert({no_text, 0u});
    // Each target gets a push pattern of its own, so a context refers to exactly the names listed
    // for it.
    auto add = [&](char const* name, std::vector<char const*> targets) {
        ResolvedContext context;
        for (char const* target : targets) {
            ResolvedPattern push;
            push.action = action_push;
            // The room for the ids comes from the syntax's own lists, and the pattern keeps only a
            // view of it, so these ids last no longer than the lists do.
            std::span<uint16_t> const ids = resolved_id_room(&syntax.id_lists, 1);
            ids[0] = table.intern16(target);
            push.targets = ids;
            context.patterns.push_back(push);
        }
        syntax.contexts.insert({table.intern16(name), context});
    };
    // Names that sort before "main" still follow it.
    add("#anon_unused", {"#anon_only_from_unused"});
    // Referred to only by a context that is itself dropped, so it has to go too; a single pass
    // over all references would keep it.
    add("#anon_only_from_unused", {});
    // These two refer only to each other and are kept. The rule asks whether something kept refers
    // to a context, not whether "main" can reach it.
    add("#anon_cycle_a", {"#anon_cycle_b"});
    add("#anon_cycle_b", {"#anon_cycle_a"});
    add("0123456789abcdef0123456789abcdef::copy", {});
    add("Packages/O/o.corvane-syntax#main", {});
    // Kept although nothing refers to it, unlike the context named by a package path just above.
    add("scope:source.o#main", {});
    add("Named", {});
    add("main", {"$top_level_main"});
    memory_arena arena(4096);
    auto linked = link_resolved_syntax(&syntax, table, &arena, main_path);
    ASSERT_TRUE(linked.ok()) << linked.error().message;
    std::string names;
    for (LinkedContext const* c : linked.value()) names += std::string(c->name) + " ";
    // After "main" the order is by byte: "#" (0x23), "N" (0x4e), "s" (0x73). Both "#anon" names
    // that nothing kept refers to, the "::copy" name and the package path name are gone.
    EXPECT_EQ(names, "main #anon_cycle_a #anon_cycle_b Named scope:source.o#main ");
    // The linked list alone does not give usable patterns; this call fills in the context's
    // patterns and turns target names into pointers.
    link_patterns(linked.value()[0]);
    ASSERT_EQ(linked.value()[0]->patterns.size(), 1u);
    // $top_level_main has to resolve to the very record of "main", not to a copy of it.
    EXPECT_EQ(linked.value()[0]->patterns[0].targets, std::vector<LinkedContext*>{linked.value()[0]});
    free_linked_contexts(linked.value(), arena);
}

// The records follow "main" in the byte order of their names, bytes unsigned
// and a prefix first, whether a name is the compile's or the file's: names
// sharing long prefixes and bytes past 0x7f, against a plain string sort.
TEST(compiler_cases, linked_contexts_follow_main_in_byte_order_of_their_names) {
    compile_files files;
    string_table& table = files.table;
    ResolvedSyntax syntax;
    syntax.branch_points.insert({no_text, 0u});
    // The pairs are chosen for the places where comparisons go wrong: bytes on either side of
    // 0x7f, a name that is a prefix of another, and "_10" against "_2", where bytes and numbers
    // order differently.
    std::vector<std::string> names = {"a", "ab", "a.b", "a\x80", "a\x7f", "A", "", "#anon_a", "#anon_a\xc3",
                                      "scope:x#a", "scope:x#a.b", "scope:x##anon_1", "scope:x##anon_10", "scope:x##anon_2"};
    // More names over a few bytes, most of them extending others.
    char const alphabet[] = {'a', 'b', '.', '#', '\xc3', '\x01'};
    // The fixed seed gives the same names on each run, so a failure can be repeated.
    uint32_t seed = 12345;
    for (int i = 0; i < 300; ++i) {
        // The pool grows as names are added, so later names can extend ones that were themselves
        // extended. In the first round 12345 % 14 is 11, which picks "scope:x##anon_1", and 12345
        // % 4 is 1, which appends two bytes.
        std::string name = names[seed % names.size()];
        for (int n = 1 + static_cast<int>(seed % 4); n > 0; --n) {
            seed = seed * 1103515245 + 12345;
            // The upper bits are used because the low bits of such a generator repeat after a few
            // steps.
            name += alphabet[(seed >> 16) % sizeof alphabet];
        }
        names.push_back(name);
    }
    // std::string compares its characters as unsigned bytes, which is the order the linker has to
    // match: "a\x7f" comes before "a\x80" even where char is signed.
    std::sort(names.begin(), names.end());
    // Duplicates are removed because equal names share one id and would be a single context,
    // leaving the expected list longer than the linked one. Sorting first puts equal names side by
    // side, as std::unique needs.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    // Derived contexts are kept through main's references to them.
    ResolvedContext main;
    for (std::string const& name : names) {
        uint16_t const id = table.intern16(substring(name));
        syntax.contexts.insert({id, ResolvedContext{}});
        ResolvedPattern push;
        push.action = action_push;
        std::span<uint16_t> const ids = resolved_id_room(&syntax.id_lists, 1);
        ids[0] = id;
        push.targets = ids;
        main.patterns.push_back(push);
    }
    // Inserted after the loop, once it has all its references. None of the generated names can be
    // "main", since neither the starting names nor the alphabet can spell it.
    syntax.contexts.insert({main_context_id, main});
    memory_arena arena(4096);
    auto linked = link_resolved_syntax(&syntax, table, &arena, main_path);
    ASSERT_TRUE(linked.ok()) << linked.error().message;
    std::vector<std::string> order;
    for (LinkedContext const* c : linked.value()) order.push_back(c->name);
    // "main" goes in front whatever its place in the sort would be.
    names.insert(names.begin(), "main");
    EXPECT_EQ(order, names);
    free_linked_contexts(linked.value(), arena);
}

// Contexts are linked when first built, long after the resolved syntax is
// gone: the linker must keep the patterns' id lists, not only the contexts.
TEST(compiler_cases, linked_patterns_read_their_lists_after_the_resolved_syntax_is_gone) {
    compile_files files;
    files.write(main_path, file_with("  main:\n    - match: (a)(b)\n      captures:\n        1: one.m\n        2: two.m\n"
                                     "      push: [other, main]\n  other:\n    - match: c\n      pop: true\n"));
    // The arena and the result are declared outside the block so that they outlive the resolved
    // syntax made inside it.
    memory_arena arena(4096);
    parse_result<std::vector<LinkedContext*>> linked = parse_error{};
    {
        parse_result<ResolvedSyntax> resolved = files.compile();
        ASSERT_TRUE(resolved.ok()) << resolved.error().message;
        // Both the moved-from result and this syntax are destroyed when the block ends, so no
        // owner of the resolved form is left afterwards.
        ResolvedSyntax moved = std::move(resolved.value());
        linked = link_resolved_syntax(&moved, files.table, &arena, main_path);
        ASSERT_TRUE(linked.ok()) << linked.error().message;
        EXPECT_EQ(moved.id_lists.allocated_bytes(), 0u) << "the lists went with the contexts";
    }
    LinkedContext* main = linked.value()[0];
    // This is the first time the patterns are built, and it happens after the block. Had the
    // linker kept views into the old id lists, this call would read memory that is already freed.
    link_patterns(main);
    ASSERT_EQ(main->patterns.size(), 1u);
    LinkedPattern const& push = main->patterns[0];
    // Groups 1 and 2 of the file appear at positions 0 and 1 here.
    ASSERT_EQ(push.captures.size(), 2u);
    EXPECT_STREQ(push.captures[0], "one.m");
    EXPECT_STREQ(push.captures[1], "two.m");
    ASSERT_EQ(push.targets.size(), 2u);
    // Targets keep the order written in the file, "other" before "main", although "main" comes
    // first among the linked contexts.
    EXPECT_STREQ(push.targets[0]->name, "other");
    EXPECT_EQ(push.targets[1], main);
    free_linked_contexts(linked.value(), arena);
}

}  // namespace
