/*
 * Parses one JSON layer and adds it to the caller's ColorSchemeData. Globals and variables go into
 * maps, where a later layer's entry replaces the earlier one of the same key, while rules are
 * appended, so calling this once per layer in merge order builds up the whole scheme. The alias
 * list is shared between layers and updated after each rule. Reading stops at the first error, and
 * what was stored before it stays in the data.
 */
#include "tandril/text/syntax/read_scheme_json.h"

#include "core/error.h"
#include "core/json_reader.h"
#include "core/string_buffer.h"

namespace {

constexpr unsigned long largest_scheme = 1073741824;

parse_error failure(std::string message, value const* where = nullptr) {
    parse_error e;
    e.message = std::move(message);
    if (where) e.location = make_source_location(where->source_line(), where->source_column());
    return e;
}

// The result of from_value is ignored, so a member that does not convert does not fail the rule,
// unlike in read_strings.
void read_text(value const& rule, char const* key, std::string const& source, ColorValue* out) {
    value const* member;
    if (rule.find_member(key, &member)) ColorValue::from_value(*member, source, out);
}

SchemeRule read_rule(value const& object, std::string const& source) {
    SchemeRule rule;
    read_text(object, "scope", source, &rule.scope);
    read_text(object, "background", source, &rule.background);
    read_text(object, "selection_foreground", source, &rule.selection_foreground);
    read_text(object, "foreground_adjust", source, &rule.foreground_adjust);
    read_text(object, "font_style", source, &rule.font_style);
    // An empty font style is a reset, which still counts as a font style.
    value const* font_style;
    // Testing the kind keeps a font_style of another type from turning into a reset when the text
    // is empty.
    if (object.find_member("font_style", &font_style) && font_style->kind() == vkSTRING && rule.font_style.text.empty()) {
        rule.font_style.text = "reset";
    }
    value const* foreground;
    if (object.find_member("foreground", &foreground)) {
        if (foreground->kind() == vkARRAY) {
            // The list stops at the first entry that is not a string.
            for (value const& entry : foreground->as_array()) {
                ColorValue text;
                // The list ["#f00", 5, "#00f"] therefore leaves one entry, "#f00".
                if (!ColorValue::from_value(entry, std::string(), &text)) break;
                rule.foreground_list.push_back(std::move(text));
            }
        } else {
            ColorValue::from_value(*foreground, source, &rule.foreground);
        }
    }
    return rule;
}

// A rule with the new scope settles the alias for good. One with the old scope is remembered as a
// copy, and a later one replaces it, so the last wins. If old comes first and new follows, the
// alias is both copied and defined, and SelectorStyler::load then adds nothing for it. Whole texts
// are compared: a rule for "a, b" matches neither "a" nor "b".
void mark_aliases(SchemeRule const& rule, std::vector<ScopeAlias>* aliases) {
    for (ScopeAlias& alias : *aliases) {
        if (alias.defined) continue;
        if (rule.scope.text == alias.new_scope) {
            alias.defined = true;
        } else if (rule.scope.text == alias.old_scope) {
            alias.rule = rule;
            alias.copied = true;
        }
    }
}

// Every member must be a string; each replaces what an earlier layer stored.
std::optional<parse_error> read_strings(value const& object, char const* not_map, char const* not_string,
                                        std::string const& source, std::map<std::string, ColorValue>* out) {
    if (object.kind() != vkOBJECT) return failure(not_map, &object);
    for (auto const& [key, member] : object.as_object()) {
        ColorValue text;
        if (!ColorValue::from_value(member, source, &text)) return failure(not_string);
        (*out)[key] = std::move(text);
    }
    return std::nullopt;
}

}  // namespace

std::optional<parse_error> read_scheme_json(resource_loader* loader, substring path, ColorSchemeData* data,
                                            std::vector<ScopeAlias>* aliases) {
    std::string const source = path.str();
    string_buffer bytes;
    if (!loader->read_resource(path, &bytes, largest_scheme, nullptr)) return failure("Unable to read " + source);
    value root;
    int line = -1, column = -1;
    char const* message = "";
    if (!parse_value(substring(bytes.data, bytes.data + bytes.length), &root, &line, &column, &message)) {
        error e;
        e.action = "parse corvane-color-scheme";
        e.message = message;
        // The position goes into the formatted text here, not into the location of the
        // parse_error.
        e.add_context(source, line, column);
        return failure(e.format());
    }
    if (root.kind() != vkOBJECT) return failure("top level value must be a map", &root);

    value const* globals;
    // "defaults" is looked up only when "globals" is missing; in a file with both it is ignored.
    if (root.find_member("globals", &globals) || root.find_member("defaults", &globals)) {
        if (auto e = read_strings(*globals, "globals must be a map", "globals values must be strings", source,
                                  &data->globals)) {
            return e;
        }
    }
    value const* variables;
    if (root.find_member("variables", &variables)) {
        if (auto e = read_strings(*variables, "variables must be a map", "variable values must be strings", source,
                                  &data->variables)) {
            return e;
        }
    }
    value const* rules;
    // A layer without rules is complete: it may just replace globals or variables.
    if (!root.find_member("rules", &rules)) return std::nullopt;
    if (rules->kind() != vkARRAY) return failure("rules must be a vector", rules);
    for (value const& object : rules->as_array()) {
        if (object.kind() != vkOBJECT) return failure("rules must be maps");
        data->rules.push_back(read_rule(object, source));
        // An alias stores its own copy of the rule, so later growth of the rules vector does not
        // affect it.
        mark_aliases(data->rules.back(), aliases);
    }
    return std::nullopt;
}
