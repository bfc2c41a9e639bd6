/*
 * Tries a list of grammar and sample pairs until the reader accepts a grammar, links its rules
 * into contexts, compiles these into a syntax and cuts the sample into lines. The linker walks the
 * rules recursively: matches and includes add to the context at hand, while begin/end rules get
 * contexts of their own. Its arena and the grammar's string table have to stay alive until the
 * compile is done. Failures are reported through an error text in the result.
 */
#pragma once
// A TextMate grammar of ../shared/testdata as linked contexts, compiled, with
// a sample text in its language: match rules scope, begin/end rules push a
// context that their end pops, includes of the repository and of the
// grammar itself are inlined, other files' includes are left out.

#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/string_table.h"
#include "core/utf_conversions.h"
#include "tandril/text/lexer/compile_syntax_patterns.h"
#include "tandril/text/lexer/parse_plist_xml.h"
#include "tandril/text/lexer/tm_grammar.h"
#include "tests/support/oracle.h"

namespace textmate_sample {

// A file that cannot be opened gives an empty string, which the loader below treats as a missing
// candidate.
inline std::string read_file(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Turns a grammar's rules into linked contexts.
class grammar_linker {
public:
    // Keeps references only, so the grammar and the table must outlive the linker.
    grammar_linker(TmGrammar const& grammar, string_table const& names) : grammar(grammar), names(names) {}

    // The main context is made first, so it is at the front of the returned list; the others
    // follow in the order the walk reaches them.
    std::vector<LinkedContext*> link() {
        LinkedContext* main = new_context("main", "", "");
        std::set<TmRule const*> inlining;
        add_rules(main, grammar.patterns, inlining);
        return contexts;
    }

    // Holds the pool's strings, to which the linked contexts and patterns point, so the linker has
    // to outlive their use. It is declared before the pool because the pool takes its address.
    memory_arena arena;

private:
    TmGrammar const& grammar;
    string_table const& names;
    cstring_pool pool{&arena};
    std::vector<LinkedContext*> contexts;
    // Keyed by the rule's address, so a begin/end rule reached by several includes shares one
    // context.
    std::map<TmRule const*, LinkedContext*> made;

    // An absent text becomes "", so callers can test for emptiness without handling null.
    char const* text(uint16_t id) { return id == no_text ? "" : pool.intern(names.string16(id)); }

    LinkedContext* new_context(std::string const& name, char const* meta, char const* content) {
        LinkedContext* context = init_linked_context("Packages/C/C.tmLanguage", {}, meta, content,
                                                     text(grammar.scope_name), 0);
        context->name = pool.intern(substring(name));
        contexts.push_back(context);
        return context;
    }

    std::vector<char const*> captures(std::vector<uint16_t> const& groups) {
        // Entry 0 is the whole match; the patterns keep group 1 on.
        std::vector<char const*> out;
        // Groups {whole, a, b} become {a, b}; an empty list or one with only entry 0 gives none.
        for (size_t g = 1; g < groups.size(); ++g) out.push_back(text(groups[g]));
        return out;
    }

    LinkedContext* context_of(TmRule const& rule) {
        if (auto found = made.find(&rule); found != made.end()) return found->second;
        TmBeginEndRule const& begin_end = *rule.begin_end;
        // The name is formed before the rule is entered in the map, so the contexts are called
        // rule0, rule1 and so on without repeats.
        LinkedContext* context = new_context("rule" + std::to_string(made.size()), text(begin_end.name),
                                             text(begin_end.content_name));
        // Entered before the rule's own patterns are added. A rule that includes itself then finds
        // this unfinished context, where it would otherwise recurse without end.
        made[&rule] = context;
        LinkedPattern end;
        end.action = action_pop;
        end.pop = 1;
        end.match = text(begin_end.end);
        end.scope = pool.intern(substring(""));
        end.captures = captures(begin_end.end_captures);
        // The end pattern is added either before or after the nested patterns; its place in the
        // list is all that carries apply_end_pattern_last over.
        if (!begin_end.apply_end_pattern_last) context->patterns.push_back(end);
        // Starts empty for each context, as a repository entry inlined in the surrounding one has
        // to be inlined here again.
        std::set<TmRule const*> inlining;
        add_rules(context, begin_end.patterns, inlining);
        if (begin_end.apply_end_pattern_last) context->patterns.push_back(end);
        return context;
    }

    // Rules that are null are passed over. The set is shared by the whole walk of one context,
    // nested groups included.
    void add_rules(LinkedContext* context, std::vector<TmRulePointer> const& rules, std::set<TmRule const*>& inlining) {
        for (TmRulePointer const& rule : rules)
            if (rule) add_rule(context, *rule, inlining);
    }

    void add_rule(LinkedContext* context, TmRule const& rule, std::set<TmRule const*>& inlining) {
        if (rule.match) {
            LinkedPattern pattern;
            pattern.match = text(rule.match->match);
            pattern.scope = text(rule.match->name);
            pattern.captures = captures(rule.match->captures);
            // A rule without a match text adds no pattern.
            if (*pattern.match) context->patterns.push_back(pattern);
        } else if (rule.begin_end) {
            LinkedContext* target = context_of(rule);
            LinkedPattern pattern;
            pattern.action = action_push;
            pattern.match = text(rule.begin_end->begin);
            pattern.scope = pool.intern(substring(""));
            pattern.captures = captures(rule.begin_end->begin_captures);
            pattern.targets = {target};
            context->patterns.push_back(pattern);
        } else if (rule.patterns) {
            add_rules(context, rule.patterns->patterns, inlining);
        } else if (rule.include) {
            std::string const name = names.string16(rule.include->include).str();
            if (name == "$self" || name == "$base") {
                // The null pointer stands for the grammar itself in the set. Its patterns are thus
                // added by such includes at most once per context, which ends the recursion when
                // they contain "$self".
                if (inlining.insert(nullptr).second) add_rules(context, grammar.patterns, inlining);
                return;
            }
            if (name.empty() || name[0] != '#') return;
            // For "#strings" this looks for the key "strings". The insertion comes last in the
            // condition, so only the entry found is marked. If a includes b and b includes a, the
            // second visit to a finds it marked and stops.
            for (auto const& [key, target] : grammar.repository)
                if (names.string16(key).str() == name.substr(1) && target && inlining.insert(target.get()).second)
                    add_rule(context, *target, inlining);
        }
    }
};

struct lexed_sample {
    std::unique_ptr<CompiledSyntax> syntax;
    std::vector<std::u32string> lines;
    // Empty on success. Callers should test this and not the syntax pointer, which is already set
    // when the compile of the patterns fails.
    std::string error;
    std::string name;
};

// The sample repeated to at least `wanted_lines` lines (once when 0); the
// error says why nothing could be made.
inline lexed_sample load_lexed_sample(size_t wanted_lines) {
    {
        lexed_sample s;
        init_core();
        register_plist_keys();
        std::string const data = test_support::shared_testdata_dir();
        // The first grammar the reader takes, with a sample in its language.
        struct candidate {
            char const* grammar;
            char const* sample;
            char const* scope;
        };
        candidate const candidates[] = {
            {"/textmate/c/C.plist", "/vscode-textmate/test-cases/themes/tests/test.c", "source.c"},
            {"/textmate/javascript/JavaScript.plist", "/vscode-textmate/test-cases/themes/tests/test.js", "source.js"},
            {"/textmate/python/Python.tmLanguage", "/vscode-textmate/test-cases/themes/tests/test.py", "source.python"},
            {"/vscode-textmate/test-cases/themes/syntaxes/Ruby.plist", "/vscode-textmate/test-cases/themes/tests/test.rb", "source.ruby"},
            {"/vscode-textmate/test-cases/themes/syntaxes/Perl.plist", "/vscode-textmate/test-cases/themes/tests/test.pl", "source.perl"},
            {"/vscode-textmate/test-cases/themes/syntaxes/SQL.plist", "/vscode-textmate/test-cases/themes/tests/test.sql", "source.sql"},
            {"/vscode-textmate/test-cases/themes/syntaxes/markdown.tmLanguage", "/vscode-textmate/test-cases/themes/tests/test.md", "text.html.markdown"},
        };
        string_table names;
        plist_key_table keys;
        init_plist_key_table(&keys);
        std::string plist, sample, scope;
        std::optional<TmGrammar> grammar;
        for (candidate const& c : candidates) {
            plist = read_file(data + c.grammar);
            sample = read_file(data + c.sample);
            // Missing files and plists that do not parse are skipped without a note; only a
            // refusal by the grammar reader adds its reason to the error.
            if (plist.empty() || sample.empty()) continue;
            plist_result root = parse_plist_xml(substring(c.grammar), plist.data(), &keys);
            if (!root.ok()) continue;
            auto read = read_tm_grammar(names.intern16(substring(c.grammar)), root.value(), keys, &names);
            if (!read.ok()) {
                s.error += std::string(c.grammar) + ": " + read.error().message + "; ";
                continue;
            }
            grammar = std::move(read).value();
            scope = c.scope;
            s.name = c.grammar;
            // Reasons gathered from earlier candidates are dropped, since a text left here would
            // mark the sample as failed.
            s.error.clear();
            break;
        }
        if (!grammar) {
            s.error = "no grammar under ../shared/testdata that the reader takes: " + s.error;
            return s;
        }
        // Stays in scope through the compile below, which works on contexts that use its strings.
        grammar_linker linker(*grammar, names);
        std::vector<LinkedContext*> contexts = linker.link();
        s.syntax = std::make_unique<CompiledSyntax>("Packages/C/C.tmLanguage");
        result<bool> compiled = compile_syntax_patterns(s.syntax.get(), &contexts, &linker.arena, s.syntax->path, scope);
        if (!compiled.ok()) {
            s.error = compiled.error().message;
            return s;
        }
        std::u32string const text = convert_utf8_to_utf32(substring(sample));
        std::vector<std::u32string> sample_lines;
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find(U'\n', at);
            // The break stays with its line, and a last line without one runs to the end of the
            // text.
            end = end == std::u32string::npos ? text.size() : end + 1;
            sample_lines.push_back(text.substr(at, end - at));
            at = end;
        }
        // Whole copies only, and at least one: a sample of 10 lines gives 10 for a wish of 0 and
        // 30 for a wish of 25. The test for an empty sample keeps the loop from running forever.
        do {
            for (std::u32string const& line : sample_lines) s.lines.push_back(line);
        } while (s.lines.size() < wanted_lines && !sample_lines.empty());
        return s;
    }
}

}  // namespace textmate_sample
