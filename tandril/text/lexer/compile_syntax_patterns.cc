#include "tandril/text/lexer/compile_syntax_patterns.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/path_functions.h"
#include "core/parallel_for.h"
#include "tandril/text/lexer/back_reference_text.h"
#include "tandril/text/lexer/pattern_lexer.h"
#include "tandril/text/lexer/pattern_scope.h"
#include "tandril/text/lexer/scope_paths.h"
#include "tandril/text/uregex/back_references.h"

namespace {

source_code_location const compile_location{"compile_syntax_patterns", __FILE__, __LINE__};

// The scope paths of captures, each join made once a load: an included
// pattern is copied into every context that includes it, and its texts,
// pooled by the linker, come back as the same pointers.
class capture_joins {
public:
    capture_joins(ScopeNameTable& table, std::string& scratch) : table(table), scratch(scratch) {}

    std::vector<ScopeName const*> paths(ScopeName const* base, std::vector<char const*> const& texts, size_t first) {
        std::vector<ScopeName const*> out;
        out.reserve(texts.size() > first ? texts.size() - first : 0);
        for (size_t i = first; i < texts.size(); ++i) {
            if (!texts[i] || !*texts[i]) {
                out.push_back(nullptr);
                continue;
            }
            auto [found, added] = made.try_emplace({base, texts[i]}, nullptr);
            if (added) found->second = join_scope_path(base, table, texts[i], scratch);
            out.push_back(found->second);
        }
        return out;
    }

private:
    struct key_hash {
        size_t operator()(std::pair<ScopeName const*, char const*> const& key) const {
            return std::hash<void const*>()(key.first) * 31 + std::hash<void const*>()(key.second);
        }
    };
    ScopeNameTable& table;
    std::string& scratch;
    std::unordered_map<std::pair<ScopeName const*, char const*>, ScopeName const*, key_hash> made;
};

int32_t pop_count_of(LinkedPattern const& source) {
    switch (source.action) {
    case action_pop:
    case action_set: return source.pop ? source.pop : 1;
    case action_push:
    case action_embed:
    case action_branch: return source.pop;
    default: return 0;
    }
}

// The regex list of a context's patterns as the engines get it.
regex_list context_regex_list(LinkedContext const& from) {
    regex_list list;
    list.reserve(from.patterns.size());
    for (LinkedPattern const& source : from.patterns) {
        list.push_back(pattern_regex_entry(source.match, source.action, source.captures.size()));
        // The groups a scope name refers to are recorded as well.
        if (std::strchr(source.scope, '$')) list.back().capture_limit = -1;
    }
    return list;
}

ScopeName const* scope_or_null(ScopeNameTable& table, char const* text, std::string& scratch) {
    return text && *text ? join_scope_path(nullptr, table, text, scratch) : nullptr;
}

}  // namespace

bool anchors_at_entry(substring path) { return extension(path) != substring("corvane-syntax"); }

regex_list_entry pattern_regex_entry(char const* match, PatternAction action, size_t capture_count) {
    regex_list_entry entry;
    entry.text = match;
    entry.flag = action == action_none ? 1 : 0;
    entry.capture_limit = action == action_none ? static_cast<int32_t>(capture_count) : -1;
    return entry;
}

