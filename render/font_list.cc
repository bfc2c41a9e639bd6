/*
 * Writes the fonts in use to a stream and, on loading, makes them again ahead of need; both
 * functions must keep the same field order.
 */
#include "render/font_list.h"

#include <string>
#include <vector>

#include "core/binary_stream.h"
#include "render/font_entry.h"
#include "render/ui_scale.h"

namespace {

constexpr uint32_t most_saved_fonts = 100;

struct saved_font {
    std::string face;
    float size = 0;
    uint32_t flags = 0;
};

}  // namespace

void save_font_list(binary_output_stream& out) {
    // The count needs the same test as the loop that writes, or the reader would lose its place.
    uint32_t count = 0;
    for (auto const& [key, entry] : font_cache())
        if (entry->uses() > 0 && entry->has_font()) ++count;
    out << ui_scale() << count;
    for (auto const& [key, entry] : font_cache())
        if (entry->uses() > 0 && entry->has_font()) out << entry->face << entry->size << entry->flags;
}

void load_font_list(binary_input_stream& in) {
    double scale = 0;
    uint32_t count = 0;
    in >> scale >> count;
    if (!in.ok() || count > most_saved_fonts) return;
    std::vector<saved_font> saved(count);
    for (saved_font& font : saved) in >> font.face >> font.size >> font.flags;
    if (!in.ok()) return;
    // get_font adds a use, so releasing at once leaves the entry cached with its count as before.
    for (saved_font const& font : saved) get_font(font.face.c_str(), font.flags, font.size, scale)->release();
}
