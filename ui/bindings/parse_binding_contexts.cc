#include "ui/bindings/parse_binding_contexts.h"

#include "core/json_writer.h"
#include "core/log.h"
#include "core/string_buffer.h"

namespace {

bool operator_from_name(substring name, int* op) {
    static char const* const names[] = {"equal",           "not_equal",      "regex_match",
                                        "not_regex_match", "regex_contains", "not_regex_contains"};
    for (int i = 0; i < 6; ++i) {
        if (name == names[i]) {
            *op = i;
            return true;
        }
    }
    return false;
}

bool parse_condition(value const& condition, binding_context* out) {
    if (!condition.get_member("key", &out->key)) return false;
    value const* operand;
    out->operand = condition.find_member("operand", &operand) ? *operand : value::make_bool(true);
    condition.get_member("match_all", &out->match_all);
    substring op_name = "equal";
    condition.get_member("operator", &op_name);
    return operator_from_name(op_name, &out->op);
}

}  // namespace

bool parse_binding_contexts(value const* context, std::vector<binding_context>* out) {
    if (!context) return true;
    if (context->kind() != vkARRAY) {
        CORVANE_LOG_HERE << "context must be an array";
        return true;
    }
    for (value const& condition : context->as_array()) {
        binding_context parsed;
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
