/*
 * Looks up fonts by face, size, flags and scale, building each combination once and keeping it in
 * a process-wide cache. get_font resolves a face name to a concrete font, falling back where
 * needed, and attaches the glyph caches. The entry's methods then shape and measure text through
 * that font, so they rely on get_font having set it.
 */
#include "render/font_entry.h"

#include <cstdlib>
#include <set>
#include <tuple>

#include "core/log.h"
#include "render/font_face.h"
#include "render/font_options.h"
#include "render/pango_font.h"
#include "render/ui_scale.h"

bool font_cache_key::operator<(font_cache_key const& other) const {
    return std::tie(face, size, flags, scale) < std::tie(other.face, other.size, other.flags, other.scale);
}

std::map<font_cache_key, std::unique_ptr<font_entry>>& font_cache() {
    static std::map<font_cache_key, std::unique_ptr<font_entry>> cache;
    return cache;
}

// Leaves the font and the glyph caches unset; get_font fills them in before handing the entry out.
font_entry::font_entry(std::string face, float size, uint32_t flags, double scale)
    : face(std::move(face)), size(size), flags(flags), scale(scale) {}

void font_entry::get_metrics(float* ascent, float* descent) {
    font_metrics const m = font->metrics();
    *ascent = m.ascent;
    *descent = m.descent;
}

float font_entry::line_height() {
    font_metrics const m = font->metrics();
    return m.ascent + m.descent;
}

glyph_run* font_entry::shape_text(char const* begin, char const* end) {
    return font->shape(begin, static_cast<unsigned long>(end - begin));
}

glyph_run* font_entry::shape_u32(char32_t const* begin, char32_t const* end) {
    return font->shape_u32(begin, static_cast<unsigned long>(end - begin));
}

// The shaped run belongs to the caller and is released with std::free, so the width is copied out
// first.
float font_entry::text_width(char const* begin, char const* end) {
    glyph_run* run = shape_text(begin, end);
    float const width = run->width;
    std::free(run);
    return width;
}

rect font_entry::glyph_bounds(glyph_run const& run) { return glyph_cache_for(1).run_bounds(run); }

glyph_cache& font_entry::glyph_cache_for(float device_scale) {
    // Keyed by whole hundredths: 1.25 gives 125. Scales that truncate to the same key share the
    // cache built for the first of them.
    uint32_t const key = static_cast<uint32_t>(device_scale * 100);
    std::unique_ptr<glyph_cache>& cache = glyph_caches[key];
    if (!cache) cache = std::make_unique<glyph_cache>(font.get(), device_scale);
    return *cache;
}

font_entry* get_font(char const* face_name, uint32_t flags, float size, double scale) {
    std::string const face = face_name ? face_name : "";
    // The key holds the name as requested, before any substitution, so a missing face is found
    // again under its own name without another search.
    font_cache_key key{face, size, flags, scale};
    auto& cache = font_cache();
    auto const found = cache.find(key);
    if (found != cache.end()) {
        // The caller gets one more reference; the cache keeps ownership of the entry.
        found->second->acquire();
        return found->second.get();
    }
    auto entry = std::make_unique<font_entry>(face, size, flags, scale);
    std::string family = face == "system" ? "Sans" : face;
    float const pixels = static_cast<float>(size * scale);
    if (!font_face_exists(family)) {
        // Remembers the families already reported, so each missing one is logged once and not for
        // every size.
        static std::set<std::string> reported;
        if (reported.insert(family).second)
            CORVANE_LOG_HERE << "font face \"" << family << "\" could not be found, defaulting to \"Monospace\"";
        family = "Monospace";
    }
    found_face chosen;
    if (!is_generic_font_family(family)) {
        split_face const split = split_font_face(family);
        // With the bold flag, a Bold face is tried first unless the name already asks for a weight
        // class above 7.
        if ((flags & font_style::bold) && split.weight_class <= 7) chosen = find_font_face(split.family, "Bold");
        // A name without a style tries Regular and then Book, as some families have no face called
        // Regular.
        if (chosen.name.empty() && split.style.empty()) {
            chosen = find_font_face(split.family, "Regular");
            if (chosen.name.empty()) chosen = find_font_face(split.family, "Book");
        }
        // The last attempt uses the style exactly as the name gave it.
        if (chosen.name.empty()) chosen = find_font_face(split.family, split.style.c_str());
    }
    // Generic families skip the search above and arrive here with an empty name, as do failed
    // searches; both are resolved by family.
    entry->font = chosen.name.empty() ? make_pango_family_font(family, flags, pixels)
                                      : make_pango_face_font(chosen.name, chosen.weight, flags, pixels);
    // Key 100 is what glyph_cache_for computes for scale 1, so glyph_bounds uses this cache. Both
    // caches take the raw font pointer, so the font has to be set first.
    entry->glyph_caches[100] = std::make_unique<glyph_cache>(entry->font.get(), 1.0f);
    entry->small_cache = std::make_unique<small_glyph_cache>(entry->font.get());
    // Taken before the move below empties entry.
    font_entry* made = entry.get();
    cache.emplace(std::move(key), std::move(entry));
    return made;
}

font_entry* get_font(char const* face, uint32_t flags, float size) { return get_font(face, flags, size, ui_scale()); }

// A size of 0 asks for a default: 14 if large, otherwise 10 for monospace and 11 for the rest. A
// given face overrides the monospace choice, and the monospace default drops the flags.
ui_font_spec resolve_ui_font(char const* face, int32_t flags, bool monospace, bool large, float size) {
    if (size == 0 && large) size = 14;
    if (!face) {
        if (monospace) return {"Monospace", size == 0 ? 10 : size, 0};
        return {"system", size == 0 ? 11 : size, flags};
    }
    return {face, size == 0 ? 11 : size, flags};
}
