/*
 * Breaks a face name into a family and a trailing style word and asks Pango whether such a face is
 * installed. font_face_exists settles "system" and the generic families itself, splits any other
 * name, passes both parts to find_font_face and remembers the answer. find_font_face searches the
 * default font map for the family, then for a face of that style, and loads a trial font to decide
 * which name to return.
 */
#include "render/font_face.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include <glib-object.h>
#include <glib.h>
#include <pango/pangocairo.h>
#include FT_FREETYPE_H

#include <cstring>
#include <iterator>
#include <map>

#include "render/cairo_tables.inc"

namespace {

// Classes run from 1 for the thinnest words to 10 for the heaviest; 5 is also what a name without
// a style word gets.
struct style_word {
    char const* word;
    int weight_class;
};

// Tried in this order: longer words before the shorter ones they end with.
constexpr style_word style_words[] = {
    {"book", 4},
    {"regular", 5}, {"normal", 5}, {"text", 5}, {"plain", 5}, {"standard", 5}, {"roman", 5},
    {"thick", 6}, {"extra thick", 6}, {"extra-thick", 6}, {"extrathick", 6}, {"medium", 6},
    {"extra heavy", 10}, {"extra-heavy", 10}, {"extraheavy", 10}, {"ultra heavy", 10}, {"ultra-heavy", 10},
    {"ultraheavy", 10}, {"heavy", 10}, {"extra black", 10}, {"extra-black", 10}, {"extrablack", 10},
    {"ultra black", 10}, {"ultra-black", 10}, {"ultrablack", 10}, {"black", 10}, {"ultra", 10}, {"fat", 10},
    {"extra bold", 9}, {"extra-bold", 9}, {"extrabold", 9}, {"ultra bold", 9}, {"ultra-bold", 9}, {"ultrabold", 9},
    {"dark", 7}, {"extra dark", 7}, {"extra-dark", 7}, {"extradark", 7}, {"semi bold", 7}, {"semi-bold", 7},
    {"semibold", 7}, {"demi", 7}, {"demi bold", 7}, {"demi-bold", 7}, {"demibold", 7},
    {"bold", 8},
    {"extra light", 2}, {"extra-light", 2}, {"extralight", 2}, {"xlight", 2}, {"ultra light", 2},
    {"ultra-light", 2}, {"ultralight", 2},
    {"semi light", 3}, {"semi-light", 3}, {"semilight", 3}, {"light", 3},
    {"extra lite", 2}, {"extra-lite", 2}, {"extralite", 2}, {"xlite", 2}, {"ultra lite", 2}, {"ultra-lite", 2},
    {"ultralite", 2},
    {"semi lite", 3}, {"semi-lite", 3}, {"semilite", 3}, {"lite", 3},
    {"ultra thin", 1}, {"ultra-thin", 1}, {"ultrathin", 1}, {"thin", 1}, {"hairline", 1},
};

static_assert(std::size(style_words) == 73);

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Both arguments need n readable bytes, as no terminator is looked for; bytes outside A to Z must
// match exactly.
bool equal_ignoring_case(char const* a, char const* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

bool same_name(std::string const& a, char const* b) {
    std::size_t const n = std::strlen(b);
    return a.size() == n && equal_ignoring_case(a.data(), b, n);
}

}  // namespace

// In "Foo Sans Bold" the word "bold" starts at index 9 and the space at 8 is dropped, which gives
// family "Foo Sans", style "Bold" as spelled in the name, and class 8.
split_face split_font_face(std::string const& name) {
    split_face result{name, {}, 5};
    for (style_word const& entry : style_words) {
        std::size_t const n = std::strlen(entry.word);
        // A word as long as the name is passed over, so "Bold" alone stays a family; start is then
        // at least 1 and a match never leaves the family empty.
        if (n >= name.size()) continue;
        std::size_t const start = name.size() - n;
        if (!equal_ignoring_case(name.data() + start, entry.word, n)) continue;
        result.style = name.substr(start);
        result.weight_class = entry.weight_class;
        std::size_t family_end = start;
        if (start >= 2 && (name[start - 1] == ' ' || name[start - 1] == '-')) --family_end;
        result.family = name.substr(0, family_end);
        break;
    }
    return result;
}

std::string font_family_of(std::string const& name) { return split_font_face(name).family; }

bool is_generic_font_family(std::string const& name) {
    for (char const* generic : {"Sans", "Serif", "Sans-Serif", "Monospace", "Cursive", "Fantasy"})
        if (same_name(name, generic)) return true;
    return false;
}

found_face find_font_face(std::string const& family, char const* style) {
    if (is_generic_font_family(family)) return {};
    PangoFontMap* map = pangocairo_api.pango_cairo_font_map_get_default();
    PangoFontFamily** families = nullptr;
    int family_count = 0;
    // Pango allocates the array for the caller but keeps the families themselves, so only the
    // array is freed below.
    pangocairo_api.pango_font_map_list_families(map, &families, &family_count);
    PangoFontFamily* match = nullptr;
    for (int i = 0; i < family_count && !match; ++i)
        if (same_name(family, pangocairo_api.pango_font_family_get_name(families[i]))) match = families[i];
    found_face result;
    if (match && !style) {
        result = {pangocairo_api.pango_font_family_get_name(match), 400};
    } else if (match) {
        std::string const family_name = pangocairo_api.pango_font_family_get_name(match);
        PangoFontFace** faces = nullptr;
        int face_count = 0;
        pangocairo_api.pango_font_family_list_faces(match, &faces, &face_count);
        for (int i = 0; i < face_count; ++i) {
            // Faces that Pango derives from another, for instance by slanting or emboldening it,
            // do not count as installed.
            if (pango_api.pango_font_face_is_synthesized(faces[i])) continue;
            std::string const face_name = pangocairo_api.pango_font_face_get_face_name(faces[i]);
            // If no face passes this test the result stays empty, although the family itself is
            // installed.
            if (!same_name(face_name, style)) continue;
            // Weight 0 marks the regular face, which is asked for by family name alone. A bold
            // face gets 700 from its description and is tried as "Foo Sans Bold".
            int weight = 0;
            if (!same_name(std::string(style), "Regular")) {
                PangoFontDescription* d = pango_api.pango_font_face_describe(faces[i]);
                weight = pango_api.pango_font_description_get_weight(d);
                pango_api.pango_font_description_free(d);
            }
            std::string const full = weight == 0 ? family_name : family_name + " " + face_name;
            PangoFontDescription* wanted = pango_api.pango_font_description_new();
            pango_api.pango_font_description_set_family(wanted, full.c_str());
            if (weight != 0) pango_api.pango_font_description_set_weight(wanted, static_cast<PangoWeight>(weight));
            PangoContext* context = pangocairo_api.pango_font_map_create_context(map);
            // Pango may answer with a substitute from another family, so a successful load is not
            // enough; the loaded family name shows whether the combined name led back to this
            // family.
            PangoFont* font = pango_api.pango_font_map_load_font(map, context, wanted);
            bool starts_with_family = false;
            if (font) {
                PangoFontDescription* loaded = pango_api.pango_font_describe(font);
                char const* loaded_family = pango_api.pango_font_description_get_family(loaded);
                // The length test keeps the prefix comparison inside loaded_family, which belongs
                // to loaded and must be read before that is freed.
                starts_with_family = loaded_family && std::strlen(loaded_family) >= family.size() &&
                                     equal_ignoring_case(loaded_family, family.data(), family.size());
                pango_api.pango_font_description_free(loaded);
                g_object_unref(font);
            }
            g_object_unref(context);
            pango_api.pango_font_description_free(wanted);
            result = {starts_with_family ? full : family_name, weight};
            break;
        }
        g_free(faces);
    }
    g_free(families);
    return result;
}

bool font_face_exists(std::string const& face) {
    if (face == "system" || is_generic_font_family(face)) return true;
    // Refusals are kept too, for the life of the process, so a font installed after its name was
    // first asked for is not noticed.
    static std::map<std::string, bool> known;
    auto const cached = known.find(face);
    if (cached != known.end()) return cached->second;
    split_face const split = split_font_face(face);
    bool const exists =
        !find_font_face(split.family, split.style.empty() ? nullptr : split.style.c_str()).name.empty();
    known.emplace(face, exists);
    return exists;
}
