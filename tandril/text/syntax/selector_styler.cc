/*
 * Loads a colour scheme from its layers and answers which Style a scope gets. load collects the
 * layers in one ColorSchemeData, settles the scope aliases and passes the result to compile_scheme
 * together with this styler. resolve then merges the rules matching a scope over default_rule, and
 * style_of turns the merge into a Style. Finished styles stay in style_cache, so scopes whose
 * merges are equal share one object. Loading has to come before resolving, because cached styles
 * depend on the globals.
 */
#include "tandril/text/syntax/selector_styler.h"

#include "core/memory_arena.h"
#include "core/path_functions.h"
#include "tandril/text/syntax/color_value.h"
#include "tandril/text/syntax/compile_scheme.h"
#include "tandril/text/syntax/read_scheme_json.h"
#include "tandril/text/syntax/read_scheme_plist.h"

namespace {

bool is_json_scheme(substring path) {
    substring const ext = extension(path);
    return ext == "corvane-color-scheme" || ext == "hidden-color-scheme";
}

// Every variant of the path's file name (the folder plays no part), in
// merge order.
std::vector<std::string> variants_of(resource_loader* loader, substring path) {
    memory_arena arena(1024);
    std::vector<file_info> found;
    loader->find_resource_variants(leaf_name(path), true, &found, &arena);
    std::vector<std::string> paths;
    // Copied into strings because the arena handed to the search ends with this function.
    for (file_info const& info : found) paths.push_back(info.path.str());
    return paths;
}

std::optional<parse_error> read_layers(resource_loader* loader, std::vector<std::string> const& paths,
                                       ColorSchemeData* data, std::vector<ScopeAlias>* aliases) {
    for (std::string const& layer : paths) {
        if (auto e = read_scheme_json(loader, layer, data, aliases)) return e;
    }
    return std::nullopt;
}

}  // namespace

std::optional<parse_error> SelectorStyler::load(resource_loader* loader, std::string const& requested) {
    std::string path = requested;
    if (extension(path) == "tmTheme") {
        std::string const json = with_extension(path, "corvane-color-scheme");
        file_info info;
        // The JSON scheme of the same name stands in only when the tmTheme is missing and the JSON
        // one exists. If neither is found the path stays as requested, and the property-list
        // reader reports the failure.
        if (!loader->stat_resource(path, &info, nullptr) && loader->stat_resource(json, &info, nullptr)) path = json;
    }
    ColorSchemeData data;
    std::vector<ScopeAlias> aliases = initial_scope_aliases();
    if (is_json_scheme(path)) {
        std::vector<std::string> const layers = variants_of(loader, path);
        // A JSON scheme needs at least one layer, since read_layers would take an empty list for
        // success.
        if (layers.empty()) {
            parse_error e;
            e.message = "Unable to find " + path;
            return e;
        }
        if (auto e = read_layers(loader, layers, &data, &aliases)) return e;
    } else {
        if (auto e = read_scheme_plist(loader, path, &data)) return e;
        std::string const json = with_extension(path, "corvane-color-scheme");
        // JSON layers on top of a tmTheme are optional, so an empty list is fine here. Their
        // globals replace those of the property list and their rules come after its rules.
        if (auto e = read_layers(loader, variants_of(loader, json), &data, &aliases)) return e;
    }
    for (ScopeAlias& alias : aliases) {
        // A scheme that defines the new scope keeps its own rule. One with just the old scope gets
        // a copy of that rule under the new name, placed after the rules of all layers.
        if (alias.defined || !alias.copied) continue;
        alias.rule.scope.text = alias.new_scope;
        data.rules.push_back(alias.rule);
    }
    // Errors return before this point, so a failed read leaves the styler as it was.
    compile_scheme(data, this);
    return std::nullopt;
}

void SelectorStyler::add_rule(substring selector, RuleStyle const& rule) {
    // The index of a match in selectors is used to look up rules, so the two must grow together
    // and in the same order.
    selectors.add(selector);
    rules.push_back(rule);
}

