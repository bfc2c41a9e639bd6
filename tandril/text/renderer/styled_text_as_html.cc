/*
 * Exports text regions as styled HTML, appended to a caller's buffer. Each region is read in
 * pieces of whole token runs; every run is cut to what is still to be written, its scope is
 * resolved to a style, and the style becomes a CSS string that decides whether a span is needed. A
 * text_writer then escapes the characters and keeps the column across runs, which tab expansion
 * depends on. Styles are compared with the scheme's global colours, because the optional outer div
 * already carries those.
 */
#include "tandril/text/renderer/styled_text_as_html.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/settings.h"
#include "core/u32substring.h"
#include "core/utf_conversions.h"
#include "render/color_text.h"
#include "tandril/text/control/interfaces/default_text_font.h"
#include "tandril/text/syntax/color_value.h"
#include "tandril/text/syntax/styler.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/copy_as_html.h"

namespace {

void append_color(string_buffer& out, color c) {
    char text[10];
    out.append(substring(format_hex_color(c, text)));
}

// For a double-quoted attribute.
void append_attribute_text(string_buffer& out, substring text) {
    // Going byte by byte is enough for UTF-8: no byte of a multi-byte character equals one of the
    // three ASCII characters escaped here.
    for (char const* p = text.begin; p != text.end; ++p) {
        char const c = *p;
        if (c == '&') out.append(substring("&amp;"));
        else if (c == '<') out.append(substring("&lt;"));
        else if (c == '"') out.append(substring("&quot;"));
        else out += c;
    }
}

// Six decimals whatever the locale.
void append_fixed(string_buffer& out, double number) {
    char text[64];
    std::to_chars_result const written = std::to_chars(text, text + sizeof text, number, std::chars_format::fixed, 6);
    // A number too long for the 64 characters, such as 1e100, appends nothing.
    if (written.ec == std::errc()) out.append(substring(text, written.ptr));
}

void append_integer(string_buffer& out, int64_t number) {
    // The longest 64-bit integer takes 20 characters with its sign, so the conversion cannot run
    // out of room and its error is not tested.
    char text[24];
    std::to_chars_result const written = std::to_chars(text, text + sizeof text, number);
    out.append(substring(text, written.ptr));
}

// The size as the settings give it, before it becomes pixels.
double font_points(TextBufferView const& view) {
    // A missing or non-numeric setting gives the default as it is; a number is held to 2 to 128,
    // so 200 becomes 128.
    value const* const size = view.get_settings()->get("font_size");
    if (!size || !size->is_number()) return default_text_font_size;
    return std::clamp(size->kind() == vkINT ? static_cast<double>(size->as_int()) : size->as_double(), 2.0, 128.0);
}

void open_div(string_buffer& out, TextBufferView const& view, SchemeGlobals const& globals, uint32_t flags) {
    value const* const wrap = view.get_settings()->get("word_wrap");
    // Only a boolean true wraps. A missing setting or a value of another kind keeps the lines
    // unwrapped.
    bool const wraps = wrap && wrap->kind() == vkBOOL && wrap->as_bool();
    out.append(substring("<div style=\""));
    out.append(substring(wraps ? "white-space:pre-wrap;" : "white-space:pre;"));
    std::pair<std::string, float> const font = view.font_face_and_size();
    if (!(flags & html_no_font_size)) {
        out.append(substring("font-size:"));
        append_fixed(out, font_points(view));
        out.append(substring("px;"));
    }
    if (!(flags & html_no_font_family)) {
        out.append(substring("font-family:"));
        append_attribute_text(out, font.first);
        out += ';';
    }
    out.append(substring("color:"));
    append_color(out, globals.foreground);
    out.append(substring(";background-color:"));
    append_color(out, globals.background);
    int64_t const tab_size = view.buffer->tab_size();
    out.append(substring(";-moz-tab-size:"));
    append_integer(out, tab_size);
    out.append(substring(";tab-size:"));
    append_integer(out, tab_size);
    out.append(substring(";\">"));
}

u32substring without_trailing_spaces(u32substring text) {
    while (text.end != text.begin && text.end[-1] == U' ') --text.end;
    return text;
}

// What the screen draws a token in.
color token_color(Style const& style, u32substring token) {
    if (!style.gradient) return style.foreground;
    // The low byte of the hash picks one of 256 entries, so equal tokens get equal colours.
    // Trailing spaces are left out of the hash: "foo" and "foo  " match.
    return color::from_rgba32(style.gradient->entries[hash_value(without_trailing_spaces(token)) & 0xff]);
}

// Empty when the token needs no span. Glow alone does not ask for one.
std::string span_style(Style const& style, color colour, SchemeGlobals const& globals) {
    // Colours equal to the globals are left out, as is a background with zero alpha. The colour is
    // passed in apart from the style because a gradient gives each token its own.
    bool const own_color = !same_color(colour, globals.foreground);
    bool const own_background = style.background.a != 0 && !same_color(style.background, globals.background);
    if (!own_color && !own_background && style.underline == underline_none && !style.bold && !style.italic) {
        return {};
    }
    string_buffer css;
    if (own_color) {
        css.append(substring("color:"));
        append_color(css, colour);
        css += ';';
    }
    if (own_background) {
        css.append(substring("background-color:"));
        append_color(css, style.background);
        css += ';';
    }
    if (style.underline != underline_none) {
        css.append(substring("text-decoration:underline;"));
        if (!same_color(style.decoration, style.foreground)) {
            css.append(substring("text-decoration-color:"));
            append_color(css, style.decoration);
            css += ';';
        }
        if (style.underline == underline_squiggly) css.append(substring("text-decoration-style:wavy;"));
        if (style.underline == underline_stippled) css.append(substring("text-decoration-style:dashed;"));
    }
    if (style.bold) css.append(substring("font-weight:bold;"));
    if (style.italic) css.append(substring("font-style:italic;"));
    // Reached only when the colour, background, underline or font style has already asked for a
    // span.
    if (style.glow) {
        css.append(substring("text-shadow:0 0 .5em "));
        append_color(css, style.foreground);
        css += ';';
    }
    return std::string(css.data, css.length);
}

// Characters of one run list and its text.
constexpr int64_t export_piece_size = 16384;

// UTF-8 of text that needs no escaping, written straight into the buffer.
void append_utf8(string_buffer& out, u32substring text) {
    unsigned long const at = out.length;
    // A code point takes at most four bytes in UTF-8, so three characters reserve room for twelve.
    // The encoder writes in place and the length is then cut to what it used. The write position
    // is formed from out.data after reserving, since growing a buffer can move it.
    unsigned long const most = at + 4 * text.length();
    if (out.capacity < most + 1) out.reserve_impl(most + 1);
    bool invalid = false;
    unsigned char* const end = utf8_encode_str(text, reinterpret_cast<unsigned char*>(out.data + at), &invalid);
    out.resize(static_cast<unsigned long>(reinterpret_cast<char*>(end) - out.data));
}

// Escapes text and tracks the column. One writer serves the whole export: the column carries over
// from run to run and from region to region, and only a line feed resets it. tab_size must be
// above zero, as it is used as a divisor.
struct text_writer {
    string_buffer& out;
    bool minihtml;
    int64_t tab_size;
    int64_t column = 0;

