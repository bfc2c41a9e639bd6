#include "tandril/text/lexer/build_compiled_context.h"

#include <mutex>

#include "core/dcheck.h"
#include "tandril/text/lexer/pattern_outline.h"
#include "tandril/text/lexer/pattern_scope.h"
#include "tandril/text/lexer/regex_program_ahead.h"
#include "tandril/text/lexer/scope_paths.h"

namespace {

CompiledPattern build_pattern(context_build_source& source, CompiledContext& context, LinkedPattern const& from) {
    CompiledSyntax& syntax = *context.syntax;
    ScopeNameTable& table = syntax.scope_names;
    CompiledPattern pattern;
    pattern.action = from.action;
    std::vector<CompiledContext const*> targets;
    // The load checked that every target is one of the file's contexts.
    for (LinkedContext* target : from.targets) {
        CompiledContext* compiled = source.compiled.at(target);
        pattern.contexts.push_back(compiled);
        targets.push_back(compiled);
    }
    bool const bound = from.action != action_embed || *from.embed_reference == 0;
    pattern_scope made = make_pattern_scope(table, context, from.action, targets, bound, from.scope, source.scratch);
    pattern.scope = made.scope;
    pattern.scope_clear = made.clear;
    pattern.scope_text = from.scope;
    for (char const* text : from.captures) pattern.capture_texts.push_back(text ? text : "");
    pattern.captures = source.joins.paths(pattern.scope, from.captures, 0);
    pattern.pop_count = pop_count_of(from);
    if (from.action == action_branch || from.action == action_fail) pattern.branch_id = from.branch_point + source.branch_offset;
    if (from.action == action_embed) {
        auto embed = std::make_shared<EmbedAction>();
        embed->target_reference = from.embed_reference;
        // Interned at load, so the id is the one the load gave.
        embed->escape_id = syntax.intern_regex_text(from.escape);
        char const* escape_text = from.escape_captures.empty() ? "" : from.escape_captures[0];
        embed->escape_scope = join_scope_path(context.inner_scope, table, escape_text, source.scratch);
        embed->escape_captures = source.joins.paths(embed->escape_scope, from.escape_captures, 1);
        embed->embed_scope = scope_path_or_null(table, from.embed_scope, source.scratch);
        pattern.embed = std::move(embed);
    }
    return pattern;
}

// What a context's regexes are: the texts of its patterns, whether a pop
// refers to a group of the match that pushed it, and the list its set is
// searched with. Only the root is lexed without being pushed by a match:
// its references have nothing to refer to. Other such contexts have no
// list, since they are searched only as copies specialised to their texts.
struct context_regexes {
    regex_list texts;
    bool has_back_references = false;
    bool searched = true;
    regex_list list;
};

// From the outlines, so that a target's list is had without linking it.
context_regexes regexes_of(context_build_source const& source, LinkedContext const& from, int32_t linked_index) {
    std::vector<pattern_outline> outlines;
    outline_patterns(from, &outlines);
    context_regexes out;
    out.texts.reserve(outlines.size());
    for (pattern_outline const& pattern : outlines) out.texts.push_back(outline_regex_entry(pattern, false));
    out.has_back_references = pops_refer_back(outlines);
    if (!out.has_back_references) {
        out.list = out.texts;
    } else {
        out.searched = source.first_file && linked_index == 0;
        if (out.searched) out.list = root_regex_list(outlines);
    }
    return out;
}

void build_now(context_build_source& source, CompiledContext& context, LinkedContext const& from) {
    context.patterns.reserve(from.patterns.size());
    for (size_t p = 0; p < from.patterns.size(); ++p) {
        LinkedPattern const& pattern = from.patterns[p];
        context.patterns.push_back(build_pattern(source, context, pattern));
        if (pattern.action == action_pop) context.pops.push_back({static_cast<int32_t>(p), pop_count_of(pattern)});
    }
    context_regexes made = regexes_of(source, from, context.linked_index);
    context.has_back_references = made.has_back_references;
    context.regex_texts = std::move(made.texts);
    if (!made.searched) return;
    // The load checked every regex: the set is built when first searched.
    SP<regex_program_ahead> ahead = std::move(context.regexes.ahead);
    context.regexes = PatternRegexSet{};
    context.regexes.deferred_list = std::move(made.list);
    context.regexes.deferred_cache = &context.syntax->program_cache;
    context.regexes.ahead = std::move(ahead);
}

// The program started ahead for an equal list, or one started now: the
// first context built takes it, and the others find it among the syntax's.
SP<regex_program_ahead> program_ahead(CompiledSyntax* syntax, task_pool* pool, regex_list list) {
    if (list.empty()) return nullptr;
    std::vector<SP<regex_program_ahead>>& equal_hash = syntax->programs_ahead[hash_regex_list(list)];
    for (SP<regex_program_ahead> const& started : equal_hash)
        if (started->regexes() == list) return started;
    equal_hash.push_back(start_regex_program_ahead(pool, std::move(list)));
    return equal_hash.back();
}

// The programs of the unbuilt contexts the context's patterns enter, started
// on the task pool: the lexer often enters one soon, and most of a first
// entry's time is its program's compile.
void start_target_programs(context_build_source& source, LinkedContext const& from) {
    task_pool* const pool = regex_program_ahead_pool();
    if (!pool) return;
    for (LinkedPattern const& pattern : from.patterns)
        for (LinkedContext* target : pattern.targets) {
            CompiledContext* const compiled = source.compiled.at(target);
            if (!compiled->build_source.load(std::memory_order_relaxed) || compiled->regexes.ahead) continue;
            context_regexes made = regexes_of(source, *target, compiled->linked_index);
            if (made.searched) compiled->regexes.ahead = program_ahead(compiled->syntax, pool, std::move(made.list));
        }
}

// build_compiled_context, starting the targets' programs when asked.
void build_context(CompiledContext* context, bool start_targets) {
    if (!context->build_source.load(std::memory_order_acquire)) return;
    std::lock_guard lock(context->syntax->context_build_mutex);
    context_build_source* const source = context->build_source.load(std::memory_order_relaxed);
    if (!source) return;
    LinkedContext* const from = source->linked[static_cast<size_t>(context->linked_index)];
    link_patterns(from);
    build_now(*source, *context, *from);
    // The scope paths of a syntax's own contexts are part of it as built,
    // which its cache holds, however late they were made.
    CompiledSyntax& syntax = *context->syntax;
    if (context->index <= syntax.last_own_context && syntax.last_cached_scope_path >= 0)
        syntax.last_cached_scope_path = static_cast<int32_t>(syntax.scope_names.size()) - 1;
    context->build_source.store(nullptr, std::memory_order_release);
    if (start_targets) start_target_programs(*source, *from);
    CORVANE_DCHECK(check_compiled_context(*context));
}

}  // namespace

