/*
 * Turns the tokens behind a pattern or macro name into an attribute_settings, where each has_ flag
 * tells whether the line touches that attribute and the field beside it holds the value.
 * parse_attribute_settings splits and checks all tokens first, then passes them in order to
 * apply_token, which sets fields itself or merges in a macro. All tokens write to one result, so
 * the later of two that touch the same attribute wins.
 */
#include "zgit/attributes/attribute_settings.h"

#include <cstring>

#include "zgit/attributes/encoding_names.h"

namespace zgit {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool is_name_byte(char c) {
    return c == '-' || c == '.' || c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
           (c >= 'A' && c <= 'Z');
}

// Git's rule: after an optional "-" or "!", a non-empty name of letters,
// digits, "-", "." and "_" that does not start with "-".
bool valid_name(substring name) {
    // Only one prefix is taken off: "-text" is checked as "text", while "--text" and a lone "-"
    // fail.
    if (!name.empty() && (*name.begin == '-' || *name.begin == '!')) name = name.substr(1);
    if (name.empty() || *name.begin == '-') return false;
    for (char c : std::string_view(name.begin, name.length())) {
        if (!is_name_byte(c)) return false;
    }
    return true;
}

// Tokens are views into the file's text, which need not outlive the parse; a filter name kept in
// the settings must, hence the copy.
substring copy_into(memory_arena* arena, substring text) {
    if (text.empty()) return {};
    char* copy = static_cast<char*>(arena->alloc(text.length()));
    std::memcpy(copy, text.begin, text.length());
    return substring(copy, copy + text.length());
}

void set_encoding(bool* has, int32_t* code, int32_t value) {
    *has = true;
    *code = value;
}

// `value` is null for a bare name and points to an empty substring for "name=". The name still
// carries its "-" or "!", so the prefixed forms are compared as whole strings. An attribute not
// handled here sets nothing and does not fail the line.
void apply_token(substring name, substring const* value, std::vector<attribute_macro> const& macros,
                 memory_arena* arena, attribute_settings* out) {
    if (!value) {
        if (name == "!text") {
            out->has_text = true;
            // Only a marker: the defaults are not known here, so apply_rule puts the real value in
            // when the rule matches.
            out->text = text_default;
        } else if (name == "-text") {
            out->has_text = true;
            out->text = text_binary;
        } else if (name == "text") {
            out->has_text = true;
            out->text = text_text;
        } else if (name == "!eol") {
            out->has_eol = true;
            out->eol = eol_default;
        } else if (name == "encoding" || name == "-encoding" || name == "!encoding") {
            // Unset or unspecified leaves no encoding in force.
            set_encoding(&out->has_encoding, &out->encoding, 0);
        } else if (name == "working-tree-encoding" || name == "-working-tree-encoding" ||
                   name == "!working-tree-encoding") {
            set_encoding(&out->has_worktree_encoding, &out->worktree_encoding, 0);
        } else if (name == "filter" || name == "-filter" || name == "!filter") {
            // A filter turned off here must not stay on from an earlier rule.
            out->has_filter = true;
            out->filter = {};
        } else {
            // Searched from the back because redefinitions are appended. The prefix is part of the
            // comparison, so "-binary" does not expand a macro named "binary".
            for (auto macro = macros.rbegin(); macro != macros.rend(); ++macro) {
                if (macro->name == name) {
                    // The macro takes effect at its place among the tokens: where "binary" holds
                    // "-text", "binary text" ends as text_text and "text binary" as text_binary.
                    merge_settings(out, macro->settings);
                    break;
                }
            }
        }
        return;
    }
    if (name == "text") {
        if (*value == "auto") {
            out->has_text = true;
            out->text = text_auto;
        }
    } else if (name == "eol") {
        // 0 stands for an unknown value, which leaves the eol of earlier tokens and rules in
        // force.
        uint8_t const eol = *value == "lf" ? eol_lf : *value == "crlf" ? eol_crlf : *value == "native" ? eol_native : 0;
        if (eol) {
            out->has_eol = true;
            out->eol = eol;
        }
    } else if (name == "encoding") {
        set_encoding(&out->has_encoding, &out->encoding, encoding_from_name(*value));
    } else if (name == "working-tree-encoding") {
        set_encoding(&out->has_worktree_encoding, &out->worktree_encoding, encoding_from_name(*value));
    } else if (name == "filter") {
        out->has_filter = true;
        // "filter=" yields an empty name with has_filter set, the same result as "-filter".
        out->filter = copy_into(arena, *value);
    }
}

}  // namespace

// Fields `later` does not set keep their value. The filter is copied as a view, so both settings
// then share the same arena text.
void merge_settings(attribute_settings* settings, attribute_settings const& later) {
    if (later.has_text) {
        settings->has_text = true;
        settings->text = later.text;
    }
    if (later.has_eol) {
        settings->has_eol = true;
        settings->eol = later.eol;
    }
    if (later.has_encoding) set_encoding(&settings->has_encoding, &settings->encoding, later.encoding);
    if (later.has_worktree_encoding)
        set_encoding(&settings->has_worktree_encoding, &settings->worktree_encoding, later.worktree_encoding);
    if (later.has_filter) {
        settings->has_filter = true;
        settings->filter = later.filter;
    }
}

bool parse_attribute_settings(substring tokens, std::vector<attribute_macro> const& macros, memory_arena* arena,
                              attribute_settings* out) {
    // Checked first: an invalid token drops the line before anything is set.
    struct token {
        substring name;
        substring value;
        bool has_value;
    };
    std::vector<token> parsed;
    char const* p = tokens.begin;
    while (p < tokens.end) {
        while (p < tokens.end && is_blank(*p)) ++p;
        // Without this, trailing blanks would produce an empty token, which valid_name rejects,
        // and the line would be lost.
        if (p == tokens.end) break;
        char const* const start = p;
        while (p < tokens.end && !is_blank(*p)) ++p;
        substring const whole(start, p);
        char const* equals = whole.find('=');
        // has_value keeps "filter=" apart from "filter", as both have an empty value.
        token t{substring(start, equals ? equals : p), equals ? substring(equals + 1, p) : substring(), equals != nullptr};
        if (!valid_name(t.name)) return false;
        parsed.push_back(t);
    }
    attribute_settings settings;
    for (token const& t : parsed) apply_token(t.name, t.has_value ? &t.value : nullptr, macros, arena, &settings);
    *out = settings;
    return true;
}

}  // namespace zgit
