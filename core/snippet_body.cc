/*
 * Parses a snippet body into a tree of text and dollar nodes, and expands such a tree into text.
 * tokenize_snippet runs a state machine over the characters with a stack of open placeholder
 * levels. It then walks the finished tree twice, first recording one placeholder per numbered
 * field, then copying it into that field's occurrences within a budget. expand_snippet_nodes walks
 * the result with the caller's variables and passes values through the transform hook when one is
 * set.
 */
#include "core/snippet_body.h"

#include <utility>

char const* snippet_parse_message(int result) {
    switch (result) {
    case snippet_empty_key: return "Empty key";
    case snippet_missing_brace: return "Missing brace";
    case snippet_malformed_regex: return "Malformed regex";
    case snippet_too_deep: return "Nested too deeply";
    default: return "";
    }
}

namespace {

bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }
bool is_name_start(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_name_char(char32_t c) { return is_name_start(c) || is_digit(c); }

using placeholder_records = std::map<std::u32string, snippet_level>;

// What a copy of the level costs against the copy budget.
size_t copy_cost(snippet_level const& level) {
    // One unit per node plus its characters, children included: a level holding just the text
    // "abc" costs 4, and an empty level costs 0.
    size_t n = 0;
    for (snippet_node const& node : level)
        n += 1 + node.text.size() + node.regex.size() + node.format.size() + node.options.size() +
             copy_cost(node.children);
    return n;
}

// Children before the node itself; the first record of a name wins.
void collect_placeholders(snippet_level const& level, placeholder_records* records) {
    for (snippet_node const& node : level) {
        if (node.kind != snippet_node::dollar_kind) continue;
        // Going down first means that ${1:a${1:b}} records "b" for field 1, not the outer text.
        collect_placeholders(node.children, records);
        if (is_snippet_field_name(node.text) && node.regex.empty() && !node.children.empty())
            records->try_emplace(node.text, node.children);
    }
}

// Gives every occurrence of a field the recorded placeholder. `copying`
// holds the names whose copies are being walked, so that a placeholder that
// refers to its own field (${1:$1}) is copied once instead of forever.
void propagate_placeholders(snippet_level* level, placeholder_records const& records,
                                   std::vector<std::u32string>* copying, size_t* budget, size_t depth) {
    for (snippet_node& node : *level) {
        if (node.kind != snippet_node::dollar_kind) continue;
        auto record = is_snippet_field_name(node.text) ? records.find(node.text) : records.end();
        bool in_copy = false;
        // A linear search is enough, as the list holds just the copies that enclose this node.
        for (std::u32string const& name : *copying) in_copy |= name == node.text;
        // Copies placed deep inside other copies would make the walks recurse
        // without bound.
        bool const copy = record != records.end() && !in_copy && depth < snippet_max_depth;
        size_t const cost = copy ? copy_cost(record->second) : 0;
        // Recorded levels are never empty and cost at least 1, so 0 means that no copy is wanted.
        // A node left without a copy keeps its own children, which are still walked because other
        // fields may sit inside them.
        if (cost == 0 || cost > *budget) {
            propagate_placeholders(&node.children, records, copying, budget, depth + 1);
            continue;
        }
        *budget -= cost;
        // This replaces a placeholder of the node's own as well: in "${1:a} ${1:b}" both fields
        // end up with "a". The occurrence that supplied the record is also overwritten, with an
        // equal copy, and spends budget too.
        node.children = record->second;
        copying->push_back(node.text);
        propagate_placeholders(&node.children, records, copying, budget, depth + 1);
        // Once its walk is over the name is free again, so a later sibling of the same field gets
        // its own copy.
        copying->pop_back();
    }
}

}  // namespace

bool is_snippet_field_name(std::u32string const& name) {
    // Without this test the loop would accept an empty name as a number.
    if (name.empty()) return false;
    for (char32_t c : name)
        if (!is_digit(c)) return false;
    return true;
}

