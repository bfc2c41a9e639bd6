/*
 * Turns parsed context entries into PatternDefinitions, one for each match or include, and writes
 * meta keys into the ContextDefinition when one is given. read_context_entries settles an entry's
 * source file, rejects hyphenated keys, offers the entry to the meta reader and handles what is
 * left as an include or match. A match's with_prototype list goes back through
 * read_context_entries with the same string table and branch point set. The first error ends the
 * read, while patterns already appended stay in the output.
 */
#include "tandril/text/lexer/context_entries_reader.h"

#include <cctype>
#include <tuple>

#include "tandril/text/lexer/syntax_value_access.h"

namespace {

parse_error refusal(value const& at, substring file, char const* message) {
    return parse_error{location_of(at), file.str(), message};
}

bool member(value const& map, substring key, value const** out) { return map.find_member(key, out); }

bool has(value const& map, substring key) { return map.has_member(key); }

bool is_true(value const& v) { return v.kind() == vkBOOL && v.as_bool(); }

// The group index as atoi reads it, taken as unsigned; anything above 256
// (a negative number included) comes back as 257.
unsigned capture_index(std::string const& key) {
    char const* p = key.c_str();
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    long n = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        n = n * 10 + (*p - '0');
        // The bound is tested after each digit, so n stays below 2570 and a long key cannot
        // overflow it. Reading stops at the first other character: 12x gives 12, and x gives 0.
        if (n > max_capture_group) return max_capture_group + 1;
    }
    if (negative && n != 0) return max_capture_group + 1;
    return static_cast<unsigned>(n);
}

// The meta keys of one entry; true when one of them consumed it.
std::optional<parse_error> read_meta_entry(value const& entry, ContextDefinition* context, substring file,
                                           string_table* table, bool* consumed) {
    *consumed = true;
    // consumed is already true here, so each early return claims the entry; only the end of the
    // function takes it back. The first key that fits wins and the rest of the entry is left
    // unread.
    value const* v = nullptr;
    if (get_located_string_member(entry, "meta_scope", table, &context->meta_scope)) return {};
    if (get_located_string_member(entry, "meta_content_scope", table, &context->meta_content_scope)) return {};
    if (member(entry, "meta_include_prototype", &v) && v->kind() == vkBOOL) {
        context->meta_include_prototype = v->as_bool();
        return {};
    }
    if (get_string_id_member(entry, "meta_prototype", table, &context->meta_prototype)) return {};
    for (auto [key, mode, other] : {std::tuple{"meta_prepend", ContextDefinition::meta_prepend,
                                               ContextDefinition::meta_append},
                                    std::tuple{"meta_append", ContextDefinition::meta_append,
                                               ContextDefinition::meta_prepend}}) {
        if (!member(entry, key, &v)) continue;
        if (is_true(*v)) {
            // The mode belongs to the context, so the clash is also found between two separate
            // entries. A key whose value is not true is consumed without changing the mode.
            if (context->meta_mode == other) {
                return refusal(entry, file, "meta_prepend and meta_append are exclusive options");
            }
            context->meta_mode = mode;
        }
        return {};
    }
    if (member(entry, "clear_scopes", &v)) {
        long n = 0;
        if (v->kind() == vkBOOL) {
            // true is kept as -1, a value no integer can produce because anything below 1 is
            // refused.
            context->clear_scopes = v->as_bool() ? -1 : 0;
        } else if (v->copy_to(&n)) {
            if (n < 1) return refusal(entry, file, "clear_scopes must be greater than or equal to 1");
            context->clear_scopes = n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
        } else {
            return refusal(entry, file, "clear_scopes must be a boolean or an integer");
        }
        return {};
    }
    *consumed = false;
    return {};
}

// A lone string becomes a list of one, so later code sees targets in one form. The list is emptied
// again on refusal, so that no partly read targets remain.
std::optional<parse_error> read_targets(value const& action, substring file, string_table* table,
                                        PatternDefinition* pattern) {
    if (action.kind() == vkSTRING) {
        pattern->targets.assign(1, located_string(action, table));
        return {};
    }
    if (action.kind() == vkARRAY && read_located_string_list(action, table, &pattern->targets)) return {};
    pattern->targets.clear();
    return refusal(action, file, "unexpected action type, expected string or a list of strings");
}