result<bool> compile_syntax_patterns(CompiledSyntax* syntax, std::vector<LinkedContext*> const& linked,
                                     std::string const& syntax_path, std::string const& base_scope) {
    ScopeNameTable& table = syntax->scope_names;
    std::string scratch;
    bool const first_file = syntax->contexts.empty();
    size_t const first_index = syntax->contexts.size();
    std::unordered_map<LinkedContext const*, CompiledContext*> compiled;
    bool const anchor_at_entry = anchors_at_entry(substring(syntax_path));

    // Contexts first, so that patterns can point at any of them.
    for (size_t i = 0; i < linked.size(); ++i) {
        LinkedContext const& from = *linked[i];
        auto context = std::make_unique<CompiledContext>();
        context->syntax = syntax;
        context->index = static_cast<int32_t>(first_index + i);
        context->clear_scopes = from.clear_scopes;
        context->version = from.version;
        context->anchor_at_entry = anchor_at_entry;
        context->has_entry_scope = from.has_entry_scope || (!first_file && i == 0);
        context->meta_scope = scope_or_null(table, from.meta_scope, scratch);
        if (context->has_entry_scope) {
            context->inner_scope = context->meta_scope;
            std::string entry = from.meta_content_scope;
            if (!first_file && i == 0 && entry.empty()) entry = base_scope;
            context->entry_scope = scope_or_null(table, entry.c_str(), scratch);
        } else {
            context->inner_scope = join_scope_path(context->meta_scope, table, from.meta_content_scope, scratch);
            if (context->inner_scope->length == 0) context->inner_scope = nullptr;
        }
        compiled[&from] = context.get();
        syntax->context_index[syntax_path + "#" + from.name] = context->index;
        syntax->context_sources[syntax_path].push_back({context->index, from.location});
        syntax->contexts.push_back(std::move(context));
    }

    // The regex lists first: checking them is much of a load, and it runs
    // beside the scopes, which touch nothing it does. A context's own copy
    // of its list is made beside both, from the same patterns.
    std::vector<deferred_regex_set> deferred;
    std::vector<std::pair<LinkedContext const*, CompiledContext*>> copied;
    for (size_t i = 0; i < linked.size(); ++i) {
        LinkedContext const& from = *linked[i];
        CompiledContext& context = *compiled[&from];
        for (size_t p = 0; p < from.patterns.size(); ++p) {
            LinkedPattern const& source = from.patterns[p];
            if (source.action != action_pop) continue;
            if (has_back_reference(substring(source.match))) context.has_back_references = true;
            context.pops.push_back({static_cast<int32_t>(p), pop_count_of(source)});
        }
        regex_list list = context_regex_list(from);
        if (context.has_back_references) {
            context.regex_texts = list;
            // Only the root is lexed without being pushed by a match: its
            // references have nothing to refer to.
            if (!first_file || i != 0) continue;
            for (pop_pattern const& pop : context.pops)
                list[static_cast<size_t>(pop.pattern)].text = fill_back_references(list[static_cast<size_t>(pop.pattern)].text, {});
        } else {
            copied.emplace_back(&from, &context);
        }
        deferred.push_back({&context.regexes, std::move(list)});
    }

    bool has_embed = false;
    uint32_t const branch_offset = first_file ? 0 : syntax->max_branch_id;
    auto scope_patterns = [&]() -> result<bool> {
        capture_joins joins(table, scratch);
        for (size_t i = 0; i < linked.size(); ++i) {
            LinkedContext const& from = *linked[i];
            CompiledContext& context = *compiled[&from];
            for (LinkedPattern const& source : from.patterns) {
                CompiledPattern pattern;
                pattern.action = source.action;
                std::vector<CompiledContext const*> targets;
                for (LinkedContext* target : source.targets) {
                    auto found = compiled.find(target);
                    if (found == compiled.end())
                        return result<bool>(compile_location, "Error in regex: a target context is not linked");
                    pattern.contexts.push_back(found->second);
                    targets.push_back(found->second);
                }
                bool const bound = source.action != action_embed || *source.embed_reference == 0;
                pattern_scope made = make_pattern_scope(table, context, source.action, targets, bound, source.scope, scratch);
                pattern.scope = made.scope;
                pattern.scope_clear = made.clear;
                pattern.scope_text = source.scope;
                for (char const* text : source.captures) pattern.capture_texts.push_back(text ? text : "");
                pattern.captures = joins.paths(pattern.scope, source.captures, 0);
                pattern.pop_count = pop_count_of(source);
                if (source.action == action_branch || source.action == action_fail) {
                    pattern.branch_id = source.branch_point + branch_offset;
                    syntax->max_branch_id = std::max(syntax->max_branch_id, pattern.branch_id);
                }
                if (source.action == action_embed) {
                    has_embed = true;
                    auto embed = std::make_shared<EmbedAction>();
                    embed->target_reference = source.embed_reference;
                    embed->escape_id = syntax->intern_regex_text(source.escape);
                    char const* escape_text = source.escape_captures.empty() ? "" : source.escape_captures[0];
                    embed->escape_scope = join_scope_path(context.inner_scope, table, escape_text, scratch);
                    embed->escape_captures = joins.paths(embed->escape_scope, source.escape_captures, 1);
                    embed->embed_scope = scope_or_null(table, source.embed_scope, scratch);
                    pattern.embed = std::move(embed);
                }
                context.patterns.push_back(std::move(pattern));
            }
        }
        return true;
    };
    task_pool* const pool = global_task_pool();
    result<bool> scoped = true;
    result<bool> checked = true;
    auto part = [&](int which) {
        if (which == 0) {
            scoped = scope_patterns();
        } else if (which == 1) {
            checked = defer_regex_sets(std::move(deferred), &syntax->program_cache);
        } else {
            for (auto const& [from, context] : copied) context->regex_texts = context_regex_list(*from);
        }
    };
    if (pool) {
        parallel_for<1>(pool, 0, 3, part);
    } else {
        for (int which = 0; which < 3; ++which) part(which);
    }
    if (!scoped.ok()) return scoped;
    if (!checked.ok()) return result<bool>(compile_location, "Error in regex: " + checked.error().message);

    ScopeName const* base = join_scope_path(nullptr, table, base_scope.c_str(), scratch);
    if (!first_file)
        syntax->add_empty_context(syntax_path, "__missing_context__", nullptr);
    if (has_embed && syntax->blank_context < 0)
        syntax->blank_context = syntax->add_empty_context("", "__blank__", nullptr);
    if (first_file && !linked.empty()) {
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