int tokenize_snippet(std::u32string_view body, snippet_level* root) {
    enum { text, escape, dollar, name, number, braced_name, regex, regex_escape, format, format_escape, options };

    // Each level starts with an empty text node and gets a new one after every dollar node, so
    // current() has a node to append to. "a$1b" becomes text "a", dollar "1", text "b".
    root->assign(1, snippet_node{});
    // The open levels, innermost last; the current node is the last of the
    // innermost level. Only the innermost level grows, so the outer ones
    // stay where they are.
    std::vector<snippet_level*> levels{root};
    auto current = [&]() -> snippet_node& { return levels.back()->back(); };
    auto follow = [&](uint32_t kind) { levels.back()->push_back(snippet_node{kind, {}, {}, {}, {}, {}}); };
    // '}' or ':' after a dollar node's name or options; false when the
    // placeholder would nest too deeply.
    auto close_or_open = [&](char32_t c) {
        if (c == '}') {
            follow(snippet_node::text_kind);
            return true;
        }
        // The stack includes the root, so exactly snippet_max_depth placeholders may be open at
        // once.
        if (levels.size() > snippet_max_depth) return false;
        snippet_node& parent = current();
        // Because of this node "${1:}" has one empty child, and so counts as having a placeholder.
        parent.children.push_back(snippet_node{});
        levels.push_back(&parent.children);
        return true;
    };

    int state = text;
    for (size_t i = 0; i < body.size();) {
        char32_t const c = body[i];
        switch (state) {
        case text:
            // At the root nothing is open, and a '}' is kept as plain text.
            if (c == '}' && levels.size() > 1) {
                levels.pop_back();
                follow(snippet_node::text_kind);
            } else if (c == '\\') {
                state = escape;
            } else if (c == '$') {
                follow(snippet_node::dollar_kind);
                state = dollar;
            } else {
                current().text += c;
            }
            break;
        case escape:
            // The backslash is dropped only before the four characters special to snippets; before
            // others it stays, so a backslash and "n" remain two characters.
            if (c != '\\' && c != '$' && c != '{' && c != '}') current().text += U'\\';
            current().text += c;
            state = text;
            break;
        case dollar:
            if (c == '{') {
                state = braced_name;
            } else if (is_digit(c)) {
                current().text += c;
                state = number;
            } else if (is_name_start(c)) {
                current().text += c;
                state = name;
            } else {
                return snippet_empty_key;
            }
            break;
        case name:
        case number:
            // A number ends at the first non-digit, so "$1a" is field 1 followed by "a", while
            // "$a1" is the single name "a1".
            if (state == name ? is_name_char(c) : is_digit(c)) {
                current().text += c;
                break;
            }
            follow(snippet_node::text_kind);
            state = text;
            continue;  // the character is read again as text
        case braced_name:
            if (c == '/' || c == '}' || c == ':') {
                if (current().text.empty()) return snippet_empty_key;
                if (c == '/') {
                    state = regex;
                } else {
                    if (!close_or_open(c)) return snippet_too_deep;
                    state = text;
                }
            } else {
                // Inside braces any other character joins the name: "${1a}" is named "1a" and is
                // not a numbered field.
                current().text += c;
            }
            break;
        case regex:
        case format:
            if (c == '/') {
                state = state == regex ? format : options;
                break;
            }
            (state == regex ? current().regex : current().format) += c;
            // The backslash is kept and the next character is taken unexamined, so an escaped
            // slash reaches the pattern with its backslash and does not end the part.
            if (c == '\\') state = state == regex ? regex_escape : format_escape;
            break;
        case regex_escape:
            current().regex += c;
            state = regex;
            break;
        case format_escape:
            current().format += c;
            state = format;
            break;
        case options:
            // A placeholder may follow the transform, as in "${1/a/b/g:x}".
            if (c == '}' || c == ':') {
                if (!close_or_open(c)) return snippet_too_deep;
                state = text;
            } else {
                current().options += c;
            }
            break;
        }
        ++i;
    }

    // The body has ended. A plain name or number needs no terminator, and a lone backslash at the
    // end is kept as text.
    switch (state) {
    case dollar: return snippet_empty_key;
    case regex:
    case regex_escape:
    case format:
    case format_escape:
    case options: return snippet_malformed_regex;
    case escape: current().text += U'\\'; break;
    case braced_name:
        // Taken as closed.
        if (current().text.empty()) return snippet_empty_key;
        follow(snippet_node::text_kind);
        break;
    default: break;
    }
    // Tested after the states above, so an unfinished transform inside an open placeholder is
    // reported as a malformed regex.
    if (levels.size() > 1) return snippet_missing_brace;

    placeholder_records records;
    // Recording must be complete before copying starts, since a field may come before its
    // placeholder: "$1 ${1:x}" shows "x" twice.
    collect_placeholders(*root, &records);
    std::vector<std::u32string> copying;
    size_t budget = snippet_copy_budget;
    propagate_placeholders(root, records, &copying, &budget, 0);
    return snippet_parsed;
}

std::u32string apply_snippet_transform(snippet_node const& node, std::u32string value) {
    // Without a regex or a hook the value passes through unchanged.
    if (node.regex.empty() || !px_snippet_transform) return value;
    return px_snippet_transform(node.regex, node.format, node.options, std::move(value));
}

void expand_snippet_nodes(snippet_level const& level, snippet_variables const& variables, std::u32string* out) {
    for (snippet_node const& node : level) {
        if (node.kind == snippet_node::text_kind) {
            *out += node.text;
            continue;
        }
        bool const numeric = is_snippet_field_name(node.text);
        // A supplied value wins over the placeholder, even when it is empty.
        if (auto found = variables.find(node.text); found != variables.end()) {
            *out += apply_snippet_transform(node, found->second);
        } else if (!node.children.empty()) {
            // A named variable's default is written without the transform; a numbered field's
            // placeholder goes through it.
            if (!numeric || node.regex.empty()) {
                expand_snippet_nodes(node.children, variables, out);
            } else {
                // Expanded apart from *out, so the transform sees this field's text and not what
                // was written before it.
                std::u32string scratch;
                expand_snippet_nodes(node.children, variables, &scratch);
                *out += apply_snippet_transform(node, std::move(scratch));
            }
        } else if (!numeric) {
            *out += apply_snippet_transform(node, std::u32string());
        }
    }
}