    bool is_special(char32_t c) const {
        // Outside minihtml, spaces and tabs are copied as they are; in minihtml they become
        // "&nbsp;", and only there is the column used.
        return c == U'\n' || c == U'&' || c == U'<' || (minihtml && (c == U' ' || c == U'\t'));
    }

    void write(u32substring text) {
        char32_t const* p = text.begin;
        while (p != text.end) {
            char32_t const* plain = p;
            while (plain != text.end && !is_special(*plain)) ++plain;
            if (plain != p) {
                append_utf8(out, u32substring(p, plain));
                // Columns count code points, not bytes.
                column += plain - p;
                p = plain;
                continue;
            }
            write_special(*p++);
        }
    }

    void write_special(char32_t c) {
        if (c == U'\n') {
            out.append(substring("<br>"));
            column = 0;
        } else if (c == U'\t') {
            // Fills up to the next tab stop: with tab size 4, column 6 gives 2 spaces and column 8
            // gives 4.
            int64_t const spaces = tab_size - column % tab_size;
            for (int64_t i = 0; i < spaces; ++i) out.append(substring("&nbsp;"));
            column += spaces;
        } else {
            // is_special lets only "&", "<" and, in minihtml, a space come this far, so the last
            // case is the space.
            out.append(substring(c == U'&' ? "&amp;" : c == U'<' ? "&lt;" : "&nbsp;"));
            ++column;
        }
    }
};

}  // namespace