// The action of a match entry, its targets, scope, captures and
// "with_prototype" list.
std::optional<parse_error> read_match_entry(value const& entry, substring file, uint16_t default_source,
                                            branch_point_set* branch_points, string_table* table,
                                            PatternDefinition* p) {
    value const* v = nullptr;
    // Set by branch, embed, push and set, whose targets are read together after the chain; fail
    // and pop have none. The chain's order is the precedence: an entry with both push and set is a
    // push.
    value const* deciding = nullptr;  // the value whose targets the action takes
    if (member(entry, "branch", &v)) {
        deciding = v;
        p->action = action_branch;
        if (auto e = read_pop(entry, p, *table)) return e;
        value const* name = nullptr;
        if (!member(entry, "branch_point", &name) || name->kind() != vkSTRING) {
            return refusal(entry, file, "must specify branch_point with branch");
        }
        p->branch_point = located_string(*name, table);
        // The set is shared with nested with_prototype lists, so a name used in one of them
        // clashes with the same name outside it. fail only refers to a name and does not enter it.
        if (!branch_points->insert(p->branch_point.id).second) {
            return parse_error{location_of(*name), file.str(), "duplicate branch_point " + name->as_string()};
        }
    } else if (member(entry, "fail", &v) && v->kind() == vkSTRING) {
        p->branch_point = located_string(*v, table);
        p->action = action_fail;
        value const* other = nullptr;
        if (member(entry, "scope", &other) && other->kind() == vkSTRING) {
            return refusal(*other, file, "may not specify scope with fail");
        }
        if (member(entry, "captures", &other)) return refusal(*other, file, "may not specify captures with fail");
    } else if (member(entry, "embed", &v)) {
        deciding = v;
        p->action = action_embed;
        if (auto e = read_pop(entry, p, *table)) return e;
        get_located_string_member(entry, "embed_scope", table, &p->embed_scope);
        if (!get_located_string_member(entry, "escape", table, &p->escape)) {
            return refusal(entry, file, "must specify escape with embed");
        }
        value const* captures = nullptr;
        if (member(entry, "escape_captures", &captures) && captures->kind() == vkOBJECT) {
            auto read = read_captures(entry, *captures, file, table);
            if (!read.ok()) return read.error();
            p->escape_captures = std::move(read.value());
        }
    } else if (member(entry, "push", &v)) {
        deciding = v;
        p->action = action_push;
        if (auto e = read_pop(entry, p, *table)) return e;
    } else if (member(entry, "set", &v)) {
        deciding = v;
        p->action = action_set;
        if (auto e = read_pop(entry, p, *table)) return e;
        // A set replaces the current context, so without a count it pops one; a pop of 2 beside it
        // stays 2. A push without a count keeps 0.
        if (p->pop == 0) p->pop = 1;
    } else if (member(entry, "pop", &v)) {
        long n = 0;
        if (v->kind() == vkBOOL) {
            // false leaves both the action and the count at their defaults.
            if (v->as_bool()) {
                p->action = action_pop;
                p->pop = 1;
            }
        } else if (v->copy_to(&n)) {
            if (n < 1) return refusal(entry, file, "pop must be true or an integer >= 1");
            p->action = action_pop;
            p->pop = n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
        }
    }
    if (deciding) {
        if (auto e = read_targets(*deciding, file, table, p)) return e;
    }
    get_located_string_member(entry, "scope", table, &p->scope);
    value const* captures = nullptr;
    if (member(entry, "captures", &captures) && captures->kind() == vkOBJECT) {
        auto read = read_captures(entry, *captures, file, table);
        if (!read.ok()) return read.error();
        p->captures = std::move(read.value());
    }
    value const* with_prototype = nullptr;
    // The null context means that meta keys are not recognised here, so an entry holding just
    // meta_scope is refused. Nested entries without a __source__ fall back to default_source, not
    // to the source of the enclosing match.
    if (member(entry, "with_prototype", &with_prototype) && with_prototype->kind() == vkARRAY) {
        return read_context_entries(default_source, *with_prototype, &p->with_prototype, nullptr, branch_points,
                                    table);
    }
    return {};
}

}  // namespace

