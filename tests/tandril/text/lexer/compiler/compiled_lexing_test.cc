// Syntax files through the whole road: compiled, linked, built into a
// compiled syntax and lexed, each on a small text whose tokens are listed
// with their scopes.

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "core/utf_conversions.h"
#include "tandril/text/lexer/compile_syntax_patterns.h"
#include "tandril/text/lexer/lex_line.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tests/tandril/text/lexer/compiler/compile_fixture.h"

namespace {

using compiler_test::compile_files;
using compiler_test::main_path;

// Lexes the text line by line as the token storage does, going back to the
// line of a branch point when a later line fails it. Each line's tokens are
// listed as "text"=scope.
std::string lexed(compile_files& files, std::string const& text, std::string const& path = main_path) {
    auto resolved = files.compile(path);
    if (!resolved.ok()) return "compile: " + resolved.error().message;
    memory_arena arena(4096);
    auto linked = link_resolved_syntax(&resolved.value(), files.table, &arena, path);
    if (!linked.ok()) return "link: " + linked.error().message;
    CompiledSyntax syntax(path);
    auto built = compile_syntax_patterns(&syntax, &linked.value(), &arena, path,
                                         files.table.string16(resolved.value().scope).str());
    if (!built.ok()) return "build: " + built.error().message;

    std::u32string const all = convert_utf8_to_utf32(text);
    lexer_scratch scratch;
    BranchState branches;
    std::vector<LexedToken> tokens;
    struct line_mark {
        size_t start;
        lexer_context context;
        size_t tokens;
    };
    std::vector<line_mark> lines;
    lexer_context context = syntax.main_context;
    for (size_t line = 0, restarts = 0; line < all.size();) {
        size_t const next = std::min(all.find(U'\n', line), all.size() - 1) + 1;
        lines.push_back({line, context, tokens.size()});
        branches.after_restart(static_cast<int64_t>(line));
        branches.clear_failure();
        lexer_context const after = lex_line(&scratch, context, all.data() + line, all.data() + next, &tokens,
                                             static_cast<int64_t>(line), &branches, nullptr);
        if (!branches.has_failure() || ++restarts > 100) {
            context = after;
            line = next;
            continue;
        }
        int64_t const restart = branches.restart_point();
        auto mark = std::upper_bound(lines.begin(), lines.end(), static_cast<size_t>(std::max<int64_t>(restart, 0)),
                                     [](size_t offset, line_mark const& m) { return offset < m.start; });
        --mark;
        tokens.resize(mark->tokens);
        line = mark->start;
        context = mark->context;
        lines.erase(mark, lines.end());
    }
    std::string out;
    for (LexedToken const& token : tokens) {
        std::string piece = convert_utf32_to_utf8(token.characters);
        bool const ends_line = piece.back() == '\n';
        if (ends_line) piece.back() = '/';
        std::string scope = token.scope ? token.scope->text().str() : std::string("(none)");
        while (!scope.empty() && scope.back() == ' ') scope.pop_back();
        out += "'" + piece + "'=" + scope + (ends_line ? "\n" : " ");
    }
    return out;
}

struct lexing_case {
    char const* what;
    std::vector<std::pair<char const*, char const*>> files;  // path, body after the YAML header
    char const* text;
    char const* tokens;
};

TEST(compiled_lexing, fixture_syntaxes_lex_to_their_token_listings) {
    lexing_case const cases[] = {
        {"variables",
         {{main_path, "name: M\nscope: source.m\nvariables:\n  ident: '[a-z]+'\n  call: '{{ident}}(?=\\()'\n"
                      "contexts:\n  main:\n    - match: '{{call}}'\n      scope: entity.call\n"
                      "    - match: '{{ident}}'\n      scope: variable\n"}},
         "f(x)\n",
         "'f'=source.m entity.call '('=source.m 'x'=source.m variable ')'=source.m '/'=source.m\n"},
        {"a prototype, and a context that leaves it out",
         {{main_path, "name: M\nscope: source.m\ncontexts:\n  prototype:\n    - match: '#.*'\n      scope: comment\n"
                      "  main:\n    - match: '\"'\n      push: string\n    - match: '[a-z]+'\n      scope: word\n"
                      "  string:\n    - meta_include_prototype: false\n    - meta_scope: string\n"
                      "    - match: '\"'\n      pop: true\n"}},
         "a #c\n\"x #y\" #z\n",
         "'a'=source.m word ' '=source.m '#c'=source.m comment '/'=source.m\n"
         "'\"'=source.m string 'x '=source.m string '#y'=source.m string '\"'=source.m string ' '=source.m '#z'=source.m comment '/'=source.m\n"},
        {"nested with_prototype lists",
         {{main_path, "name: M\nscope: source.m\ncontexts:\n  main:\n"
                      "    - match: '\\('\n      push: group\n      with_prototype:\n        - match: '!'\n          scope: bang\n"
                      "  group:\n    - meta_scope: group\n    - match: '\\)'\n      pop: true\n"
                      "    - match: '\\['\n      push: list\n      with_prototype:\n        - match: '\\?'\n          scope: ask\n"
                      "    - match: '\\?'\n      scope: plain.ask\n"
                      "  list:\n    - meta_scope: list\n    - match: '\\]'\n      pop: true\n    - match: '!'\n      scope: list.bang\n"}},
         "!?(!?[!?])\n",
         "'!?'=source.m '('=source.m group '!'=source.m group bang '?'=source.m group plain.ask '['=source.m group list '!'=source.m group list bang '?'=source.m group list ask ']'=source.m group list ')'=source.m group '/'=source.m\n"},
        {"an embed with escape captures, also inside a copy",
         {{main_path, "name: M\nscope: source.m\ncontexts:\n  main:\n"
                      "    - match: '<<'\n      embed: inner\n      embed_scope: embedded\n      escape: '(>)(>)'\n"
                      "      escape_captures:\n        1: end.one\n        2: end.two\n"
                      "    - match: '\\{'\n      push: block\n      with_prototype:\n        - match: '%'\n          scope: percent\n"
                      "  block:\n    - meta_scope: block\n    - match: '\\}'\n      pop: true\n"
                      "    - match: '<<'\n      embed: inner\n      embed_scope: embedded\n      escape: '(>)(>)'\n"
                      "      escape_captures:\n        1: end.one\n        2: end.two\n"
                      "  inner:\n    - match: '[a-z]'\n      scope: letter\n    - match: '\\('\n      push: paren\n"
                      "  paren:\n    - meta_scope: paren\n    - match: '\\)'\n      pop: true\n"}},
         "<<a(b>>c\n{<<%(d>>%}\n",
         "'<<'=source.m 'a'=source.m embedded letter '('=source.m embedded paren 'b'=source.m embedded paren '>'=source.m end.one '>'=source.m end.two 'c'=source.m '/'=source.m\n"
         "'{'=source.m block '<<'=source.m block '%'=source.m block embedded percent '('=source.m block embedded paren 'd'=source.m block embedded paren '>'=source.m block end.one '>'=source.m block end.two '%'=source.m block percent '}'=source.m block '/'=source.m\n"},
        {"a branch that a later line fails",
         {{main_path, "name: M\nscope: source.m\ncontexts:\n  main:\n"
                      "    - match: (?=\\()\n      branch_point: cast\n      branch: [cast, group]\n"
                      "  cast:\n    - meta_scope: cast\n    - match: '\\([a-z]+\\)'\n      set: cast_value\n"
                      "  cast_value:\n    - match: '[a-z]+'\n      scope: casted\n      pop: true\n"
                      "    - match: ';'\n      fail: cast\n"
                      "  group:\n    - meta_scope: group\n    - match: '\\('\n    - match: '\\)'\n      pop: true\n"
                      "    - match: '[a-z]+'\n      scope: word\n"}},
         "(t)\nx\n(u)\n;\n",
         "'('=source.m cast 't)'=source.m cast '/'=source.m\n"
         "'x'=source.m casted '/'=source.m\n"
         "'('=source.m group 'u'=source.m group word ')'=source.m group '/'=source.m\n"
         "';'=source.m '/'=source.m\n"},
        {"extends with prepend and append",
         {{"Packages/B/base.corvane-syntax", "name: B\nscope: source.b\ncontexts:\n  main:\n    - match: b\n      scope: from.base\n"
                                             "  other:\n    - match: o\n      scope: base.other\n"},
          {main_path, "name: M\nscope: source.m\nextends: Packages/B/base.corvane-syntax\ncontexts:\n"
                      "  main:\n    - meta_prepend: true\n    - match: b+\n      scope: derived.first\n"
                      "    - match: x\n      push: other\n"
                      "  other:\n    - meta_append: true\n    - match: o+\n      scope: derived.later\n    - match: ';'\n      pop: true\n"}},
         "bbxoo;b\n",
         "'bb'=source.m derived.first 'x'=source.m 'o'=source.m base.other 'o'=source.m base.other ';'=source.m 'b'=source.m derived.first '/'=source.m\n"},
        {"a pattern that would backtrack hard after an earlier match of a later pattern is not run there",
         {{main_path, "name: M\nscope: source.m\ncontexts:\n  main:\n"
                      "    - match: '(?<=\\{)(?:(?:a|a)+)+(?=\\s)'\n      scope: field\n"
                      "    - match: '//.*'\n      scope: comment\n"}},
         "//{aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa;\n",
         "'//{aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa;'=source.m comment '/'=source.m\n"},
        {"other files by path and by scope, and a missing one",
         {{"Packages/O/o.corvane-syntax", "name: O\nscope: source.o\ncontexts:\n  main:\n    - match: o\n      scope: o.main\n"
                                          "    - match: ';'\n      pop: true\n"
                                          "  word:\n    - match: w\n      scope: o.word\n"},
          {main_path, "name: M\nscope: source.m\ncontexts:\n  main:\n"
                      "    - include: Packages/O/o.corvane-syntax#word\n"
                      "    - match: '@'\n      push: scope:source.o\n"
                      "    - match: '!'\n      push: Packages/Gone/gone.corvane-syntax\n"}},
         "w@o;o!o\n",
         "'w'=source.m o.word '@'=source.m 'o'=source.m source.o o.main ';'=source.m 'o'=source.m '!'=source.m 'o'=source.m text.plain '/'=source.m text.plain\n"},
    };
    for (lexing_case const& c : cases) {
        compile_files files;
        files.scopes.insert({"source.o", "Packages/O/o.corvane-syntax"});
        for (auto const& [path, body] : c.files) files.write(path, body);
        EXPECT_EQ(lexed(files, c.text), c.tokens) << c.what;
    }
}

// A property-list grammar of scope source.t with these rules (XML <dict>
// elements) at its top level.
std::string tm_grammar(std::vector<std::string> const& rules) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                      "<key>name</key><string>T</string><key>scopeName</key><string>source.t</string>"
                      "<key>patterns</key><array>";
    for (std::string const& rule : rules) out += rule;
    return out + "</array></dict></plist>\n";
}