Style const* SelectorStyler::resolve(ScopeName const* scope, std::string const** source,
                                     std::vector<uint64_t>* scratch) {
    // A scratch vector from the caller can be reused between calls to save allocations; its old
    // contents are dropped.
    std::vector<uint64_t> own;
    std::vector<uint64_t>& matches = scratch ? *scratch : own;
    matches.clear();
    // Without a scope nothing matches, and the result is the style of default_rule.
    if (scope) selectors.all_matches(scope->text(), &matches);
    if (source) *source = nullptr;
    RuleStyle merged = default_rule;
    // Later matches override earlier ones property by property: if the first sets a foreground and
    // the second just a background, the merge has both.
    for (uint64_t index : matches) {
        RuleStyle const& r = rules[index];
        if (is_set(r.foreground)) {
            merged.foreground = r.foreground;
            // A plain foreground ends the gradient of an earlier match. The rule's own gradient is
            // tested afterwards, so a rule with both keeps its gradient.
            merged.gradient = nullptr;
            // Points into rules, so it holds until that vector changes.
            if (source) *source = &r.foreground_source;
        }
        if (r.gradient) merged.gradient = r.gradient;
        if (is_set(r.selection_foreground)) merged.selection_foreground = r.selection_foreground;
        if (is_set(r.background)) {
            merged.background = r.background;
            // The adjustments travel with the background: they are copied even when they are
            // adjust_none, which cancels those of an earlier match.
            merged.saturation_op = r.saturation_op;
            merged.saturation_value = r.saturation_value;
            merged.lightness_op = r.lightness_op;
            merged.lightness_value = r.lightness_value;
        }
        // The four flags are replaced as a group: bold from one match followed by italic from the
        // next gives italic alone.
        if (r.font_style_set) {
            merged.bold = r.bold;
            merged.italic = r.italic;
            merged.glow = r.glow;
            merged.underline = r.underline;
        }
    }
    return style_of(merged);
}

Style const* SelectorStyler::style_of(RuleStyle const& merged) {
    auto found = style_cache.find(merged);
    if (found != style_cache.end()) return &found->second;
    Style style;
    // The decoration keeps this colour; the adjustments below change the foreground but not the
    // decoration.
    if (is_set(merged.foreground)) style.foreground = style.decoration = merged.foreground;
    style.gradient = merged.gradient;
    if (is_set(merged.selection_foreground)) style.selection_foreground = merged.selection_foreground;
    if (is_set(merged.background)) {
        style.background = merged.background;
        if (merged.saturation_op != adjust_none) {
            auto op = static_cast<AdjustOp>(merged.saturation_op);
            if (is_set(style.foreground)) style.foreground = adjust_saturation(op, merged.saturation_value, style.foreground);
            if (style.gradient) style.gradient = adjust_gradient_table(*style.gradient, true, op, merged.saturation_value);
        }
        // Lightness works on the result of the saturation step, for the colour and the gradient
        // alike, so the order of the two matters.
        if (merged.lightness_op != adjust_none) {
            auto op = static_cast<AdjustOp>(merged.lightness_op);
            if (is_set(style.foreground)) style.foreground = adjust_lightness(op, merged.lightness_value, style.foreground);
            if (style.gradient) style.gradient = adjust_gradient_table(*style.gradient, false, op, merged.lightness_value);
        }
    }
    // A background equal to the scheme's own is stored as unset. The adjustments that came with it
    // have already been applied and stay. The comparison is made once per cached style, so a later
    // change of the globals would not reach it.
    if (same_color(style.background, globals.background)) style.background = color{};
    style.underline = merged.underline;
    style.bold = merged.bold;
    style.italic = merged.italic;
    style.glow = merged.glow;
    // Callers receive pointers into the cache, so its container must keep elements in place while
    // it grows.
    return &style_cache.emplace(merged, std::move(style)).first->second;
}
