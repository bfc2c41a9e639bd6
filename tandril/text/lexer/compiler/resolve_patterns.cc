/*
 * Flattens a context's pattern list: match entries become ResolvedPatterns, and includes are
 * replaced by the patterns of the context they name. resolve_patterns and resolve_context_patterns
 * call each other for nested includes, appending to one output list. Two bounds in the state, on
 * depth and on entries visited, stop include loops. A finished flattening is kept for reuse unless
 * something inside it raised `unsettled`.
 */
#include "tandril/text/lexer/compiler/resolve_patterns.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <utility>

#include "core/log.h"
#include "tandril/text/lexer/compile_string_table.h"
#include "tandril/text/lexer/compiler/referenced_syntax.h"
#include "tandril/text/lexer/compiler/with_prototype.h"

namespace {

void log_missing_include(compile_state const& state, PatternDefinition const& include, uint16_t target) {
    log_helper() << "no such context " << state.table->string16(target).str()
                 << to_string(parse_error{include.include.location, "", ""}) << " of atom("
                 << (include.source == no_text ? std::string("NULL") : std::to_string(include.source)) << ")";
}

// The span is writable and lives in the state's id lists, which lets convert_match rewrite targets
// after the pattern has been given them.
std::span<uint16_t> ids_of(compile_state* state, std::vector<LocatedString> const& texts) {
    std::span<uint16_t> const ids = resolved_id_room(state->id_lists, texts.size());
    for (size_t i = 0; i < texts.size(); ++i) ids[i] = texts[i].id;
    return ids;
}

parse_result<ResolvedPattern> convert_match(compile_state* state, PatternDefinition const& p) {
    ResolvedPattern out;
    out.match = p.match.id;
    out.scope = p.scope.id;
    out.captures = ids_of(state, p.captures);
    out.action = p.action;
    // `targets` and out.targets view the same ids, so names resolved below show up in the pattern
    // without a second assignment.
    std::span<uint16_t> const targets = ids_of(state, p.targets);
    out.targets = targets;
    out.embed_scope = p.embed_scope.id;
    out.escape = p.escape.id;
    out.escape_captures = ids_of(state, p.escape_captures);
    out.branch_point = p.branch_point.id;
    out.pop = p.pop;
    text_id_map<uint32_t>& branch_points = *state->branch_points;
    // Ids follow first appearance: the size before the insert is the new id, so the first name
    // gets 0 and the second 1. A name met again keeps its id.
    if (out.branch_point != no_text && branch_points.find(out.branch_point) == branch_points.end().position())
        branch_points.insert({out.branch_point, branch_points.size()});

    bool const needs_target = p.action == action_push || p.action == action_set || p.action == action_embed;
    if (needs_target && p.targets.empty()) return parse_error{p.match.location, "", "at least one target is required"};
    if (p.action == action_embed && p.targets.size() > 1)
        return parse_error{p.targets[1].location, "", "only one target is allowed for embed"};
    if (p.action == action_branch && p.targets.size() < 2)
        return parse_error{p.match.location, "", "at least two targets are required for branch"};
    // An embed keeps its target as written; the file it names is loaded when the lexer enters it,
    // by load_syntax_reference.
    if (p.action != action_embed) {
        for (uint16_t& target : targets) {
            auto named = referenced_context_name(state, target);
            if (!named.ok()) return named.error();
            target = named.value();
        }
    }
    if (p.with_prototype.empty()) return out;
    // Raised before anything can return, so that no enclosing flattening holding this pattern is
    // kept and the with_prototype is applied again at each walk.
    ++state->unsettled;
    if (p.action != action_push && p.action != action_set)
        return parse_error{{}, "", "with_prototype is only valid in conjunction with push or set"};
    // The entries apply to the last target, the one that ends on top: for targets a and b, b is
    // swapped for its copy and a stays. Push and set were checked above to have a target, so
    // back() is valid.
    auto copy = apply_with_prototype(state, out.targets.back(), &p.with_prototype,
                                     with_prototype_hash(p.with_prototype, *state->table));
    if (!copy.ok()) return copy.error();
    targets.back() = copy.value();
    return out;
}

}  // namespace