// <key>K</key><dict> with one {"name": scope} dictionary per group.
std::string tm_captures(char const* key, std::vector<std::pair<int, char const*>> const& groups) {
    std::string out = std::string("<key>") + key + "</key><dict>";
    for (auto const& [group, scope] : groups)
        out += "<key>" + std::to_string(group) + "</key><dict><key>name</key><string>" + scope + "</string></dict>";
    return out + "</dict>";
}

std::string tm_key(char const* key, std::string const& text) {
    std::string escaped;
    for (char c : text) escaped += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
    return std::string("<key>") + key + "</key><string>" + escaped + "</string>";
}

// A property-list grammar's rules, a text and its tokens.
struct tm_case {
    char const* what;
    std::vector<std::string> rules;
    char const* text;
    char const* tokens;
};

void expect_tm_cases(std::span<tm_case const> cases) {
    init_core();
    register_plist_keys();
    for (tm_case const& c : cases) {
        compile_files files;
        files.loader.files["Packages/T/t.tmLanguage"].bytes = tm_grammar(c.rules);
        EXPECT_EQ(lexed(files, c.text, "Packages/T/t.tmLanguage"), c.tokens) << c.what;
    }
}

// Grammars larger or stranger than anyone writes by hand: thousands of
// rules, thousands of contexts, a pattern of a megabyte, includes that go
// round. Each lexes, or fails with the message the loader logs; none hangs.
TEST(compiled_lexing, bad_grammars_lex_or_fail_with_their_message) {
    std::string const header = "name: M\nscope: source.m\ncontexts:\n";
    std::string rules = header + "  main:\n";
    for (int i = 0; i < 5000; ++i)
        rules += "    - match: 'w" + std::to_string(i) + "\\b'\n      scope: r" + std::to_string(i) + "\n";
    // Each context pushes the next on "<"; the last one has no way further.
    std::string contexts = header + "  main:\n    - match: '<'\n      push: c0\n";
    int const depth = 3000;
    for (int i = 0; i < depth; ++i)
        contexts += "  c" + std::to_string(i) + ":\n    - meta_scope: c" + std::to_string(i) +
                    "\n    - match: '<'\n      push: c" + std::to_string(i + 1 < depth ? i + 1 : i) + "\n";
    // A megabyte of alternatives (the compiler's bound on an expanded regex
    // is a little more), the last of which matches.
    std::string words;
    for (int i = 0; words.size() < 1000000; ++i) words += (i ? "|" : "") + std::string("k") + std::to_string(i) + "q";
    std::string const last = words.substr(words.rfind('|') + 1);
    std::string const huge = header + "  main:\n    - match: '(?:" + words + ")'\n      scope: huge\n";
    std::string const loop = header + "  main:\n    - include: a\n  a:\n    - include: b\n  b:\n    - include: a\n";

    struct bad_case {
        char const* what;
        std::string body;
        std::string text;
        std::string tokens;
    };
    bad_case const cases[] = {
        {"5000 rules", rules, "w4999 w0\n", "'w4999'=source.m r4999 ' '=source.m 'w0'=source.m r0 '/'=source.m\n"},
        {"3000 contexts", contexts, "<<\n", "'<'=source.m c0 '<'=source.m c0 c1 '/'=source.m c0 c1\n"},
        {"a pattern of a megabyte", huge, last + "\n", "'" + last + "'=source.m huge '/'=source.m\n"},
        {"includes that go round", loop, "a\n", "compile: stack overflow, it's likely there's an include loop"},
    };
    for (bad_case const& c : cases) {
        SCOPED_TRACE(c.what);
        compile_files files;
        files.write(main_path, c.body);
        EXPECT_EQ(lexed(files, c.text), c.tokens);
    }
}