// Reads the pop count that goes with branch, embed, push or set; the action is left to the caller.
// An absent key or false keeps the count as it was. pattern->source must be set already, because
// the error takes its file name from it.
std::optional<parse_error> read_pop(value const& entry, PatternDefinition* pattern, string_table const& table) {
    value const* v = nullptr;
    if (!member(entry, "pop", &v)) return {};
    long n = 0;
    if (v->kind() == vkBOOL) {
        if (v->as_bool()) pattern->pop = 1;
    } else if (v->copy_to(&n)) {
        if (n < 1) return parse_error{location_of(entry), table.string16(pattern->source).str(),
                                      "pop must be true or an integer >= 1"};
        // Larger counts are capped instead of wrapping: 3000000000 in a 64-bit long becomes
        // 2147483647.
        pattern->pop = n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
    }
    return {};
}

parse_result<std::vector<LocatedString>> read_captures(value const& entry, value const& captures, substring file,
                                                       string_table* table) {
    // Indexed by group number, with default entries for groups not named: keys 1 and 3 give four
    // elements, of which 0 and 2 are blank. The index bound keeps the list to at most 257.
    std::vector<LocatedString> groups;
    for (auto const& [key, scope] : captures.as_object()) {
        unsigned index = capture_index(key);
        // capture_index gives 0 for text without digits too, so zero counts only when the key is
        // exactly 0; x and 00 are refused.
        if (index > max_capture_group || (index == 0 && key != "0")) return refusal(entry, file, "bad capture index");
        if (scope.kind() != vkSTRING) return refusal(entry, file, "capture scope must be a string");
        if (groups.size() <= index) groups.resize(index + 1);
        // Different keys may give one index, such as 1 and 01; the one visited last stays.
        groups[index] = located_string(scope, table);
    }
    return groups;
}

std::optional<parse_error> read_context_entries(uint16_t default_source, value const& entries,
                                                std::vector<PatternDefinition>* patterns, ContextDefinition* context,
                                                branch_point_set* branch_points, string_table* table) {
    // Checked before anything else, for nested lists as well, so that a hyphenated key is reported
    // even when the rest of the entry is valid.
    static char const* const hyphenated[][2] = {
        {"meta-scope", "expected meta_scope, not meta-scope"},
        {"meta-content-scope", "expected meta_content_scope, not meta-content-scope"},
        {"meta-include-prototype", "expected meta_include_prototype, not meta-include-prototype"},
        {"with-prototype", "expected with_prototype, not with-prototype"},
    };
    for (value const& entry : entries.as_array()) {
        PatternDefinition p;
        // The default goes in first and __source__ replaces it if present. This comes before the
        // checks because each refusal names the file.
        p.source = default_source;
        get_string_id_member(entry, "__source__", table, &p.source);
        std::string const file = table->string16(p.source).str();
        for (auto const& [key, message] : hyphenated) {
            if (has(entry, key)) return refusal(entry, file, message);
        }
        if (context) {
            bool consumed = false;
            if (auto e = read_meta_entry(entry, context, file, table, &consumed)) return e;
            if (consumed) continue;
        }
        value const* match = nullptr;
        value const* include = nullptr;
        bool has_match = member(entry, "match", &match);
        bool has_include = member(entry, "include", &include);
        if (has_match && has_include) return refusal(entry, file, "must specify match or include, not both");
        if (!has_match && !has_include) return refusal(entry, file, "expected match or include");
        if (has_include) {
            p.kind = PatternDefinition::kind_include;
            if (include->kind() != vkSTRING) return refusal(entry, file, "include must be a string");
            // An empty target is still a target: kept as text, so that the
            // compiler reports it as a context it cannot find.
            p.include = LocatedString{table->intern16(include->as_string()), location_of(*include)};
            value const* apply = nullptr;
            if (member(entry, "apply_prototype", &apply) && apply->kind() == vkBOOL) p.apply_prototype = apply->as_bool();
            patterns->push_back(std::move(p));
            continue;
        }
        if (match->kind() != vkSTRING) return refusal(*match, file, "invalid type for match");
        p.match = located_string(*match, table);
        // The pattern is appended only once its whole entry has been read, so a failed match
        // leaves no partial one behind.
        if (auto e = read_match_entry(entry, file, default_source, branch_points, table, &p)) return e;
        patterns->push_back(std::move(p));
    }
    return {};
}
