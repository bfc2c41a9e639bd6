/*
 * Answers requests about scopes, styles, syntaxes and symbols by gathering what the shared
 * functions need and converting their results for the plug-in. The symbol requests collect the
 * buffer, the meta info store and the syntax catalogue in view_services and give an empty list
 * unless all three are there. The style request works from the view and its colour scheme, and
 * assigning a syntax goes through the control.
 */
#include "plugin/host/view_syntax_requests.h"

#include "core/value_map.h"
#include "plugin/host/clamped_positions.h"
#include "plugin/host/find_view_by_id.h"
#include "render/color_text.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/syntax/meta_info_value.h"
#include "tandril/text/syntax/selector_styler.h"
#include "tandril/text/syntax/styler.h"
#include "tandril/text/token/buffer/symbol_requests.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/commands/file_type_commands.h"
#include "tandril/text/view/style_for_scope.h"

namespace {

using named_regions = std::vector<std::pair<SelectionRegion, std::string>>;

// The buffer and the language services its control was given; null
// members when the view is gone or its control lacks them.
struct view_services {
    explicit view_services(uint32_t view_id) : control(find_control_by_id(view_id)) {
        // Returning early leaves the services at their null defaults. The control itself may still
        // be set, so callers test the services and not the control.
        if (!control || !control->current_view()) return;
        buffer = control->current_view()->buffer.get();
        meta_info = control->meta_info_store();
        catalogue = control->syntax_catalogue();
    }
    bool complete() const { return buffer && meta_info && catalogue; }

    tandril_text_control* control = nullptr;
    TextBuffer* buffer = nullptr;
    MetaInfoStore const* meta_info = nullptr;
    SyntaxCatalogue* catalogue = nullptr;
};

// A colour with all four channels at zero stands for "not given"; opaque black still counts as set
// because of its alpha.
bool is_set(color const& c) { return c.r != 0 || c.g != 0 || c.b != 0 || c.a != 0; }

value hex(color const& c) {
    // The characters are formatted in this local array and copied into the string before it goes
    // out of scope.
    char text[10];
    return value(std::string(format_hex_color(c, text)));
}

// The scheme rule whose foreground the style took, found by the address of
// its source text; null when the style came from no rule.
RuleStyle const* rule_of_source(SelectorStyler const& scheme, std::string const* source) {
    if (!source) return nullptr;
    // Comparing addresses tells apart rules whose source texts are equal. The loop must therefore
    // go by reference, as a copied rule would have its string elsewhere and never match.
    for (RuleStyle const& rule : scheme.rules)
        if (&rule.foreground_source == source) return &rule;
    return nullptr;
}

// Copies field by field, in the order of the wire record, and narrows the kind and type to one
// byte each.
std::vector<plugin_api::symbol_region> to_wire(std::vector<symbol_region> const& symbols) {
    std::vector<plugin_api::symbol_region> result;
    result.reserve(symbols.size());
    for (symbol_region const& s : symbols)
        result.push_back({s.name, s.region, s.syntax, uint8_t(s.kind), s.letter, uint8_t(s.type)});
    return result;
}

}  // namespace

value api_view_meta_info(uint32_t view_id, std::string const& key, int64_t point) {
    view_services const at(view_id);
    // The catalogue is not needed here, so complete() would be too strict a test.
    if (!at.buffer || !at.meta_info) return value();
    std::string const scope = at.buffer->scope_name(clamp_point(*at.buffer, point)).str();
    return meta_info_value(*at.meta_info, substring(key), substring(scope));
}

value api_view_style_for_scope(uint32_t view_id, std::string const& scope) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return value(value_map());
    std::string const* source = nullptr;
    Style const style = style_for_scope(*view, substring(scope), &source);
    // The source pointer has to point into this same shared scheme for the search by address to
    // find its rule.
    RuleStyle const* rule = view->color_scheme ? rule_of_source(*view->color_scheme->shared(), source) : nullptr;
    value_map result;
    // Foreground, bold, italic and the three source entries are in every answer given for a view.
    // The other colours, the glow and the underline kinds appear only when the style has them, so
    // a plug-in must expect those keys to be absent.
    result["foreground"] = hex(style.foreground);
    if (is_set(style.selection_foreground)) result["selection_foreground"] = hex(style.selection_foreground);
    if (is_set(style.background)) result["background"] = hex(style.background);
    result["bold"] = value::make_bool(style.bold != 0);
    result["italic"] = value::make_bool(style.italic != 0);
    if (style.glow) result["glow"] = value::make_bool(true);
    if (style.underline == underline_stippled) result["stippled_underline"] = value::make_bool(true);
    if (style.underline == underline_squiggly) result["squiggly_underline"] = value::make_bool(true);
    if (style.underline == underline_plain) result["underline"] = value::make_bool(true);
    result["source_file"] = value(rule ? rule->foreground_source : std::string());
    // Without a rule the file is empty and both numbers are -1, which keeps "no rule" distinct
    // from row 0.
    result["source_line"] = value::make_int(rule ? rule->foreground_position.row : -1);
    result["source_column"] = value::make_int(rule ? rule->foreground_position.column : -1);
    return value(std::move(result));
}

int32_t api_view_assign_syntax(uint32_t view_id, std::string const& name) {
    // The view is checked before the name is resolved, so a control showing no view is left alone.
    if (tandril_text_control* control = find_control_by_id(view_id))
        if (control->current_view()) control->assign_syntax(substring(resolve_syntax_name(*control, name)), true);
    return 0;
}

std::vector<plugin_api::symbol_region> api_view_symbol_regions(uint32_t view_id) {
    view_services const at(view_id);
    if (!at.complete()) return {};
    // This is no recursion: the buffer and service arguments select the overload that does the
    // collecting. The requests below call their overloads in the same way.
    return to_wire(api_view_symbol_regions(at.buffer, *at.meta_info, *at.catalogue));
}

std::vector<plugin_api::symbol_region> api_view_indexed_symbol_regions(uint32_t view_id, uint32_t type) {
    view_services const at(view_id);
    if (!at.complete()) return {};
    // The type is handed on unchecked; choosing the symbols it stands for is left to the overload.
    return to_wire(api_view_indexed_symbol_regions(at.buffer, *at.meta_info, *at.catalogue, type));
}

named_regions api_view_symbols(uint32_t view_id) {
    view_services const at(view_id);
    return at.complete() ? api_view_symbols(at.buffer, *at.meta_info, *at.catalogue) : named_regions();
}

named_regions api_view_indexed_symbols(uint32_t view_id) {
    view_services const at(view_id);
    return at.complete() ? api_view_indexed_symbols(at.buffer, *at.meta_info, *at.catalogue) : named_regions();
}

named_regions api_view_indexed_references(uint32_t view_id) {
    view_services const at(view_id);
    // These pairs of region and name already have the form sent to plug-ins, so they need no
    // to_wire.
    return at.complete() ? api_view_indexed_references(at.buffer, *at.meta_info, *at.catalogue) : named_regions();
}
