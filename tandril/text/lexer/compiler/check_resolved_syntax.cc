/*
 * Checks a resolved syntax for consistency with its string table and returns an empty string, or a
 * text describing the first problem found. It goes from the header ids through the branch point
 * numbering to the contexts and their patterns, and the pattern checks look branch points up in
 * the numbering tested before.
 */
#include <string>
#include <vector>

#include "tandril/text/lexer/compiler/resolved_syntax.h"

namespace {

// no_text is accepted as an absent value; callers that need a real name test for it themselves.
bool issued(string_table const& table, uint16_t id) { return id == no_text || id < table.size(); }

std::string first_unissued(string_table const& table, std::vector<uint16_t> const& ids) {
    for (uint16_t id : ids)
        if (!issued(table, id)) return "id " + std::to_string(id);
    return {};
}

}  // namespace

std::string check_resolved_syntax(ResolvedSyntax const& syntax, string_table const& table) {
    std::vector<uint16_t> header{syntax.name, syntax.symbol_name, syntax.first_line_match, syntax.scope};
    header.insert(header.end(), syntax.file_extensions.begin(), syntax.file_extensions.end());
    header.insert(header.end(), syntax.hidden_file_extensions.begin(), syntax.hidden_file_extensions.end());
    if (auto bad = first_unissued(table, header); !bad.empty()) return "the header holds unissued " + bad;

    // The entry for no_text must exist with id 0, so a pattern without a branch point still passes
    // the lookup further down.
    unsigned none = syntax.branch_points.find(no_text);
    if (none == syntax.branch_points.end().position() || syntax.branch_points.at(none).second != 0)
        return "no branch point is not numbered 0";
    std::vector<bool> numbered(syntax.branch_points.size(), false);
    for (auto const& [name, id] : syntax.branch_points) {
        if (!issued(table, name)) return "branch point name id " + std::to_string(name) + " is unissued";
        // Ids in range and without repeats use up every number: three entries must carry 0, 1 and
        // 2 in some order.
        if (id >= numbered.size() || numbered[id]) return "branch id " + std::to_string(id) + " is out of range or repeated";
        numbered[id] = true;
    }
    for (auto const& [name, context] : syntax.contexts) {
        std::string const where = "context " + table.string16(name).str() + ": ";
        if (!issued(table, name) || name == no_text) return "a context has the unissued name id " + std::to_string(name);
        if (auto bad = first_unissued(table, {context.file, context.meta_scope, context.meta_content_scope}); !bad.empty())
            return where + "unissued " + bad;
        for (size_t i = 0; i < context.patterns.size(); ++i) {
            ResolvedPattern const& p = context.patterns[i];
            std::string const at = where + "pattern " + std::to_string(i) + ": ";
            std::vector<uint16_t> ids{p.match, p.scope, p.embed_scope, p.escape, p.branch_point};
            for (auto const* list : {&p.captures, &p.targets, &p.escape_captures}) ids.insert(ids.end(), list->begin(), list->end());
            if (auto bad = first_unissued(table, ids); !bad.empty()) return at + "unissued " + bad;
            if (p.action > action_fail) return at + "action " + std::to_string(p.action);
            if (syntax.branch_points.find(p.branch_point) == syntax.branch_points.end().position())
                return at + "its branch point is not numbered";
            // Push, set and embed need at least one target; a branch is tested separately because
            // it needs two.
            bool const needs_target = p.action == action_push || p.action == action_set || p.action == action_embed;
            if (needs_target && p.targets.empty()) return at + "no target";
            if (p.action == action_branch && p.targets.size() < 2) return at + "a branch with fewer than two targets";
        }
    }
    return {};
}