std::optional<parse_error> resolve_patterns(compile_state* state, std::vector<PatternDefinition> const& patterns,
                                            std::vector<ResolvedPattern>* out, int depth) {
    if (depth >= max_include_depth) return parse_error{{}, "", "stack overflow, it's likely there's an include loop"};
    state->deepest = std::max(state->deepest, depth);
    for (size_t i = 0; i < patterns.size(); ++i) {
        PatternDefinition const& entry = patterns[i];
        // The count belongs to the compile state and runs on across calls. The entry that reaches
        // the bound still passes; the next one fails.
        if (++state->entries_visited > max_visited_pattern_entries)
            return parse_error{{}, "", "too many patterns after expanding includes, it's likely there's an include loop"};
        if (entry.kind == PatternDefinition::kind_match) {
            auto converted = convert_match(state, entry);
            if (!converted.ok()) return converted.error();
            out->push_back(converted.value());
            continue;
        }
        auto named = referenced_context_name(state, entry.include.id);
        if (!named.ok()) return named.error();
        uint16_t const target = named.value();
        // From inside a loaded file "$top_level_main" still means the main of the syntax being
        // compiled, since its name was left without a prefix.
        ContextDefinition const* included = state->find(target == top_level_main_id ? main_context_id : target);
        if (!included) {
            // A missing context is logged and skipped, not failed. The result is marked unsettled
            // because a later walk may find the context.
            ++state->unsettled;
            log_missing_include(*state, entry, target);
            continue;
        }
        // The prototype's patterns are appended before those of the included context, so they come
        // first in the list.
        if (entry.apply_prototype && included->meta_include_prototype && included->meta_prototype != no_text) {
            if (ContextDefinition const* prototype = state->find(included->meta_prototype)) {
                if (auto failure = resolve_context_patterns(state, *prototype, out, depth + 1)) return failure;
            } else {
                ++state->unsettled;
            }
        }
        if (auto failure = resolve_context_patterns(state, *included, out, depth + 1)) return failure;
    }
    return std::nullopt;
}

flattened_patterns const* reusable_flattening(compile_state* state, ContextDefinition const& context, int depth) {
    unsigned const found = state->flattened.find(&context);
    if (found == state->flattened.end().position()) return nullptr;
    flattened_patterns const& known = state->flattened.at(found).second;
    // Refuses reuse exactly where a fresh walk would break a bound: a flattening that went 3
    // levels down is refused at max_include_depth - 3. The caller then walks it and gets the
    // proper error.
    if (depth + known.depth >= max_include_depth ||
        state->entries_visited + known.entries > max_visited_pattern_entries)
        return nullptr;
    // Reuse is charged as if the entries had been walked, so the bounds trip at the same place
    // either way.
    state->entries_visited += known.entries;
    state->deepest = std::max(state->deepest, depth + known.depth);
    return &known;
}

std::optional<parse_error> resolve_context_patterns(compile_state* state, ContextDefinition const& context,
                                                    std::vector<ResolvedPattern>* out, int depth) {
    if (flattened_patterns const* known = reusable_flattening(state, context, depth)) {
        // The copied patterns share their id lists with the kept ones, so those ids must not be
        // changed after the flattening.
        out->insert(out->end(), known->patterns.begin(), known->patterns.end());
        return std::nullopt;
    }
    // `out` may already hold patterns from earlier entries; what lies past this mark is this
    // context's own share.
    size_t const start = out->size();
    unsigned long const entries = state->entries_visited;
    unsigned long const unsettled = state->unsettled;
    // The depth mark is lowered to this level to measure this context alone, then put back to the
    // larger of the two. With an outer mark of 5, a context at depth 2 that reaches 4 is kept with
    // depth 2, and the mark returns to 5.
    int const deepest = std::exchange(state->deepest, depth);
    auto failure = resolve_patterns(state, context.patterns, out, depth);
    int const reached = state->deepest;
    state->deepest = std::max(deepest, reached);
    // A kept flattening is walked again only past a bound, which fails, so
    // none is kept twice.
    if (failure || state->unsettled != unsettled) return failure;
    // Kept in the compile's arena, which frees them all at once.
    static_assert(std::is_trivially_copyable_v<ResolvedPattern> && std::is_trivially_destructible_v<ResolvedPattern>);
    size_t const count = out->size() - start;
    // An empty flattening is kept as well, with a null pointer and count 0, so a context without
    // patterns is also answered from the map.
    auto* const room = count == 0 ? nullptr
                                  : static_cast<ResolvedPattern*>(state->flattened_room.alloc(
                                        alignof(ResolvedPattern), count * sizeof(ResolvedPattern)));
    std::uninitialized_copy(out->begin() + static_cast<long>(start), out->end(), room);
    // Keyed by the context's address, so contexts must not move during the compile. The depth is
    // stored relative to this level, which makes the entry usable wherever the context is included
    // next.
    state->flattened.insert(
        {&context, flattened_patterns{{room, count}, state->entries_visited - entries, reached - depth}});
    return std::nullopt;
}
