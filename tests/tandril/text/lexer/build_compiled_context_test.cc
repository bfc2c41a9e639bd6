// Contexts built when first entered: each built context holds what its
// linked record says, whatever order the contexts are built in, lexing gives
// the same tokens as a syntax built whole at load, and contexts built from
// several threads at once are built once; a record's patterns are linked
// only then, and what the load checks of them before is what they link to.
// Over the shipped syntaxes and, when fetched, the installed TextMate
// grammars with their samples.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/task_pool.h"
#include "tandril/text/lexer/build_compiled_context.h"
#include "tandril/text/lexer/pattern_outline.h"
#include "tandril/text/lexer/pattern_scope.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/lexer/regex_program_ahead.h"
#include "tandril/text/lexer/scope_paths.h"
#include "tandril/text/uregex/back_references.h"
#include "tests/tandril/text/lexer/compiler/installed_grammars.h"
#include "tests/tandril/text/lexer/compiler/syntax_dump.h"

namespace {

namespace fs = std::filesystem;
using namespace installed_grammars;

// A grammar to build, with the texts to lex with it.
struct grammar_case {
    std::string path;
    std::vector<std::string> texts;
};

// The shipped syntaxes, each lexing its own definition, and the installed
// grammars with their samples; every file in `files`.
std::vector<grammar_case> grammar_cases(compiler_test::compile_files& files) {
    std::vector<grammar_case> out;
    for (auto const& entry : fs::recursive_directory_iterator(test_support::source_dir() + "/packages")) {
        if (entry.path().extension() != ".corvane-syntax") continue;
        std::string const path = "Packages/" + entry.path().parent_path().filename().string() + "/" +
                                 entry.path().filename().string();
        std::string const text = file_text(entry.path());
        files.loader.files[path].bytes = text;
        size_t const scope = text.find("\nscope: ");
        if (scope != std::string::npos) {
            size_t const start = scope + 8;
            files.scopes.insert({text.substr(start, text.find('\n', start) - start), path});
        }
        out.push_back({path, {text}});
    }
    if (!fs::exists(grammar_dir() / "LICENSE")) return out;
    add_grammars(files);
    write_made_samples();
    for (sample_set const& set : sample_sets) {
        grammar_case made{grammar_path(set.language), {}};
        for (fs::path const& sample : installed_samples(set)) made.texts.push_back(file_text(sample));
        out.push_back(std::move(made));
    }
    return out;
}

std::string scope_text(ScopeName const* scope) { return scope ? scope->text().str() : "-"; }

// Where a built context differs from its linked record: the patterns in
// order with their actions, regexes, targets, pops and scopes, each scope
// made again here from the record's texts in the context's own scopes.
std::string record_differences(CompiledSyntax& syntax) {
    std::string scratch;
    ScopeNameTable& table = syntax.scope_names;
    for (auto const& source : syntax.build_sources)
        for (LinkedContext const* from : source->linked) {
            CompiledContext const& context = *source->compiled.at(from);
            std::string const where = "context " + std::to_string(context.index) + " (" + from->name + ")";
            if (std::string const problem = check_compiled_context(context); !problem.empty())
                return where + ": " + problem;
            if (context.build_source.load()) return where + " is not built";
            if (context.patterns.size() != from->patterns.size() || context.regex_texts.size() != from->patterns.size())
                return where + " has " + std::to_string(context.patterns.size()) + " patterns";
            std::vector<int32_t> pops;
            for (size_t p = 0; p < from->patterns.size(); ++p) {
                LinkedPattern const& linked = from->patterns[p];
                CompiledPattern const& built = context.patterns[p];
                std::string const at = where + " pattern " + std::to_string(p) + " /" + linked.match + "/: ";
                if (linked.action == action_pop) pops.push_back(static_cast<int32_t>(p));
                if (built.action != linked.action) return at + "action";
                if (context.regex_texts[p].text != linked.match) return at + "regex " + context.regex_texts[p].text;
                std::vector<CompiledContext const*> targets;
                for (LinkedContext* target : linked.targets) targets.push_back(source->compiled.at(target));
                if (!std::equal(targets.begin(), targets.end(), built.contexts.begin(), built.contexts.end()))
                    return at + "targets";
                bool const bound = linked.action != action_embed || *linked.embed_reference == 0;
                pattern_scope const scope =
                    make_pattern_scope(table, context, linked.action, targets, bound, linked.scope, scratch);
                if (built.scope != scope.scope || built.scope_clear != scope.clear)
                    return at + "scope " + scope_text(built.scope) + " for " + scope_text(scope.scope);
                if (built.captures.size() != linked.captures.size()) return at + "capture count";
                for (size_t c = 0; c < linked.captures.size(); ++c) {
                    char const* text = linked.captures[c];
                    ScopeName const* expected = *text ? join_scope_path(scope.scope, table, text, scratch) : nullptr;
                    if (built.captures[c] != expected)
                        return at + "capture " + std::to_string(c + 1) + " " + scope_text(built.captures[c]) +
                               " for " + scope_text(expected);
                }
                if (static_cast<bool>(built.embed) != (linked.action == action_embed)) return at + "embed";
                if (built.embed) {
                    EmbedAction const& embed = *built.embed;
                    char const* first = linked.escape_captures.empty() ? "" : linked.escape_captures[0];
                    if (syntax.regex_texts[static_cast<size_t>(embed.escape_id)] != linked.escape ||
                        embed.target_reference != linked.embed_reference ||
                        embed.escape_scope != join_scope_path(context.inner_scope, table, first, scratch))
                        return at + "escape";
                }
            }
            if (context.pops.size() != pops.size()) return where + " pops";
            for (size_t i = 0; i < pops.size(); ++i)
                if (context.pops[i].pattern != pops[i]) return where + " pops";
        }
    return "";
}

// Builds every context not built yet, the last first, so that the order
// differs from the load's.
void build_rest_backwards(CompiledSyntax& syntax) {
    for (size_t i = syntax.contexts.size(); i-- > 0;) build_compiled_context(syntax.contexts[i].get());
}

size_t built_count(CompiledSyntax const& syntax) {
    size_t count = 0;
    for (auto const& context : syntax.contexts) count += context->build_source.load() ? 0 : 1;
    return count;
}

class built_contexts_on_pool_threads : public testing::Test {
protected:
    void SetUp() override {
        init_core();
        register_plist_keys();
        if (!global_task_pool()) {
            ASSERT_TRUE(init_task_pool());
        }
    }
};

TEST_F(built_contexts_on_pool_threads, lazily_and_at_load_alike_for_every_shipped_and_installed_grammar) {
    compiler_test::compile_files files;
    std::vector<grammar_case> const cases = grammar_cases(files);
    size_t built = 0;
    for (grammar_case const& c : cases) {
        SCOPED_TRACE(c.path);
        CompiledSyntax whole(c.path), lazy(c.path);
        std::string const failed = build(files, c.path, &whole);
        if (!failed.empty()) {
            // A shipped syntax this loader cannot take fails the same either way.
            EXPECT_EQ(build(files, c.path, &lazy), failed);
            continue;
        }
        ++built;
        build_all_contexts(whole);
        ASSERT_EQ(build(files, c.path, &lazy), "");
        std::string tokens_whole, tokens_lazy;
        for (std::string const& text : c.texts) {
            tokens_whole += compiler_test::lexed_tokens(whole, text);
            tokens_lazy += compiler_test::lexed_tokens(lazy, text);
        }
        EXPECT_EQ(tokens_lazy, tokens_whole);
        // What lexing entered is built and sound, and the rest is left.
        for (auto const& context : lazy.contexts) EXPECT_EQ(check_compiled_context(*context), "");
        EXPECT_LE(built_count(lazy), lazy.contexts.size());
        build_rest_backwards(lazy);
        EXPECT_EQ(record_differences(lazy), "");
        EXPECT_EQ(record_differences(whole), "");
        EXPECT_EQ(compiler_test::dump_syntax(lazy), compiler_test::dump_syntax(whole));
    }
    EXPECT_GT(built * 2, cases.size());
}

// Lexing enters a few contexts of a large grammar; building them is all the
// lexer asks for.
TEST_F(built_contexts_on_pool_threads, lexing_builds_only_what_it_enters) {
    if (!fs::exists(grammar_dir() / "LICENSE")) GTEST_SKIP() << "no fetched grammars";
    compiler_test::compile_files files;
    add_grammars(files);
    CompiledSyntax syntax(grammar_path("markdown"));
    ASSERT_EQ(build(files, syntax.path, &syntax), "");
    // The load builds the root; the other built ones are the empty
    // contexts it adds.
    size_t with_patterns = 0;
    for (auto const& context : syntax.contexts)
        if (!context->build_source.load()) with_patterns += context->patterns.empty() ? 0 : 1;
    EXPECT_EQ(with_patterns, 1u);
    EXPECT_TRUE(syntax.contexts.front()->build_source.load() == nullptr);
    size_t const at_load = built_count(syntax);
    compiler_test::lexed_tokens(syntax, "# Title\n\nSome *text* and `code`.\n");
    size_t const built = built_count(syntax);
    EXPECT_GT(built, at_load);
    EXPECT_LT(built * 10, syntax.contexts.size());
}

// The records of contexts lexing has not entered hold no linked patterns;
// building the rest links them all.
TEST_F(built_contexts_on_pool_threads, patterns_are_linked_only_for_the_contexts_built) {
    compiler_test::compile_files files;
    std::vector<grammar_case> const cases = grammar_cases(files);
    size_t linked_early = 0, linked_late = 0;
    std::string first_early;
    for (grammar_case const& c : cases) {
        CompiledSyntax syntax(c.path);
        if (!build(files, c.path, &syntax).empty()) continue;
        for (std::string const& text : c.texts) compiler_test::lexed_tokens(syntax, text);
        std::vector<LinkedContext const*> waiting;
        for (auto const& source : syntax.build_sources)
            for (LinkedContext const* from : source->linked) {
                if (!source->compiled.at(from)->build_source.load()) continue;
                if (from->patterns.empty()) {
                    waiting.push_back(from);
                } else if (linked_early++ == 0) {
                    first_early = c.path + " " + from->name;
                }
            }
        build_all_contexts(syntax);
        for (LinkedContext const* from : waiting) linked_late += from->patterns.empty() ? 0 : 1;
        EXPECT_EQ(record_differences(syntax), "") << c.path;
    }
    EXPECT_EQ(linked_early, 0u) << "first: " << first_early;
    EXPECT_GT(linked_late, 0u);
}

// Where the outline of a pattern read before its record is linked differs
// from the outline of the pattern as linked.
std::string outline_difference(pattern_outline const& before, pattern_outline const& after) {
    if (before.action != after.action) return "action";
    if (std::strcmp(before.match, after.match) != 0) return std::string("regex ") + before.match;
    if (std::strcmp(before.escape, after.escape) != 0) return std::string("escape ") + before.escape;
    if (before.branch_point != after.branch_point) return "branch point";
    if (before.options.flag != after.options.flag) return "flag";
    if (before.options.capture_limit != after.options.capture_limit)
        return "group limit " + std::to_string(before.options.capture_limit) + " for " +
               std::to_string(after.options.capture_limit);
    return "";
}

// The load checks every regex by the outlines its linker gives before any
// pattern is linked: they are those of the patterns it then links.
TEST_F(built_contexts_on_pool_threads, outlines_before_linking_are_those_of_the_linked_patterns) {
    compiler_test::compile_files files;
    std::vector<grammar_case> cases = grammar_cases(files);
    // A whole-match scope naming a group, which no grammar of the set has.
    std::string const whole = "Packages/Test/whole.corvane-syntax";
    files.write(whole,
        "name: W\nscope: source.w\ncontexts:\n  main:\n    - match: (a)(b)\n      captures:\n"
        "        0: w.$1\n        2: w.b\n");
    cases.push_back({whole, {}});
    size_t compared = 0, unlimited = 0;
    for (grammar_case const& c : cases) {
        SCOPED_TRACE(c.path);
        auto resolved = files.compile(c.path);
        ASSERT_TRUE(resolved.ok() || c.path != whole) << resolved.error().message;
        if (!resolved.ok()) continue;
        memory_arena arena(4096);
        auto linked = link_resolved_syntax(&resolved.value(), files.table, &arena, c.path);
        if (!linked.ok()) continue;
        std::vector<pattern_outline> before, after;
        for (LinkedContext* record : linked.value()) {
            outline_patterns(*record, &before);
            EXPECT_TRUE(record->patterns.empty()) << record->name;
            link_patterns(record);
            outline_patterns(*record, &after);
            ASSERT_EQ(before.size(), after.size()) << record->name;
            for (size_t p = 0; p < before.size(); ++p) {
                ASSERT_EQ(outline_difference(before[p], after[p]), "") << record->name << " pattern " << p;
                ++compared;
                if (after[p].action == action_none && after[p].options.capture_limit < 0) ++unlimited;
            }
        }
        free_linked_contexts(linked.value(), arena);
    }
    EXPECT_GT(compared, 0u);
    // Scopes naming groups record every group: some grammar has them.
    EXPECT_GT(unlimited, 0u);
}

// A load on the pool makes the root's own-engine program beside the regex
// check; the root's first search takes that program instead of compiling
// its own.
TEST_F(built_contexts_on_pool_threads, the_root_program_made_at_load_is_the_one_lexing_runs) {
    compiler_test::compile_files files;
    std::vector<grammar_case> const cases = grammar_cases(files);
    size_t checked = 0;
    for (grammar_case const& c : cases) {
        SCOPED_TRACE(c.path);
        CompiledSyntax syntax(c.path);
        if (!build(files, c.path, &syntax).empty()) continue;
        CompiledContext& root = *syntax.contexts.front();
        regex_list const list = root.regexes.deferred_list;
        if (list.empty()) continue;
        auto const found = syntax.program_cache.programs.find(hash_regex_list(list));
        ASSERT_NE(found, syntax.program_cache.programs.end());
        ASSERT_EQ(found->second.size(), 1u);
        shared_regex_program const* const made = found->second.front().get();
        EXPECT_EQ(made->list, list);
        compiler_test::lexed_tokens(syntax, c.texts.front());
        EXPECT_EQ(root.regexes.program.get(), made);
        ++checked;
    }
    EXPECT_GT(checked * 2, cases.size());
}

// The programs started ahead for the syntax's contexts, by context.
std::vector<std::pair<CompiledContext const*, SP<regex_program_ahead>>> programs_ahead(CompiledSyntax const& syntax) {
    std::vector<std::pair<CompiledContext const*, SP<regex_program_ahead>>> out;
    for (auto const& context : syntax.contexts)
        if (context->regexes.ahead) out.push_back({context.get(), context->regexes.ahead});
    return out;
}

// Each task ends once its compile ran or was skipped: then only `held`
// and, while it lives, the syntax (its list of programs started and the
// contexts given each) hold the program.
void wait_for_tasks(std::vector<std::pair<CompiledContext const*, SP<regex_program_ahead>>> const& held,
                    CompiledSyntax const* syntax) {
    for (auto const& entry : held) {
        SP<regex_program_ahead> const& ahead = entry.second;
        long holders = std::count_if(held.begin(), held.end(), [&](auto const& h) { return h.second == ahead; });
        if (syntax) {
            holders += 1;
            for (auto const& c : syntax->contexts) holders += c->regexes.ahead == ahead ? 1 : 0;
        }
        while (ahead->reference_count() > holders) std::this_thread::yield();
    }
}

// Building a context starts on the pool the programs of the unbuilt
// contexts its patterns enter, each once; a context's first search takes
// its program, and those never taken go with the syntax.
TEST_F(built_contexts_on_pool_threads, programs_started_ahead_are_taken_or_released_with_the_syntax) {
    compiler_test::compile_files files;
    std::vector<grammar_case> const cases = grammar_cases(files);
    size_t taken = 0, released = 0;
    for (grammar_case const& c : cases) {
        SCOPED_TRACE(c.path);
        auto syntax = std::make_unique<CompiledSyntax>(c.path);
        if (!build(files, c.path, syntax.get()).empty()) continue;
        // The load built the root: its unbuilt targets searched whole have
        // theirs started.
        std::vector<CompiledContext const*> started;
        for (CompiledPattern const& pattern : syntax->contexts.front()->patterns)
            for (CompiledContext const* target : pattern.contexts) {
                context_build_source* const source = target->build_source.load();
                if (!source) continue;
                LinkedContext const& from = *source->linked[static_cast<size_t>(target->linked_index)];
                bool searched = !from.patterns.empty();
                for (LinkedPattern const& linked : from.patterns)
                    if (linked.action == action_pop && has_back_reference(substring(linked.match))) searched = false;
                if (searched) started.push_back(target);
            }
        auto held = programs_ahead(*syntax);
        for (CompiledContext const* target : started)
            EXPECT_TRUE(std::any_of(held.begin(), held.end(), [&](auto const& h) { return h.first == target; }))
                << "context " << target->index;
        // Lexing once every program is made: each set built takes its own.
        wait_for_tasks(held, syntax.get());
        compiler_test::lexed_tokens(*syntax, c.texts.front());
        for (auto const& [context, ahead] : held) {
            if (!context->regexes.built) continue;
            EXPECT_EQ(ahead->take(), nullptr) << "context " << context->index << " compiled its program again";
            ++taken;
        }
        for (auto const& later : programs_ahead(*syntax))
            if (std::none_of(held.begin(), held.end(), [&](auto const& h) { return h.second == later.second; }))
                held.push_back(later);
        syntax.reset();
        wait_for_tasks(held, nullptr);
        for (auto const& [context, ahead] : held) {
            EXPECT_EQ(ahead->take(), nullptr) << "a program outlived its syntax";
            ++released;
        }
    }
    EXPECT_GT(taken, 0u);
    EXPECT_GT(released, taken);
}

// Contexts whose lists are equal share the program started for the first:
// it is compiled once, and lexing gives what a syntax built whole gives.
TEST_F(built_contexts_on_pool_threads, contexts_with_equal_lists_share_one_program_started_ahead) {
    compiler_test::compile_files files;
    std::string const same = "    - match: x+\n      scope: s.x\n    - match: ';'\n      pop: true\n";
    files.write(compiler_test::main_path, "name: T\nscope: source.t\ncontexts:\n  main:\n"
                                         "    - match: a\n      push: one\n    - match: b\n      push: two\n"
                                         "    - match: c\n      push: three\n  one:\n" + same + "  two:\n" + same +
                                         "  three:\n    - match: y\n    - match: ';'\n      pop: true\n");
    auto syntax = std::make_unique<CompiledSyntax>(compiler_test::main_path);
    ASSERT_EQ(build(files, syntax->path, syntax.get()), "");
    std::map<std::string, SP<regex_program_ahead>> started;
    for (auto const& [context, ahead] : programs_ahead(*syntax))
        started[context->build_source.load()->linked[static_cast<size_t>(context->linked_index)]->name] = ahead;
    ASSERT_EQ(started.size(), 3u);
    EXPECT_EQ(started["one"], started["two"]);
    EXPECT_NE(started["one"], started["three"]);
    std::string const text = "axx;bx;cy;\n";
    std::string const tokens = compiler_test::lexed_tokens(*syntax, text);
    EXPECT_EQ(started["one"]->take(), nullptr) << "the program was not taken";
    CompiledSyntax whole(compiler_test::main_path);
    ASSERT_EQ(build(files, whole.path, &whole), "");
    build_all_contexts(whole);
    EXPECT_EQ(compiler_test::lexed_tokens(whole, text), tokens);
    EXPECT_NE(tokens.find("s.x"), std::string::npos) << tokens;
}

// Threads building the same contexts at once, each in its own order: every
// context is built once, as a single thread builds it.
using built_contexts_threads = built_contexts_on_pool_threads;

TEST_F(built_contexts_threads, contexts_built_at_once_are_built_once_and_alike) {
    compiler_test::compile_files files;
    std::vector<grammar_case> const cases = grammar_cases(files);
    int rounds = 0;
    for (grammar_case const& c : cases) {
        CompiledSyntax alone(c.path), shared(c.path);
        if (!build(files, c.path, &alone).empty()) continue;
        ASSERT_EQ(build(files, c.path, &shared), "");
        if (shared.contexts.size() < 8) continue;
        SCOPED_TRACE(c.path);
        build_all_contexts(alone);
        std::vector<std::thread> threads;
        size_t const count = shared.contexts.size();
        for (size_t t = 0; t < 6; ++t)
            threads.emplace_back([&shared, count, t] {
                for (size_t k = 0; k < count; ++k) {
                    size_t const i = t % 2 ? (k * 7 + t * count / 6) % count : (count - 1 - k + t) % count;
                    build_compiled_context(shared.contexts[i].get());
                }
            });
        for (std::thread& thread : threads) thread.join();
        EXPECT_EQ(record_differences(shared), "");
        EXPECT_EQ(compiler_test::dump_syntax(shared), compiler_test::dump_syntax(alone));
        if (++rounds == 4) break;
    }
    EXPECT_GT(rounds, 0);
}

}  // namespace