substring styled_text_as_html(TextBufferView& view, SelectionSet const& regions, uint32_t flags,
                              string_buffer* out) {
    // Kept as an offset, not a pointer, because the buffer may move while it grows. The returned
    // text is formed from it at the very end.
    unsigned long const start = out->length;
    SchemeGlobals const& globals = view.style.globals;
    TextBuffer& buffer = *view.buffer;
    bool const enclosing = flags & html_enclosing_tags;
    if (enclosing) open_div(*out, view, globals, flags);
    // Keeps the writer's division valid when the buffer reports a tab size of zero or less.
    int64_t const tab_size = buffer.tab_size() > 0 ? buffer.tab_size() : 1;
    text_writer writer{*out, (flags & html_minihtml) != 0, tab_size};
    int64_t total = 0;
    for (SelectionRegion const& region : regions) total += region.size();
    // An estimate of two bytes a character plus 64, so 1000 characters ask for 2064 more; it saves
    // repeated growth and is not a limit.
    out->reserve_impl(out->length + static_cast<unsigned long>(total) * 2 + 64);
    std::vector<uint64_t> scratch;
    Style const fallback(globals.foreground);
    // Most tokens share a few styles: their span attribute is made once.
    std::unordered_map<Style const*, std::string> css_of;
    auto write_run = [&](u32substring text, u32substring token, ScopeName const* scope) {
        // A lone line feed needs no style lookup and gets no span. One inside a longer run is
        // written within that run's span.
        if (text.length() == 1 && *text.begin == U'\n') {
            writer.write(text);
            return;
        }
        Style const* style = view.color_scheme ? view.color_scheme->style_for_scope(scope, &scratch) : nullptr;
        if (!style) style = &fallback;
        std::string listed;
        std::string const* css = nullptr;
        // A gradient's colour depends on the token as well as the style, so its CSS cannot be kept
        // by style and is made anew for each run.
        if (style->gradient) {
            listed = span_style(*style, token_color(*style, token), globals);
            css = &listed;
        } else {
            auto found = css_of.find(style);
            if (found == css_of.end()) found = css_of.emplace(style, span_style(*style, style->foreground, globals)).first;
            // Later insertions into an unordered_map do not move its elements, so the pointer
            // stays good. The keys are style addresses, which must stay valid and unchanged during
            // the export.
            css = &found->second;
        }
        if (css->empty()) {
            writer.write(text);
            return;
        }
        out->append(substring("<span style=\""));
        out->append(substring(*css));
        out->append(substring("\">"));
        writer.write(text);
        out->append(substring("</span>"));
    };
    for (SelectionRegion const& region : regions) {
        // In pieces of whole runs, so that the run list and the text stay small.
        for (int64_t piece = region.begin(); piece < region.end();) {
            std::vector<scoped_region> const runs = buffer.extract_tokens_with_scopes(
                SelectionRegion(piece, std::min(region.end(), piece + export_piece_size)));
            // Without a run that ends beyond the current position the loop would never advance, so
            // the rest of this region is given up.
            if (runs.empty() || runs.back().region.end() <= piece) break;
            // The runs' whole text at once; the first and last may reach past the region.
            int64_t const first = runs.front().region.begin();
            std::u32string const covered = buffer.substr(SelectionRegion(first, runs.back().region.end()));
            for (scoped_region const& run : runs) {
                // A run that ends where the piece starts was the last piece's.
                SelectionRegion const cut(std::max(run.region.begin(), piece), std::min(run.region.end(), region.end()));
                if (cut.begin() >= cut.end()) continue;
                char32_t const* const token_begin = covered.data() + (run.region.begin() - first);
                // The whole run, even where the region cuts it, so that a partly copied token
                // keeps the gradient colour it has on screen.
                u32substring const token(token_begin, token_begin + run.region.size());
                char32_t const* const begin = covered.data() + (cut.begin() - first);
                write_run(u32substring(begin, begin + cut.size()), token, run.scope);
            }
            piece = runs.back().region.end();
        }
    }
    if (enclosing) out->append(substring("</div>"));
    return substring(out->data + start, out->data + out->length);
}
