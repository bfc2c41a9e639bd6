#include "tandril/text/lexer/base_syntax_chain.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/tandril/text/lexer/syntax_reader_fixture.h"

namespace {

using lexer_test::main_path;
using lexer_test::syntax_files;

constexpr char base_path[] = "Packages/T/base.corvane-syntax";

struct refusal_row {
    std::map<std::string, std::string> files;  // the main file is main_path
    parse_error expected;
};

TEST(base_syntaxes, refusals_name_their_place_and_file) {
    std::string const minimal = "scope: s\ncontexts: {main: []}\n";
    refusal_row const rows[] = {
        {{{main_path, "scope: s\nextends: t.corvane-syntax\ncontexts: {main: []}\n"}},
         {{}, "", "syntax extends t.corvane-syntax recursively"}},
        {{{main_path, "scope: s\nextends: [base.corvane-syntax, base.corvane-syntax]\n"}, {base_path, minimal}},
         {{}, "", "syntax extends base.corvane-syntax recursively"}},
        {{{main_path, "scope: s\nextends: Packages/T/base.yaml\n"}},
         {{3, 9}, main_path, "extends must be a path to a .corvane-syntax file"}},
        {{{main_path, "scope: s\nextends: [5]\n"}},
         {{}, main_path, "extends must be a path to a .corvane-syntax file"}},
        {{{main_path, "scope: s\nextends: Other/base.corvane-syntax\n"}},
         {{3, 9}, main_path, "extends must begin with \"Packages/\", or be a filename only"}},
        {{{main_path, "scope: s\nextends: none.corvane-syntax\n"}},
         {{3, 9}, main_path, "unable to read base syntax \"Packages/T/none.corvane-syntax\""}},
        // A path that leaves its folder is never looked up, even where the
        // loader has a file of that name.
        {{{main_path, "scope: s\nextends: Packages/T/../T/base.corvane-syntax\n"}, {"Packages/T/../T/base.corvane-syntax", minimal}},
         {{3, 9}, main_path, "unable to read base syntax \"Packages/T/../T/base.corvane-syntax\""}},
        {{{main_path, "scope: s\nextends: [a.corvane-syntax, b.corvane-syntax]\n"},
          {"Packages/T/a.corvane-syntax", "extends: c.corvane-syntax\n" + minimal},
          {"Packages/T/b.corvane-syntax", minimal}},
         {{}, main_path, "all base syntaxes must have the same extends value"}},
        {{{main_path, "scope: s\nextends: base.corvane-syntax\n"}, {base_path, "version: 2\n" + minimal}},
         {{2, 0}, base_path, "syntax inheritance does not allow for mixed versions"}},
        {{{main_path, "scope: s\nextends: base.corvane-syntax\n"}, {base_path, "version: 257\n" + minimal}},
         {{2, 0}, base_path, "syntax inheritance does not allow for mixed versions"}},
        {{{main_path, "scope: s\nextends: base.corvane-syntax\n"}, {base_path, "variables: [a]\n" + minimal}},
         {{2, 11}, base_path, "variables must be a map"}},
        {{{main_path, "scope: s\nvariables: {a: x, b: [y]}\ncontexts: {main: []}\n"}},
         {{3, 21}, main_path, "variable values must be strings"}},
        {{{main_path, "scope: s\ncontexts: [main]\n"}}, {{3, 10}, main_path, "contexts must be a map"}},
        {{{main_path, "scope: s\ncontexts: {main: [], 'a:b': []}\n"}},
         {{3, 28}, main_path, "context names may not include \":\""}},
        {{{main_path, "scope: s\ncontexts: {main: [], 'a#b$': []}\n"}},
         {{3, 29}, main_path, "context names may not include \"#\""}},
        {{{main_path, "scope: s\ncontexts: {main: [], 'a$': []}\n"}},
         {{3, 27}, main_path, "context names may not include \"$\""}},
        {{{main_path, "scope: s\nextends: base.corvane-syntax\ncontexts: {main: []}\n"},
          {base_path, "scope: b\ncontexts: {main: x}\n"}},
         {{3, 17}, "", "patterns must be a vector"}},
        {{{main_path, "scope: s\nextends: base.corvane-syntax\ncontexts: {main: x}\n"}, {base_path, minimal}},
         {{4, 17}, "", "patterns must be a vector"}},
        {{{main_path, "scope: s\nextends: base.corvane-syntax\n"}, {base_path, "scope: b\n"}},
         {{}, main_path, "missing required key contexts"}},
        {{{main_path, "scope: s\n"}}, {{}, main_path, "missing required key contexts"}},
        {{{main_path, "scope: s\ncontexts: {other: []}\n"}}, {{3, 10}, main_path, "missing main context"}},
        {{{main_path, "scope: s\ncontexts:\n  main:\n    - match: a\n      with_prototype: x\n"}},
         {{6, 22}, "", "patterns must be a vector"}},
    };
    for (refusal_row const& r : rows) {
        syntax_files files;
        for (auto const& [path, body] : r.files) files.write(path, body);
        parse_result<SyntaxDefinition> read = files.read();
        ASSERT_FALSE(read.ok()) << r.files.at(main_path);
        EXPECT_EQ(read.error(), r.expected) << r.files.at(main_path);
    }
}

// The match texts of a context's patterns, with their sources' leaf names.
std::string patterns_of(syntax_files const& files, SyntaxDefinition const& d, char const* name) {
    std::string text;
    for (PatternDefinition const& p : files.context_named(d, name).patterns) {
        if (!text.empty()) text += " ";
        text += files.text(p.kind == PatternDefinition::kind_include ? p.include.id : p.match.id);
        std::string source = files.text(p.source);
        text += "@" + source.substr(source.rfind('/') + 1, 1);
    }
    return text;
}

TEST(base_syntaxes, merge_modes) {
    // The merge drops the "meta_prepend" entry and keeps the "meta_append"
    // one, so only an appended context reads as appending.
    struct row {
        char const* derived;
        char const* expected;
        char const* meta_scope;
        int meta_mode;
    };
    row const rows[] = {
        {"[{meta_prepend: true}, {meta_scope: m1}, {match: p1}]", "p1@t b1@b b2@b", "m1", 0},
        {"[{meta_append: true}, {meta_scope: m1}, {match: p1}]", "b1@b b2@b p1@t", "m1", 2},
        {"[{meta_scope: m1}, {match: p1}]", "p1@t", "m1", 0},
        {"[{meta_append: true}, {meta_prepend: false}, {match: p1}]", "b1@b b2@b p1@t", "", 2},
        {"[{meta_prepend: true}, {meta_prepend: false}, {match: p1}]", "p1@t b1@b b2@b", "", 0},
    };
    for (row const& r : rows) {
        syntax_files files;
        files.write(base_path, "scope: b\ncontexts:\n  main: [{match: b1}, {match: b2, push: foo}]\n  foo: [{match: f}]\n");
        files.write(main_path, std::string("scope: s\nextends: base.corvane-syntax\ncontexts:\n  main: ") + r.derived + "\n");
        parse_result<SyntaxDefinition> read = files.read();
        ASSERT_TRUE(read.ok()) << to_string(read.error());
        EXPECT_EQ(patterns_of(files, read.value(), "main"), r.expected) << r.derived;
        ContextDefinition const& main = files.context_named(read.value(), "main");
        EXPECT_EQ(files.text(main.meta_scope.id), r.meta_scope) << r.derived;
        EXPECT_EQ(main.meta_mode, r.meta_mode) << r.derived;
        // The base's other context stays, defined in the base.
        EXPECT_EQ(patterns_of(files, read.value(), "foo"), "f@b");
        EXPECT_EQ(files.text(files.context_named(read.value(), "foo").file), base_path);
        EXPECT_EQ(check_syntax_definition(read.value(), files.table), "");
    }
}

TEST(base_syntaxes, chains_versions_variables_and_defining_files) {
    syntax_files files;
    files.write("Packages/Base/root.corvane-syntax",
                "version: 2\nscope: r\nvariables: {a: root, b: root}\ncontexts:\n  main: [{match: r}]\n  shared: [{match: r}]\n");
    files.write("Packages/T/left.corvane-syntax",
                "version: 2\nextends: Packages/Base/root.corvane-syntax\nvariables: {b: left}\n"
                "contexts:\n  left_only: [{match: l}]\n");
    files.write("Packages/T/right.corvane-syntax", "version: 2\nextends: Packages/Base/root.corvane-syntax\nscope: x\n");
    files.write(main_path,
                "version: 2.9\nscope: s\nextends: [left.corvane-syntax, right.corvane-syntax]\n"
                "variables: {c: own}\ncontexts:\n  shared: [{match: own}]\n");
    parse_result<SyntaxDefinition> read = files.read();
    ASSERT_TRUE(read.ok()) << to_string(read.error());
    SyntaxDefinition const& d = read.value();
    EXPECT_EQ(d.version, 2);
    std::map<std::string, std::string> variables;
    for (auto const& [name, text] : d.variables) variables[files.text(name)] = files.text(text.id);
    EXPECT_EQ(variables, (std::map<std::string, std::string>{{"a", "root"}, {"b", "left"}, {"c", "own"}}));
    EXPECT_EQ(files.text(files.context_named(d, "main").file), "Packages/Base/root.corvane-syntax");
    EXPECT_EQ(files.text(files.context_named(d, "left_only").file), "Packages/T/left.corvane-syntax");
    // Replaced by the derived file, yet still defined where it began.
    EXPECT_EQ(patterns_of(files, d, "shared"), "own@t");
    EXPECT_EQ(files.text(files.context_named(d, "shared").file), "Packages/Base/root.corvane-syntax");
    EXPECT_EQ(files.context_named(d, "shared").version, 2);
    // Every file read is a dependency, the common base once.
    std::vector<std::string> read_files;
    for (SyntaxDependency const& dependency : files.context.dependencies) read_files.push_back(dependency.path);
    EXPECT_EQ(read_files, (std::vector<std::string>{main_path, "Packages/T/right.corvane-syntax",
                                                    "Packages/T/left.corvane-syntax",
                                                    "Packages/Base/root.corvane-syntax"}));
}

TEST(base_syntaxes, a_derived_file_without_contexts_takes_its_bases) {
    syntax_files files;
    files.write(base_path, "scope: b\ncontexts:\n  main: [{match: b1}]\n");
    files.write(main_path, "scope: s\nname: Derived\nextends: base.corvane-syntax\n");
    parse_result<SyntaxDefinition> read = files.read();
    ASSERT_TRUE(read.ok()) << to_string(read.error());
    EXPECT_EQ(patterns_of(files, read.value(), "main"), "b1@b");
    EXPECT_EQ(files.text(read.value().scope.id), "s");  // the header is the derived file's own
    EXPECT_EQ(files.text(files.context_named(read.value(), "main").file), base_path);
}

TEST(base_syntaxes, inline_contexts_are_named_in_discovery_order) {
    syntax_files files;
    files.write(main_path,
                "scope: s\ncontexts:\n  main:\n"
                "    - match: a\n      push: [[{match: outer, push: [{match: inner}]}], [{match: second}]]\n"
                "    - match: b\n      set: [{match: third}]\n"
                "    - match: c\n      embed: e\n      escape: x\n      with_prototype: [{match: d, push: [{match: fourth}]}]\n");
    parse_result<SyntaxDefinition> read = files.read();
    ASSERT_TRUE(read.ok()) << to_string(read.error());
    SyntaxDefinition const& d = read.value();
    EXPECT_EQ(patterns_of(files, d, "#anon_main_0"), "outer@t");
    EXPECT_EQ(patterns_of(files, d, "#anon_main_1"), "inner@t");
    EXPECT_EQ(patterns_of(files, d, "#anon_main_2"), "second@t");
    EXPECT_EQ(patterns_of(files, d, "#anon_main_3"), "third@t");
    EXPECT_EQ(patterns_of(files, d, "#anon_main_4"), "fourth@t");
    auto const& main = files.context_named(d, "main").patterns;
    ASSERT_EQ(main[0].targets.size(), 2u);
    EXPECT_EQ(files.text(main[0].targets[0].id), "#anon_main_0");
    EXPECT_EQ(main[0].targets[0].location, (source_location{6, 13}));
    EXPECT_EQ(files.text(main[1].targets[0].id), "#anon_main_3");
    EXPECT_EQ(d.contexts.size(), 6u);
}

TEST(base_syntaxes, the_prototype_marker) {
    syntax_files files;
    files.write(main_path,
                "scope: s\ncontexts:\n"
                "  prototype: [{include: comments}, {match: p, push: [{match: q}]}]\n"
                "  comments: [{match: c, set: [deep]}]\n"
                "  deep: [{match: d, embed: embedded, escape: e}]\n"
                "  embedded: [{match: x}]\n"
                "  main: [{match: m}]\n"
                "  opt_out: [{meta_include_prototype: false}, {match: o}]\n"
                "  own: [{meta_prototype: mine}]\n");
    parse_result<SyntaxDefinition> read = files.read();
    ASSERT_TRUE(read.ok()) << to_string(read.error());
    SyntaxDefinition const& d = read.value();
    uint16_t const prototype = files.table.find16("prototype");
    for (char const* name : {"main", "embedded"}) {
        EXPECT_EQ(files.context_named(d, name).meta_prototype, prototype) << name;
    }
    for (char const* name : {"prototype", "comments", "deep", "#anon_prototype_0", "opt_out"}) {
        EXPECT_EQ(files.context_named(d, name).meta_prototype, no_text) << name;
    }
    EXPECT_EQ(files.text(files.context_named(d, "own").meta_prototype), "mine");
}

}  // namespace
