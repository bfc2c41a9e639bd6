#include "tandril/text/view/snippet_expansion.h"

#include <utility>

#include "tandril/text/uregex/convert_conditional_format.h"
#include "tandril/text/uregex/snippet_transform.h"
#include "tandril/text/view/snippet_field_number.h"

namespace {

uint32_t push_position(std::vector<int64_t>* positions, std::u32string const& text) {
    positions->push_back(static_cast<int64_t>(text.size()));
    return static_cast<uint32_t>(positions->size() - 1);
}

// Mirrors get the field's first plain occurrence as their source. A field
// that has none turns every mirror into a plain occurrence, so that each
// can still be edited.
void link_transforms(snippet_expansion_field* field) {
    if (field->regions.empty()) {
        for (field_transform const& transform : field->transforms) field->regions.push_back(transform.target);
        field->transforms.clear();
        return;
    }
    for (field_transform& transform : field->transforms) transform.source = field->regions.front();
}

}  // namespace

std::u32string transform_snippet_node_value(snippet_node const& node, std::u32string value) {
    if (node.regex.empty()) return value;
    return transform_snippet_value(node.regex, node.format, node.options, std::move(value));
}

void expand_snippet_nodes(snippet_level const& level, snippet_variables const& variables, std::u32string* text,
                          std::vector<int64_t>* positions, snippet_field_map* fields) {
    for (snippet_node const& node : level) {
        if (node.kind == snippet_node::text_kind) {
            *text += node.text;
            continue;
        }
        if (auto found = variables.find(node.text); found != variables.end()) {
            *text += transform_snippet_node_value(node, found->second);
            continue;
        }
        if (!is_snippet_field_name(node.text)) {
            if (node.children.empty()) {
                *text += transform_snippet_node_value(node, std::u32string());
            } else {
                expand_snippet_nodes(node.children, variables, text, positions, fields);
            }
            continue;
        }

        snippet_position_pair occurrence;
        occurrence.start = push_position(positions, *text);
        if (node.children.empty()) {
            occurrence.end = occurrence.start;
        } else {
            if (node.regex.empty()) {
                expand_snippet_nodes(node.children, variables, text, positions, fields);
            } else {
                // The mirror shows the transform of its placeholder; fields
                // inside it are not stops of their own.
                std::u32string scratch;
                std::vector<int64_t> scratch_positions;
                snippet_field_map scratch_fields;
                expand_snippet_nodes(node.children, variables, &scratch, &scratch_positions, &scratch_fields);
                *text += transform_snippet_node_value(node, std::move(scratch));
            }
            occurrence.end = push_position(positions, *text);
        }

        snippet_expansion_field& field = (*fields)[snippet_field_number(node.text)];
        if (node.regex.empty()) {
            field.regions.push_back(occurrence);
        } else {
            add_field_transform(&field.transforms, node.regex, convert_conditional_format(u32substring(node.format)),
                                node.options, occurrence);
        }
    }
}

bool expand_snippet_body(std::u32string_view body, snippet_variables const& variables,
                         snippet_expansion* expansion) {
    *expansion = snippet_expansion();
    snippet_level root;
    if (tokenize_snippet(body, &root) != snippet_parsed) return false;
    expand_snippet_level(root, variables, expansion);
    return true;
}

void expand_snippet_level(snippet_level const& root, snippet_variables const& variables,
                          snippet_expansion* expansion) {
    *expansion = snippet_expansion();
    snippet_field_map fields;
    expand_snippet_nodes(root, variables, &expansion->text, &expansion->positions, &fields);
    // A field written only as mirrors whose regexes do not compile has
    // nothing to select.
    std::erase_if(fields, [](auto const& entry) {
        return entry.second.regions.empty() && entry.second.transforms.empty();
    });
    if (fields.find(snippet_final_caret) == fields.end()) {
        uint32_t const end = push_position(&expansion->positions, expansion->text);
        fields[snippet_final_caret].regions.push_back({end, end});
    }
    for (auto& [number, field] : fields) {
        link_transforms(&field);
        expansion->fields.push_back(std::move(field));
    }
}

std::set<std::u32string> snippet_variable_names(snippet_level const& root) {
    std::set<std::u32string> names;
    std::vector<snippet_level const*> pending{&root};
    while (!pending.empty()) {
        snippet_level const* level = pending.back();
        pending.pop_back();
        for (snippet_node const& node : *level) {
            if (node.kind != snippet_node::dollar_kind) continue;
            names.insert(node.text);
            if (!node.children.empty()) pending.push_back(&node.children);
        }
    }
    return names;
}
