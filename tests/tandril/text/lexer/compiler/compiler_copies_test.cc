// with_prototype copies, embeds inside them, contexts of other files and
// the log lines for what cannot be found, and the bounds that hostile
// definitions meet.

#include <gtest/gtest.h>

#include <string>

#include "tandril/text/lexer/compiler/with_prototype.h"
#include "tests/tandril/text/lexer/compiler/compile_fixture.h"

namespace {

using compiler_test::compile_files;
using compiler_test::main_path;

// The contexts text is appended as it stands, so each context name in it must be indented two
// spaces to fall under the contexts key. The header defines no variables, so a test that needs
// them writes its whole file text.
std::string file_with(std::string const& contexts) { return "name: M\nscope: source.m\ncontexts:\n" + contexts; }

// A copy is named by 32 lowercase hex digits, "::" and the original name, so a copy of "body" has
// 34 + 4 = 38 characters. The length is compared first because substr throws when its start lies
// past the end. The last test finds the first non-hex character at 32, the first colon, which
// proves the 32 before it are digits. A copy of a copy passes only when original carries the
// earlier prefix as well.
bool is_copy_of(std::string const& name, std::string const& original) {
    return name.size() == 34 + original.size() && name.substr(32, 2) == "::" && name.substr(34) == original &&
           name.find_first_not_of("0123456789abcdef") == 32;
}

// A list is the same list where its bytes are, positions included: here
// the one list of "shared", met from two contexts.
TEST(compiler_copies, identical_lists_share_a_copy_and_another_list_gets_its_own) {
    compile_files files;
    // Once includes are expanded, main holds a, a and c: the first a comes straight from shared,
    // the second from shared by way of again. Both push body under the list with x, while c pushes
    // it under a list with y, so one source context has to end up with two different copies.
    files.write(main_path, file_with("  main:\n    - include: shared\n    - include: again\n"
                                     "    - match: c\n      push: body\n      with_prototype:\n        - match: y\n"
                                     "  again:\n    - include: shared\n"
                                     "  shared:\n    - match: a\n      push: [other, body]\n      with_prototype:\n        - match: x\n"
                                     "  body:\n    - match: z\n      push: inner\n"
                                     "  inner: []\n  other: []\n"));
    auto compiled = files.compile();
    ASSERT_TRUE(compiled.ok()) << compiled.error().message;
    ResolvedSyntax const& s = compiled.value();
    auto const& main = s.contexts.at(s.contexts.find(main_context_id)).second.patterns;
    // An assertion that stops the test, because main[2] is indexed below.
    ASSERT_EQ(main.size(), 3u);
    std::string const first = files.table.string16(main[0].targets[1]).str();
    EXPECT_EQ(files.table.string16(main[0].targets[0]).str(), "other") << "only the last target is copied";
    EXPECT_TRUE(is_copy_of(first, "body")) << first;
    // Targets are 16-bit ids of names in files.table, so equal ids mean the very same context
    // name, hash included.
    EXPECT_EQ(main[1].targets[1], main[0].targets[1]) << "the same list shares the copy";
    std::string const second = files.table.string16(main[2].targets[0]).str();
    EXPECT_TRUE(is_copy_of(second, "body")) << second;
    EXPECT_NE(first.substr(0, 32), second.substr(0, 32));
    // Each copy reaches copies of its own, whose patterns start with the list's.
    std::string const hash = first.substr(0, 32);
    // The test's patterns never name inner's copy, so it is looked up by building its name from
    // the hash of body's copy. find16 gives no_text for a text the table does not hold, which must
    // be ruled out before the id is used to find a context.
    uint16_t const inner_copy = files.table.find16(hash + "::inner");
    ASSERT_NE(inner_copy, no_text);
    auto const& inner = s.contexts.at(s.contexts.find(inner_copy)).second.patterns;
    // inner is empty in the source, so its one pattern can only have come from the list, carried
    // over from body to the context that body pushes.
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(files.table.string16(inner[0].match).str(), "x");
    EXPECT_EQ(files.table.find16(hash + "::other"), no_text) << "the lower target is not copied";
    // An empty string is the checker's answer when it has nothing to report.
    EXPECT_EQ(check_resolved_syntax(s, files.table), "");
}

TEST(compiler_copies, nested_lists_apply_outermost_first) {
    // The outer list is written on the push of one, yet it must also hold in two, which is reached
    // from one. There it meets the list written on one's own push, and this test fixes which of
    // them matches first.
    compile_files files;
    files.write(main_path, file_with("  main:\n    - match: a\n      push: one\n      with_prototype:\n        - match: outer\n"
                                     "  one:\n    - match: b\n      push: two\n      with_prototype:\n        - match: inner\n"
                                     "  two:\n    - match: c\n"));
    auto compiled = files.compile();
    ASSERT_TRUE(compiled.ok()) << compiled.error().message;
    ResolvedSyntax const& s = compiled.value();
    // main -> H1::one -> H2::H1::two, whose patterns are outer, inner, c.
    auto const& main = s.contexts.at(s.contexts.find(main_context_id)).second.patterns;
    uint16_t const one = main[0].targets[0];
    auto const& one_patterns = s.contexts.at(s.contexts.find(one)).second.patterns;
    // The list's pattern takes index 0, so b, which one had at index 0, is now at index 1.
    ASSERT_EQ(one_patterns.size(), 2u);
    uint16_t const two = one_patterns[1].targets[0];
    auto const& two_patterns = s.contexts.at(s.contexts.find(two)).second.patterns;
    std::string order;
    // Joining the matches in sequence checks their number and their order with one comparison.
    // Order matters because both lists must come before c, the pattern that two had to begin with.
    for (ResolvedPattern const& p : two_patterns) order += files.table.string16(p.match).str() + " ";
    EXPECT_EQ(order, "outer inner c ");
}

TEST(compiler_copies, a_branch_point_in_a_copy_is_its_own) {
    compile_files files;
    // The push leads to a copy of try, while the include puts the plain b pattern into main
    // itself. One compile thus holds the branch point both under its own name and under the copy's
    // name, so the two can be compared.
    files.write(main_path, file_with("  main:\n    - match: a\n      push: try\n      with_prototype:\n        - match: w\n"
                                     "    - include: try\n"
                                     "  try:\n    - match: b\n      branch: [x, y]\n      branch_point: choice\n"
                                     "  x:\n    - match: f\n      fail: choice\n  y: []\n"));
    auto compiled = files.compile();
    ASSERT_TRUE(compiled.ok()) << compiled.error().message;
    ResolvedSyntax const& s = compiled.value();
    auto const& main = s.contexts.at(s.contexts.find(main_context_id)).second.patterns;
    std::string const copy = files.table.string16(main[0].targets[0]).str();
    std::string const hash = copy.substr(0, 32);
    // Gives 0 for a branch point that is not in the map, so the checks against 0 below test that
    // both entries exist. Without them, two missing entries or one missing entry could be mistaken
    // for an answer about ids.
    auto id_of = [&](std::string const& branch) {
        unsigned found = s.branch_points.find(files.table.find16(branch));
        return found == s.branch_points.end().position() ? 0u : s.branch_points.at(found).second;
    };
    EXPECT_NE(id_of("choice"), 0u);
    EXPECT_NE(id_of(hash + "::choice"), 0u);
    EXPECT_NE(id_of("choice"), id_of(hash + "::choice"));
    // The copy's fail names the copy's branch point.
    auto const& x_copy = s.contexts.at(s.contexts.find(files.table.find16(hash + "::x"))).second.patterns;
    // Index 0 is the list's w, so the fail pattern f sits at index 1.
    EXPECT_EQ(files.table.string16(x_copy[1].branch_point).str(), hash + "::choice");
}

TEST(compiler_copies, an_embed_inside_a_copy_becomes_a_push_that_the_escape_pops) {
    compile_files files;
    // The copied host holds w, the '<' embed and the '\[' embed twice, since guest_embed is
    // included twice. All three embeds use guest and the escape '>', but the first also has an
    // embed scope and captures, which have to survive the rewrite into a push.
    files.write(main_path, file_with("  main:\n    - match: a\n      push: host\n      with_prototype:\n        - match: w\n"
                                     "  host:\n    - match: '<'\n      embed: guest\n      escape: '>'\n"
                                     "      embed_scope: e.guest\n      escape_captures:\n        0: p.end\n"
                                     "    - include: guest_embed\n    - include: guest_embed\n"
                                     "  guest_embed:\n    - match: '\\['\n      embed: guest\n      escape: '>'\n"
                                     "  guest:\n    - match: g\n"));
    auto compiled = files.compile();
    ASSERT_TRUE(compiled.ok()) << compiled.error().message;
    ResolvedSyntax const& s = compiled.value();
    string_table const& t = files.table;
    auto const& main = s.contexts.at(s.contexts.find(main_context_id)).second.patterns;
    std::string const host = t.string16(main[0].targets[0]).str();
    auto const& host_patterns = s.contexts.at(s.contexts.find(main[0].targets[0])).second.patterns;
    ASSERT_EQ(host_patterns.size(), 4u);  // w, then the rewritten embeds
    ResolvedPattern const& push = host_patterns[1];
    EXPECT_EQ(push.action, action_push);
    // The first target is the context that handles the escape, and the second, on top of it, is
    // the copy of guest. When guest's copy is popped, the escape's context is therefore the one
    // left to match.
    ASSERT_EQ(push.targets.size(), 2u);
    // A push has no use for the embed's own fields, so they are emptied here. Their contents are
    // checked further down, in the escape's context.
    EXPECT_EQ(push.escape, no_text);
    EXPECT_EQ(push.embed_scope, no_text);
    EXPECT_TRUE(push.escape_captures.empty());
    EXPECT_EQ(host_patterns[2].targets, host_patterns[3].targets) << "the same embed shares escape and copy";
    EXPECT_NE(host_patterns[2].targets, push.targets) << "another escape, another copy";
    std::string const escape = t.string16(push.targets[0]).str();
    std::string const guest = t.string16(push.targets[1]).str();
    // Both got the outer list's copies too: H::escape-name and H::guest-copy.
    std::string const hash = host.substr(0, 32);
    // Both targets carry the hash of the list on main's push, the lower one too. That differs from
    // a push that has the list itself, where the lower target stays uncopied: here the push stands
    // inside a context that is already a copy.
    ASSERT_EQ(escape.substr(0, 34), hash + "::");
    ASSERT_EQ(guest.substr(0, 34), hash + "::");
    EXPECT_EQ(escape, guest + "::escape");
    auto const& guest_patterns = s.contexts.at(s.contexts.find(push.targets[1])).second.patterns;
    std::string matches;
    // Each entry is the match and its action number, where 2 is a pop and 0 is a plain match. The
    // escape appears as the lookahead (?=>), which pops guest without consuming the '>', so that
    // the text is still there for the context below. It stands first and so wins over w and g.
    for (ResolvedPattern const& p : guest_patterns) matches += t.string16(p.match).str() + "/" + std::to_string(p.action) + " ";
    // The escape's list was applied first, the outer one to its copy.
    EXPECT_EQ(matches, "(?=>)/2 w/0 g/0 ");
    ResolvedContext const& escape_context = s.contexts.at(s.contexts.find(push.targets[0])).second;
    // The embed scope has become the content scope of the lower context, which stays on the stack
    // while guest's copy is above it.
    EXPECT_EQ(t.string16(escape_context.meta_content_scope).str(), "e.guest");
    std::string escape_matches;
    for (ResolvedPattern const& p : escape_context.patterns)
        escape_matches += t.string16(p.match).str() + "/" + std::to_string(p.action) + "/" + std::to_string(p.pop) + "/" +
                          compiler_test::joined(t, p.captures) + " ";
    // Here '>' is matched without a lookahead: it consumes the escape, gives it the capture scope
    // p.end and pops one context. The outer list's w precedes it because this context was copied
    // too.
    EXPECT_EQ(escape_matches, "w/0/0/ >/2/1/p.end ");
}

TEST(compiler_copies, a_list_reaching_top_level_main_copies_main) {
    compile_files files;
    // The pushed context contains the same push with the same list, so copying could go on without
    // end unless a copy already made is used again.
    files.write(main_path, file_with("  main:\n    - match: a\n      push: $top_level_main\n      with_prototype:\n"
                                     "        - match: w\n"));
    auto compiled = files.compile();
    ASSERT_TRUE(compiled.ok()) << compiled.error().message;
    ResolvedSyntax const& s = compiled.value();
    auto const& main = s.contexts.at(s.contexts.find(main_context_id)).second.patterns;
    std::string const target = files.table.string16(main[0].targets[0]).str();
    EXPECT_TRUE(is_copy_of(target, "main")) << target;
    auto const& copy = s.contexts.at(s.contexts.find(main[0].targets[0])).second.patterns;
    // The copy holds w and then a, which is why its push is read from index 1 below.
    ASSERT_EQ(copy.size(), 2u);
    EXPECT_EQ(files.table.string16(copy[0].match).str(), "w");
    EXPECT_EQ(copy[1].targets[0], main[0].targets[0]) << "the copy pushes itself";
}

TEST(compiler_copies, other_files_load_once_under_their_reference) {
    compile_files files;
    // Maps the scope to the path, so that scope:source.o and the plain path lead to the same file.
    files.scopes.insert({"source.o", "Packages/O/o.corvane-syntax"});
    files.write("Packages/O/o.corvane-syntax",
                "name: O\nscope: source.o\nvariables:\n  v: own\ncontexts:\n"
                "  main:\n    - meta_content_scope: replaced\n    - match: o{{v}}\n      push: deeper\n"
                "  deeper:\n    - meta_prototype: proto\n    - include: $top_level_main\n"
                "  proto:\n    - match: op\n");
    files.write(main_path, "name: M\nscope: source.m\nvariables:\n  v: mine\ncontexts:\n"
                           "  main:\n    - match: m{{v}}\n      push: Packages/O/o.corvane-syntax\n"
                           "    - match: n\n      set: Packages/O/o.corvane-syntax#deeper\n"
                           "    - match: s\n      embed: scope:source.o\n      escape: e\n"
                           "    - include: scope:source.o#proto\n");
    // Both files define v, and each regex takes its own file's value: o{{v}} becomes oown and
    // m{{v}} becomes mmine. The include of $top_level_main in deeper brings in the patterns of M's
    // main, the file being compiled, not those of O's main. O's main shows source.o as its content
    // scope in place of the "replaced" it was written with. The number after p is the action: 1
    // push, 3 set, which also pops one, and 4 embed.
    std::string const outcome = files.outcome();
    EXPECT_EQ(outcome,
              "context Packages/O/o.corvane-syntax#deeper|meta=|content=|clear=0|v=1\n"
              " p 0|/op/|scope=|caps=|targets=|embed_scope=|escape=//|ecaps=|bp=:0|pop=0\n"
              " p 1|/mmine/|scope=|caps=|targets=Packages/O/o.corvane-syntax#main|embed_scope=|escape=//|ecaps=|bp=:0|pop=0\n"
              " p 3|/n/|scope=|caps=|targets=Packages/O/o.corvane-syntax#deeper|embed_scope=|escape=//|ecaps=|bp=:0|pop=1\n"
              " p 4|/s/|scope=|caps=|targets=scope:source.o|embed_scope=|escape=/e/|ecaps=|bp=:0|pop=0\n"
              " p 0|/op/|scope=|caps=|targets=|embed_scope=|escape=//|ecaps=|bp=:0|pop=0\n"
              "context Packages/O/o.corvane-syntax#main|meta=|content=source.o|clear=0|v=1\n"
              " p 1|/oown/|scope=|caps=|targets=Packages/O/o.corvane-syntax#deeper|embed_scope=|escape=//|ecaps=|bp=:0|pop=0\n"
              "context Packages/O/o.corvane-syntax#proto|meta=|content=|clear=0|v=1\n"
              " p 0|/op/|scope=|caps=|targets=|embed_scope=|escape=//|ecaps=|bp=:0|pop=0\n"
              "context main|meta=|content=|clear=0|v=1\n"
              " p 1|/mmine/|scope=|caps=|targets=Packages/O/o.corvane-syntax#main|embed_scope=|escape=//|ecaps=|bp=:0|pop=0\n"
              " p 3|/n/|scope=|caps=|targets=Packages/O/o.corvane-syntax#deeper|embed_scope=|escape=//|ecaps=|bp=:0|pop=1\n"
              " p 4|/s/|scope=|caps=|targets=scope:source.o|embed_scope=|escape=/e/|ecaps=|bp=:0|pop=0\n"
              " p 0|/op/|scope=|caps=|targets=|embed_scope=|escape=//|ecaps=|bp=:0|pop=0\n"
              "context scope:source.o#deeper|meta=|content=|clear=0|v=1\n"
              " p 0|/op/|scope=|caps=|targets=|embed_scope=|escape=//|ecaps=|bp=:0|pop=0\n"
              " p 1|/mmine/|scope=|caps=|targets=Packages/O/o.corvane-syntax#main|embed_scope=|escape=//|ecaps=|bp=:0|pop=0\n"
              " p 3|/n/|scope=|caps=|targets=Packages/O/o.corvane-syntax#deeper|embed_scope=|escape=//|ecaps=|bp=:0|pop=1\n"
              " p 4|/s/|scope=|caps=|targets=scope:source.o|embed_scope=|escape=/e/|ecaps=|bp=:0|pop=0\n"
              " p 0|/op/|scope=|caps=|targets=|embed_scope=|escape=//|ecaps=|bp=:0|pop=0\n"
              "context scope:source.o#main|meta=|content=source.o|clear=0|v=1\n"
              " p 1|/oown/|scope=|caps=|targets=scope:source.o#deeper|embed_scope=|escape=//|ecaps=|bp=:0|pop=0\n"
              "context scope:source.o#proto|meta=|content=|clear=0|v=1\n"
              " p 0|/op/|scope=|caps=|targets=|embed_scope=|escape=//|ecaps=|bp=:0|pop=0\n"
              "linked main Packages/O/o.corvane-syntax#deeper Packages/O/o.corvane-syntax#main "
              "scope:source.o#deeper scope:source.o#main scope:source.o#proto\n");
    // The file was read once for each form of reference, and is a dependency.
    bool depends = false;
    for (SyntaxDependency const& d : files.context.dependencies) depends |= d.path == "Packages/O/o.corvane-syntax";
    EXPECT_TRUE(depends);
}

TEST(compiler_copies, what_cannot_be_found_is_logged_and_compiling_goes_on) {
    compile_files files;
    // Three references fail in different ways: an include of an unknown context in the same file,
    // a push of a named context in a file that cannot be read, and a push of that file as a whole.
    files.write(main_path, file_with("  main:\n    - include: nowhere\n"
                                     "    - match: a\n      push: Packages/Gone/gone.corvane-syntax#inner\n"
                                     "    - match: b\n      push: Packages/Gone/gone.corvane-syntax\n"));
    std::string const outcome = files.outcome(main_path, true);
    uint16_t const source = files.table.find16(main_path);
    // The unknown include adds no pattern, so main keeps just a and b. The unreadable file is
    // logged once though two patterns refer to it, and it gets an empty main with the scope
    // text.plain, which satisfies the second push. Nothing takes the place of its inner context,
    // so compiling finishes and linking then reports the missing target.
    EXPECT_EQ(outcome,
              "log no such context nowhere at line 7 column 16 of atom(" + std::to_string(source) + ")\n"
              "log Error loading Packages/Gone/gone.corvane-syntax: Unable to stat Packages/Gone/gone.corvane-syntax"
              " in Packages/M/m.corvane-syntax\n"
              "context Packages/Gone/gone.corvane-syntax#main|meta=|content=text.plain|clear=0|v=1\n"
              "context main|meta=|content=|clear=0|v=1\n"
              " p 1|/a/|scope=|caps=|targets=Packages/Gone/gone.corvane-syntax#inner|embed_scope=|escape=//|ecaps=|bp=:0|pop=0\n"
              " p 1|/b/|scope=|caps=|targets=Packages/Gone/gone.corvane-syntax#main|embed_scope=|escape=//|ecaps=|bp=:0|pop=0\n"
              "link error Packages/M/m.corvane-syntax: no such target Packages/Gone/gone.corvane-syntax#inner\n");
}

TEST(compiler_copies, hostile_definitions_fail_within_bounds) {
    struct bound_case {
        std::string contexts;
        char const* message;
    };
    std::string many = "  main:\n    - match: a\n      push: c0\n      with_prototype:\n        - match: w\n";
    // These are 25001 empty contexts that do not refer to one another, and the list is put on c0
    // alone. The error is thus expected from the number of contexts, without a real recursion.
    for (int i = 0; i < 25001; ++i) many += "  c" + std::to_string(i) + ": []\n";
    // Each level includes the next twice: 2^40 entries below the nesting limit.
    std::string fan;
    // Level 0 is main and levels 1 to 39 are l1 to l39, each doubling what the next one gives, so
    // l39 expands to 2 patterns and l38 to 4. There is no loop, so the limit has to stop the
    // expansion while it runs, not after it.
    for (int i = 0; i < 40; ++i)
        fan += (i ? "  l" + std::to_string(i) : std::string("  main")) + ":\n    - include: l" + std::to_string(i + 1) +
               "\n    - include: l" + std::to_string(i + 1) + "\n";
    fan += "  l40:\n    - match: x\n";
    bound_case const cases[] = {
        {many, "Apparent recursion within a with_prototype action: 25000 context sanity limit hit"},
        {fan, "too many patterns after expanding includes, it's likely there's an include loop"},
    };
    for (bound_case const& c : cases) {
        // A new fixture for each case keeps the files and texts of one from counting in the next.
        compile_files files;
        files.write(main_path, file_with(c.contexts));
        auto compiled = files.compile();
        ASSERT_FALSE(compiled.ok());
        EXPECT_EQ(compiled.error().message, c.message);
    }

    // Under the reader's limit, but the expanded regexes are new texts.
    std::string patterns;
    // Each match gives two texts, such as a{{v}}7 and its expansion ax7. The 35000 written ones
    // fit below 65535, but with their expansions they come to 70000, more than the table's 16-bit
    // ids can number. Without the variable the two forms would be the same text and the file would
    // stay below the limit.
    for (int i = 0; i < 35000; ++i) patterns += "    - match: a{{v}}" + std::to_string(i) + "\n";
    compile_files files;
    files.write(main_path, "name: M\nscope: source.m\nvariables:\n  v: x\ncontexts:\n  main:\n" + patterns);
    auto compiled = files.compile();
    ASSERT_FALSE(compiled.ok());
    EXPECT_EQ(compiled.error().message, "too many distinct texts in one syntax compile (at most 65535)");
}

}  // namespace
