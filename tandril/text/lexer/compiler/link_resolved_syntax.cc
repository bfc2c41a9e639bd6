#include "tandril/text/lexer/compiler/link_resolved_syntax.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "tandril/text/lexer/compile_string_table.h"
#include "tandril/text/lexer/context_reference.h"

namespace {

bool is_derived_name(substring name) {
    return is_anonymous_context_name(name) || is_hashed_context_name(name) || is_file_context_reference(name);
}

// Whether each id of the table names a context the compiler made, worked
// out once an id: targets repeat across the many patterns that include them.
class derived_names {
public:
    explicit derived_names(string_table const& table) : table_(table), known_(table.size(), unknown) {}
    bool operator()(uint16_t id) {
        if (id >= known_.size()) return is_derived_name(table_.string16(id));
        if (known_[id] == unknown) known_[id] = is_derived_name(table_.string16(id));
        return known_[id];
    }

private:
    static constexpr uint8_t unknown = 2;
    string_table const& table_;
    std::vector<uint8_t> known_;
};

// The resolved contexts that survive pruning: every root, and every context
// the compiler made that a surviving context refers to.
std::vector<std::pair<uint16_t, ResolvedContext const*>> kept_contexts(ResolvedSyntax const& syntax,
                                                                        string_table const& table) {
    std::vector<std::pair<uint16_t, ResolvedContext const*>> kept;
    derived_names derived(table);
    text_id_map<long> counts;
    auto count = [&](uint16_t name) -> long& {
        unsigned found = counts.find(name);
        return found == counts.end().position() ? counts.insert({name, 0}).second : counts.at(found).second;
    };
    for (auto const& [name, context] : syntax.contexts) {
        if (derived(name)) count(name);
        else kept.emplace_back(name, &context);
        for (ResolvedPattern const& pattern : context.patterns)
            for (uint16_t target : pattern.targets)
                if (derived(target)) ++count(target);
    }
    std::deque<uint16_t> unused;
    for (auto const& [name, references] : counts)
        if (references == 0) unused.push_back(name);
    while (!unused.empty()) {
        uint16_t const name = unused.front();
        unused.pop_front();
        unsigned found = syntax.contexts.find(name);
        if (found == syntax.contexts.end().position()) continue;
        for (ResolvedPattern const& pattern : syntax.contexts.at(found).second.patterns)
            for (uint16_t target : pattern.targets)
                if (derived(target) && --count(target) == 0) unused.push_back(target);
    }
    for (auto const& [name, references] : counts) {
        unsigned found = syntax.contexts.find(name);
        if (references != 0 && found != syntax.contexts.end().position())
            kept.emplace_back(name, &syntax.contexts.at(found).second);
    }
    std::sort(kept.begin(), kept.end(), [&](auto const& a, auto const& b) {
        if (a.first == main_context_id || b.first == main_context_id) return a.first == main_context_id && b.first != main_context_id;
        return table.string16(a.first).compare(table.string16(b.first)) < 0;
    });
    return kept;
}

struct linker {
    ResolvedSyntax const& syntax;
    string_table const& table;
    cstring_pool pool;
    std::string const& path;
    text_id_map<LinkedContext*> linked;
    // The pool's copy of each text by id: included patterns come back in
    // every context that includes them, with the same texts. Ids the table
    // did not issue (no text) share the last slot: their text is empty.
    std::vector<char const*> pooled = std::vector<char const*>(table.size() + 1, nullptr);

    char const* text(uint16_t id) {
        char const*& found = pooled[std::min<size_t>(id, table.size())];
        if (!found) found = pool.intern(table.string16(id));
        return found;
    }

    char const* scope_and_whole_match(ResolvedPattern const& p) {
        substring const whole = p.captures.empty() ? substring() : table.string16(p.captures[0]);
        substring const scope = table.string16(p.scope);
        if (whole.empty()) return text(p.scope);
        if (scope.empty()) return pool.intern(whole);
        return pool.intern(substring(scope.str() + " " + whole.str()));
    }

    std::vector<char const*> texts(std::vector<uint16_t> const& ids) {
        std::vector<char const*> out;
        out.reserve(ids.size());
        for (uint16_t id : ids) out.push_back(text(id));
        return out;
    }

    parse_result<LinkedPattern> link(ResolvedPattern const& p) {
        LinkedPattern out;
        bool const known = p.action >= action_push && p.action <= action_fail;
        out.action = known ? static_cast<PatternAction>(p.action) : action_none;
        bool const embeds_file = out.action == action_embed && p.targets.size() == 1 &&
                                 is_external_reference(table.string16(p.targets[0])).external;
        if (embeds_file) {
            out.embed_reference = text(p.targets[0]);
        } else if (out.action == action_push || out.action == action_set || out.action == action_branch ||
                   out.action == action_embed) {
            for (uint16_t target : p.targets) {
                uint16_t const key = target == top_level_main_id ? main_context_id : target;
                unsigned found = linked.find(key);
                if (found == linked.end().position())
                    return parse_error{{}, "", path + ": no such target " + table.string16(target).str()};
                out.targets.push_back(linked.at(found).second);
            }
        }
        if (out.action == action_branch || out.action == action_fail) {
            unsigned found = syntax.branch_points.find(p.branch_point);
            if (found == syntax.branch_points.end().position())
                return parse_error{{}, "", path + ": no such branch_point " + table.string16(p.branch_point).str()};
            out.branch_point = syntax.branch_points.at(found).second;
        }
        out.pop = p.pop;
        // Linked patterns keep capture scopes from group 1 on; group 0 scopes
        // the whole match, so it follows the pattern's scope and the other
        // groups nest in it. Escape captures keep group 0, the escape
        // match's own scope.
        if (!p.captures.empty()) out.captures = texts(std::vector<uint16_t>(p.captures.begin() + 1, p.captures.end()));
        out.scope = scope_and_whole_match(p);
        out.match = text(p.match);
        out.escape = text(p.escape);
        out.embed_scope = text(p.embed_scope);
        out.escape_captures = texts(p.escape_captures);
        return out;
    }
};

}  // namespace

parse_result<std::vector<LinkedContext*>> link_resolved_syntax(ResolvedSyntax const& syntax, string_table const& table,
                                                               memory_arena* arena, std::string const& path) {
    auto const kept = kept_contexts(syntax, table);
    linker run{syntax, table, cstring_pool(arena), path, {}};
    std::vector<LinkedContext*> out;
    char const* const syntax_scope = run.text(syntax.scope);
    for (auto const& [name, context] : kept) {
        LinkedContext* record =
            init_linked_context(run.pool, table.string16(context->file), context->location, table.string16(context->meta_scope),
                                table.string16(context->meta_content_scope), syntax_scope, context->clear_scopes);
        record->version = context->version;
        record->has_entry_scope = context->has_entry_scope;
        out.push_back(record);
        run.linked.insert({name, record});
    }
    for (size_t i = 0; i < kept.size(); ++i) {
        out[i]->name = run.text(kept[i].first);
        out[i]->patterns.reserve(kept[i].second->patterns.size());
        for (ResolvedPattern const& pattern : kept[i].second->patterns) {
            auto linked = run.link(pattern);
            if (!linked.ok()) {
                free_linked_contexts(out, *arena);
                return linked.error();
            }
            out[i]->patterns.push_back(std::move(linked.value()));
        }
    }
    return out;
}
