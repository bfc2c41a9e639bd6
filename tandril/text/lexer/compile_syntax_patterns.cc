#include "tandril/text/lexer/compile_syntax_patterns.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/path_functions.h"
#include "core/parallel_for.h"
#include "tandril/text/lexer/build_compiled_context.h"
#include "tandril/text/lexer/pattern_outline.h"
#include "tandril/text/lexer/pattern_lexer.h"
#include "tandril/text/lexer/scope_paths.h"

namespace {

source_code_location const compile_location{"compile_syntax_patterns", __FILE__, __LINE__};

// A pattern's entry by the pooled text it holds, so that a regex included
// into many contexts is listed for the check once.
struct entry_key {
    char const* text;
    uint32_t flag;
    int32_t capture_limit;
    friend bool operator==(entry_key const&, entry_key const&) = default;
};
struct entry_key_hash {
    size_t operator()(entry_key const& key) const {
        return std::hash<void const*>()(key.text) * 31 + key.flag * 7 + static_cast<uint32_t>(key.capture_limit);
    }
};

}  // namespace

bool anchors_at_entry(substring path) { return extension(path) != substring("corvane-syntax"); }

result<bool> compile_syntax_patterns(CompiledSyntax* syntax, std::vector<LinkedContext*>* contexts, memory_arena* arena,
                                     std::string const& syntax_path, std::string const& base_scope) {
    ScopeNameTable& table = syntax->scope_names;
    bool const first_file = syntax->contexts.empty();
    size_t const first_index = syntax->contexts.size();
    bool const anchor_at_entry = anchors_at_entry(substring(syntax_path));
    syntax->build_sources.push_back(std::make_unique<context_build_source>(table));
    context_build_source& source = *syntax->build_sources.back();
    source.linked.swap(*contexts);
    source.arena.attach(std::move(*arena));
    source.first_file = first_file;
    source.branch_offset = first_file ? 0 : syntax->max_branch_id;
    std::vector<LinkedContext*> const& linked = source.linked;
    std::string& scratch = source.scratch;

    // Contexts first, so that patterns can point at any of them; their
    // patterns are built when first entered.
    std::vector<std::pair<int32_t, source_location>>& sources = syntax->context_sources[syntax_path];
    sources.reserve(sources.size() + linked.size());
    syntax->context_index.reserve(syntax->context_index.size() + linked.size());
    std::string key = syntax_path + "#";
    size_t const key_prefix = key.size();
    for (size_t i = 0; i < linked.size(); ++i) {
        LinkedContext const& from = *linked[i];
        auto context = std::make_unique<CompiledContext>();
        context->syntax = syntax;
        context->index = static_cast<int32_t>(first_index + i);
        context->clear_scopes = from.clear_scopes;
        context->version = from.version;
        context->anchor_at_entry = anchor_at_entry;
        context->has_entry_scope = from.has_entry_scope || (!first_file && i == 0);
        context->meta_scope = scope_path_or_null(table, from.meta_scope, scratch);
        if (context->has_entry_scope) {
            context->inner_scope = context->meta_scope;
            std::string entry = from.meta_content_scope;
            if (!first_file && i == 0 && entry.empty()) entry = base_scope;
            context->entry_scope = scope_path_or_null(table, entry.c_str(), scratch);
        } else {
            context->inner_scope = join_scope_path(context->meta_scope, table, from.meta_content_scope, scratch);
            if (context->inner_scope->length == 0) context->inner_scope = nullptr;
        }
        context->linked_index = static_cast<int32_t>(i);
        context->build_source.store(&source, std::memory_order_relaxed);
        source.compiled[&from] = context.get();
        key.resize(key_prefix);
        key += from.name;
        syntax->context_index[key] = context->index;
        sources.push_back({context->index, from.location});
        syntax->contexts.push_back(std::move(context));
    }

    // Patterns not linked yet had their targets checked by their linker.
    for (LinkedContext const* from : linked)
        for (LinkedPattern const& pattern : from->patterns)
            for (LinkedContext* target : pattern.targets)
                if (!source.compiled.count(target))
                    return result<bool>(compile_location, "Error in regex: a target context is not linked");

    // The root, which every lexing enters first, is built now: on the pool
    // its own-engine program, the longest part of a load's set-up, is made
    // (or was started by the linker) beside the rest of it, in a workspace
    // of its own (the check uses the syntax's cache), and the first search
    // finds it. Its embeds' escapes are interned first, as the outlines
    // below would intern them.
    task_pool* const pool = global_task_pool();
    bool const has_root = first_file && !linked.empty();
    if (has_root) build_compiled_context(syntax->contexts.front().get());

    // What decides whether the file loads is made beside it: the branch ids
    // and escapes, and one list of the file's distinct regexes to check.
    bool has_embed = false;
    auto check = [&]() -> result<bool> {
        regex_list checked_list;
        std::unordered_set<entry_key, entry_key_hash> listed;
        // The outlines only read the records and their linker, so they are
        // read on the pool's threads; what they make is taken in order.
        std::vector<std::vector<pattern_outline>> outlined(linked.size());
        auto outline = [&](size_t i) { outline_patterns(*linked[i], &outlined[i]); };
        if (pool) {
            parallel_for<16>(pool, size_t{0}, linked.size(), outline);
        } else {
            for (size_t i = 0; i < linked.size(); ++i) outline(i);
        }
        for (size_t i = 0; i < linked.size(); ++i) {
            std::vector<pattern_outline> const& outlines = outlined[i];
            for (pattern_outline const& pattern : outlines) {
                if (pattern.action == action_branch || pattern.action == action_fail)
                    syntax->max_branch_id = std::max(syntax->max_branch_id, pattern.branch_point + source.branch_offset);
                if (pattern.action == action_embed) {
                    has_embed = true;
                    syntax->intern_regex_text(pattern.escape);
                }
            }
            // A context with back-references is searched only as copies
            // filled with the texts that entered it, except the root, filled
            // with none.
            bool const back_references = pops_refer_back(outlines);
            bool const root = first_file && i == 0;
            if (back_references && !root) continue;
            for (pattern_outline const& pattern : outlines) {
                if (back_references && pattern.action == action_pop)
                    checked_list.push_back(outline_regex_entry(pattern, true));
                else if (listed.insert({pattern.match, pattern.options.flag, pattern.options.capture_limit}).second)
                    checked_list.push_back(outline_regex_entry(pattern, false));
            }
        }
        PatternRegexSet checked_set;
        std::vector<deferred_regex_set> sets;
        sets.push_back({&checked_set, std::move(checked_list)});
        return defer_regex_sets(std::move(sets), &syntax->program_cache);
    };
    result<bool> checked = true;
    SP<shared_regex_program> root_program;
    SP<regex_program_ahead> const ahead = linked.empty() ? nullptr : linked.front()->root_program;
    auto part = [&](int which) {
        if (which == 0) {
            checked = check();
        } else if (!has_root) {
            // A file that is not the syntax's first has no root; its
            // compile, if begun, ends within the load.
            if (ahead) ahead->take();
        } else if (pool) {
            // The linker's program, or this part's own when the pool had
            // not begun it.
            if (ahead) root_program = ahead->take();
            if (!root_program)
                root_program = compile_regex_program_apart(syntax->contexts.front()->regexes.deferred_list);
        }
    };
    if (pool) {
        parallel_for<1>(pool, 0, 2, part);
    } else {
        part(0);
    }
    if (!checked.ok()) return result<bool>(compile_location, "Error in regex: " + checked.error().message);
    if (root_program) adopt_regex_program(&syntax->program_cache, std::move(root_program));

    ScopeName const* base = join_scope_path(nullptr, table, base_scope.c_str(), scratch);
    if (!first_file)
        syntax->add_empty_context(syntax_path, "__missing_context__", nullptr);
    if (has_embed && syntax->blank_context < 0)
        syntax->blank_context = syntax->add_empty_context("", "__blank__", nullptr);
    if (has_root) {
        syntax->root_state = std::make_unique<LexerState>();
        LexerState& root = *syntax->root_state;
        root.syntax = syntax;
        root.context = syntax->contexts.front().get();
        root.scope = root.content_scope = base;
        syntax->main_context = &root;
        syntax->lexer = compiled_pattern_lexer();
        syntax->last_own_context = static_cast<int32_t>(syntax->contexts.size()) - 1;
    }
    return true;
}