TEST(compiled_lexing, captures_scope_their_text_as_textmate_grammars_expect) {
    tm_case const cases[] = {
        {"groups inside a group",
         {"<dict>" + tm_key("match", "((\")(b))") + tm_captures("captures", {{1, "one"}, {2, "two"}, {3, "three"}}) +
          "</dict>"},
         "x\"b\n",
         "'x'=source.t '\"'=source.t one two 'b'=source.t one three '/'=source.t\n"},
        {"a rule's name under its groups, three deep, with text of the outer group between the inner ones",
         {"<dict>" + tm_key("match", "(a(b(c))d(e))") + tm_key("name", "rule") +
          tm_captures("captures", {{1, "g1"}, {2, "g2"}, {3, "g3"}, {4, "g4"}}) + "</dict>"},
         "abcde\n",
         "'a'=source.t rule g1 'b'=source.t rule g1 g2 'c'=source.t rule g1 g2 g3 'd'=source.t rule g1 "
         "'e'=source.t rule g1 g4 '/'=source.t\n"},
        {"capture 0 takes the whole match under the rule's name, around the other groups",
         {"<dict>" + tm_key("match", "(a)b") + tm_key("name", "rule") +
          tm_captures("captures", {{0, "whole"}, {1, "first"}}) + "</dict>"},
         "ab\n",
         "'a'=source.t rule whole first 'b'=source.t rule whole '/'=source.t\n"},
        {"capture references in scope names, a group that took no part kept as written",
         {"<dict>" + tm_key("match", "(If|Do)(\\.x)?(y)?") + tm_key("name", "k.$1.${1:/downcase}.$0") +
          tm_captures("captures", {{2, "${2:/upcase}.$3"}}) + "</dict>"},
         "If.x Do\n",
         "'If'=source.t k.If.if.If.x '.x'=source.t k.If.if.If.x X.$3 ' '=source.t 'Do'=source.t k.Do.do.Do "
         "'/'=source.t\n"},
        {"a rule's name and content name take the groups of its begin match, inside and at its end",
         {"<dict>" + tm_key("begin", "<(\\w+)>") + tm_key("end", "</>") + tm_key("name", "tag.$1") +
          tm_key("contentName", "body.$1") + "<key>patterns</key><array><dict>" + tm_key("match", "(x)") +
          tm_key("name", "ex.$1") + "</dict></array></dict>"},
         "<ab>cx</><d>x</>\n",
         "'<'=source.t tag.ab 'ab>'=source.t tag.ab 'c'=source.t tag.ab body.ab 'x'=source.t tag.ab body.ab ex.x "
         "'</>'=source.t tag.ab '<'=source.t tag.d 'd>'=source.t tag.d 'x'=source.t tag.d body.d ex.x '</>'=source.t "
         "tag.d '/'=source.t\n"},
        {"begin and end captures, capture 0 among them, around a rule's own patterns",
         {"<dict>" + tm_key("begin", "((<)(x))") + tm_key("end", "(>)") + tm_key("name", "tag") +
          tm_captures("beginCaptures", {{0, "tag.begin"}, {1, "open"}, {2, "punct"}}) +
          tm_captures("endCaptures", {{0, "tag.end"}, {1, "close"}}) +
          "<key>patterns</key><array><dict>" + tm_key("match", "(y(z))") +
          tm_captures("captures", {{1, "attr"}, {2, "zed"}}) + "</dict></array></dict>"},
         "<xyz>\n",
         "'<'=source.t tag tag.begin open punct 'x'=source.t tag tag.begin open 'y'=source.t tag attr "
         "'z'=source.t tag attr zed '>'=source.t tag tag.end close '/'=source.t\n"},
    };
    expect_tm_cases(cases);
}

