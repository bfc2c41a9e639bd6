/*
 * Turns a binding's context array into binding_context records, for the key and the pointer parser
 * alike. Each condition is read into a fresh record and appended once it is whole; the first bad
 * one ends the walk with false. The parsers then drop the binding and log it through
 * log_unparsable_binding.
 */
#include "ui/bindings/parse_binding_contexts.h"

#include <string_view>

#include "core/json_writer.h"
#include "core/log.h"
#include "core/string_buffer.h"

namespace {

// Kept in the order of context_operator, because the index found is stored as the operator:
// "regex_match" at index 2 gives context_regex_match.
constexpr std::string_view operator_names[] = {"equal",           "not_equal",      "regex_match",
                                               "not_regex_match", "regex_contains", "not_regex_contains"};

bool operator_from_name(substring name, int* op) {
    std::string_view const text(name.begin, name.length());
    for (int i = 0; i < 6; ++i) {
        if (text == operator_names[i]) {
            *op = i;
            return true;
        }
    }
    return false;
}

// The members are found in one walk over the object, as lookups one by one
// would find them: a "match_all" that is no bool and an "operator" that is
// no string count as absent.
bool parse_condition(value const& condition, binding_context* out) {
    if (condition.kind() != vkOBJECT) return false;
    value const* key = nullptr;
    value const* operand = nullptr;
    substring op_name = "equal";
    for (auto const& [name, member] : condition.as_object()) {
        std::string_view const n(name);
        if (n == "key") key = &member;
        else if (n == "operand") operand = &member;
        else if (n == "match_all" && member.kind() == vkBOOL) out->match_all = member.as_bool();
        else if (n == "operator") member.copy_to(&op_name);
    }
    if (!key || !key->copy_to(&out->key)) return false;
    // Without an operand the key is compared with true, so a condition of just a key asks whether
    // it holds.
    out->operand = operand ? *operand : value::make_bool(true);
    return operator_from_name(op_name, &out->op);
}

}  // namespace

bool parse_binding_contexts(value const* context, std::vector<binding_context>* out) {
    if (!context) return true;
    if (context->kind() != vkARRAY) {
        CORVANE_LOG_HERE << "context must be an array";
        // True keeps the binding, which then has no conditions.
        return true;
    }
    for (value const& condition : context->as_array()) {
        binding_context parsed;
        // Conditions before the bad one stay in out, so a caller must discard its record on false.
        if (!parse_condition(condition, &parsed)) return false;
        out->push_back(std::move(parsed));
    }
    return true;
}

void log_unparsable_binding(value const& element) {
    string_buffer text;
    write_value(element, &text);
    CORVANE_LOG_HERE << "Unable to parse binding " << text.str();
}