std::vector<ScopeName const*> capture_joins::paths(ScopeName const* base, std::vector<char const*> const& texts,
                                                   size_t first) {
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

void build_compiled_context(CompiledContext* context) { build_context(context, true); }

std::string check_compiled_context(CompiledContext const& context) {
    context_build_source const* const source = context.build_source.load(std::memory_order_acquire);
    if (source) {
        if (context.linked_index < 0 || static_cast<size_t>(context.linked_index) >= source->linked.size())
            return "an unbuilt context names no linked record";
        if (source->compiled.at(source->linked[static_cast<size_t>(context.linked_index)]) != &context)
            return "an unbuilt context names another context's record";
        if (!context.patterns.empty() || !context.pops.empty() || !context.regex_texts.empty() ||
            context.regexes.built || context.regexes.deferred_cache)
            return "an unbuilt context holds built parts";
        return "";
    }
    if (context.regex_texts.size() != context.patterns.size()) return "a context's regex list and patterns differ in size";
    for (pop_pattern const& pop : context.pops)
        if (pop.pattern < 0 || static_cast<size_t>(pop.pattern) >= context.patterns.size() ||
            context.patterns[static_cast<size_t>(pop.pattern)].action != action_pop)
            return "a context's pop names no pop pattern";
    if (context.regexes.deferred_cache && context.regexes.deferred_list.size() != context.patterns.size())
        return "a context's deferred set and patterns differ in size";
    for (CompiledPattern const& pattern : context.patterns)
        for (CompiledContext const* target : pattern.contexts)
            if (!target || target->syntax != context.syntax) return "a pattern enters a context of another syntax";
    return "";
}

void build_all_contexts(CompiledSyntax const& syntax) {
    // Every context is built: none needs its program ahead.
    for (auto const& context : syntax.contexts) build_context(context.get(), false);
}