// In a property-list grammar \G holds where the begin match that entered
// the rule ended, and only until the search moves on (at the next line's
// start when that match ended its line); a rule left gives the one below
// its anchor back.
TEST(compiled_lexing, search_start_anchor_holds_where_the_rule_began) {
    std::string const first_y = "<dict>" + tm_key("match", "\\Gy") + tm_key("name", "first") + "</dict>";
    tm_case const cases[] = {
        {"only right after the begin match",
         {"<dict>" + tm_key("begin", "x") + tm_key("end", "$") + tm_key("name", "r") + "<key>patterns</key><array>" +
          first_y + "</array></dict>"},
         "xyy\n",
         "'x'=source.t r 'y'=source.t r first 'y'=source.t r '/'=source.t\n"},
        {"a rule begun by \\G alone is not entered again where it ended",
         {"<dict>" + tm_key("begin", "c") + tm_key("end", "$") + tm_key("name", "cmd") + "<key>patterns</key><array><dict>" +
          tm_key("begin", "\\G") + tm_key("end", "(?= )") + tm_key("name", "name") + "<key>patterns</key><array><dict>" +
          tm_key("match", "\\w+") + tm_key("name", "word") + "</dict></array></dict></array></dict>"},
         "cab d\n",
         "'c'=source.t cmd 'ab'=source.t cmd name word ' '=source.t cmd 'd'=source.t cmd '/'=source.t\n"},
        {"not where a nested rule ended",
         {"<dict>" + tm_key("begin", "x") + tm_key("end", "$") + tm_key("name", "r") + "<key>patterns</key><array><dict>" +
          tm_key("begin", "a") + tm_key("end", "b") + tm_key("name", "inner") + "</dict>" + first_y + "</array></dict>"},
         "xaby\n",
         "'x'=source.t r 'a'=source.t r inner 'b'=source.t r inner 'y'=source.t r '/'=source.t\n"},
        {"at the next line's start when the begin match ended the line",
         {"<dict>" + tm_key("begin", "x\\n") + tm_key("end", "z") + tm_key("name", "r") + "<key>patterns</key><array>" +
          first_y + "</array></dict>"},
         "x\nyy\n",
         "'x'=source.t r '/'=source.t r\n'y'=source.t r first 'y'=source.t r '/'=source.t r\n"},
        {"not at the next line's start otherwise",
         {"<dict>" + tm_key("begin", "x") + tm_key("end", "z") + tm_key("name", "r") + "<key>patterns</key><array>" +
          first_y + "</array></dict>"},
         "x\nyy\n",
         "'x'=source.t r '/'=source.t r\n'yy'=source.t r '/'=source.t r\n"},
        {"where the same rule begins again at a place it searched from before",
         {"<dict>" + tm_key("begin", "(?=[by])") + tm_key("end", "$") + tm_key("name", "s") + "<key>patterns</key><array>" +
          first_y + "<dict>" + tm_key("match", "b") + tm_key("name", "bee") + "</dict><dict>" +
          tm_key("include", "$self") + "</dict></array></dict>"},
         "xby\n",
         "'x'=source.t 'b'=source.t s bee 'y'=source.t s s first '/'=source.t\n"},
    };
    expect_tm_cases(cases);
}

}  // namespace
