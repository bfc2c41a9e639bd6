/*
 * Reads a property-list scheme into the same ColorSchemeData that the JSON reader fills, so that
 * JSON layers can be read on top of it. The entries of the top settings array are walked in order
 * and go either into the globals map or onto the end of the rules. A value of an unexpected type
 * ends the read with an error, and entries handled before it stay in the data.
 */
#include "tandril/text/syntax/read_scheme_plist.h"

#include "tandril/text/lexer/plist_getters.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/lexer/read_plist.h"

namespace {

parse_error failure(std::string message) {
    parse_error e;
    e.message = std::move(message);
    return e;
}

ColorValue text_of(substring s, std::string const& source) {
    ColorValue v;
    v.text = s.str();
    v.source = source;
    return v;
}

}  // namespace

std::string snake_case_key(substring key) {
    std::string out;
    for (char c : std::string_view(key.begin, key.length())) {
        // Capitals are treated one by one, so "popupCSS" becomes "popup_c_s_s" and "Caret" becomes
        // "_caret".
        if (c >= 'A' && c <= 'Z') {
            out += '_';
            out += static_cast<char>(c - 'A' + 'a');
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<parse_error> read_scheme_plist(resource_loader* loader, substring path, ColorSchemeData* data) {
    std::string const source = path.str();
    // The key table lives only for this call, so texts kept in the data are copied into strings of
    // their own.
    plist_key_table keys;
    init_plist_key_table(&keys);
    plist_result root = read_plist(loader, path, &keys, true);
    if (!root.ok()) return root.error();
    // Shared by every type check below; a missing settings array gets a different message.
    parse_error const malformed = failure("Unabled to open color scheme " + source + ": malformed plist");
    if (root.value().kind != plist_kind::dictionary) return malformed;
    plist_value const* settings = root.value().dictionary.find(plist_key_settings);
    if (!settings) return failure("Malformed color scheme");
    if (settings->kind != plist_kind::array) return malformed;
    for (plist_value const& entry : settings->array) {
        if (entry.kind != plist_kind::dictionary) return malformed;
        // The same key names the array at the top and the dictionary of colours inside an entry.
        plist_value const* values = entry.dictionary.find(plist_key_settings);
        if (!values) continue;
        if (values->kind != plist_kind::dictionary) return malformed;
        plist_value const* scope = entry.dictionary.find(plist_key_scope);
        // Several entries may lack a scope; a later one replaces globals of the same name.
        if (!scope) {
            for (plist_entry const& global : values->dictionary.entries()) {
                if (global.value.kind != plist_kind::string) return malformed;
                data->globals[snake_case_key(plist_key_text(global.key, keys))] = text_of(global.value.string, source);
            }
            continue;
        }
        if (scope->kind != plist_kind::string) return malformed;
        SchemeRule rule;
        rule.scope = text_of(scope->string, source);
        std::pair<uint32_t, ColorValue*> const fields[] = {
            {plist_key_foreground, &rule.foreground},
            {plist_key_selection_foreground, &rule.selection_foreground},
            {plist_key_background, &rule.background},
            {plist_key_font_style, &rule.font_style},
        };
        for (auto const& [key, field] : fields) {
            plist_value const* text = values->dictionary.find(key);
            if (!text) continue;
            if (text->kind != plist_kind::string) return malformed;
            *field = text_of(text->string, source);
        }
        // An absent and an empty font style both leave the text empty, so the dictionary is asked
        // again to tell them apart.
        if (values->dictionary.find(plist_key_font_style) && rule.font_style.text.empty()) {
            rule.font_style.text = "reset";
        }
        data->rules.push_back(std::move(rule));
    }
    return std::nullopt;
}
