#include "tandril/text/view/region_draw_items.h"

#include <string_view>

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/style_for_scope.h"

namespace {

color mix(color a, float wa, color b, float wb) {
    return {a.r * wa + b.r * wb, a.g * wa + b.g * wb, a.b * wa + b.b * wb, a.a * wa + b.a * wb};
}

uint8_t underline_of(uint32_t flags) {
    if (flags & region_squiggly_underline) return underline_squiggly;
    if (flags & region_stippled_underline) return underline_stippled;
    if (flags & region_solid_underline) return underline_plain;
    return underline_none;
}

}  // namespace

void append_region_draw_items(TextBufferView& view, std::deque<Style>* styles, std::vector<region_draw_item>* items) {
    SchemeGlobals const& globals = view.style.globals;
    bool const unzoomed = view.zoom_level == 1.0f;
    string_table& atoms = view.buffer->region_key_atoms();
    for (auto const& [key, entry] : view.regions()) {
        if (entry.scope_id == no_region_text) continue;
        substring const scope = atoms.string32(entry.scope_id);
        uint32_t const flags = entry.flags;
        if (scope.empty() && !(flags & region_highlight_colors)) continue;
        if ((flags & region_hidden) || entry.regions.empty()) continue;
        if (!unzoomed && (flags & region_not_on_minimap)) continue;

        region_draw_item item;
        item.regions = &entry.regions;
        item.fill = !((flags & region_no_fill) && unzoomed);
        item.fill_with_style = item.fill;
        if (flags & (region_find_area_colors | region_highlight_colors)) {
            Style const& style = (flags & region_find_area_colors) ? globals.find_area : globals.highlight;
            item.style = &style;
            item.fill_color = item.outline_color = style.foreground.to_rgba32();
        } else {
            Style const scoped = style_for_scope(view, scope);
            bool const has_background = scoped.background.a != 0;
            Style& record = styles->emplace_back(scoped.foreground);
            record.background = view.style.tint.apply(has_background ? scoped.background : globals.background);
            item.style = &record;
            if (std::string_view(scope.begin, scope.end - scope.begin).starts_with("region.")) {
                item.fill_color = item.outline_color = record.foreground.to_rgba32();
                item.fill_with_style = false;
            } else {
                if (!has_background) std::swap(record.foreground, record.background);
                item.fill_color = item.outline_color = record.background.to_rgba32();
                // A scope without a background of its own fills with its
                // foreground: there is nothing to mix.
                if (!(flags & region_no_fill) && has_background)
                    item.fill_color = mix(scoped.background, 0.75f, globals.background, 0.25f).to_rgba32();
            }
        }
        item.outline = !(flags & region_no_outline);
        item.draw_empty = (flags & (region_draw_empty | region_empty_as_overwrite)) != 0;
        item.empty_as_overwrite = (flags & region_empty_as_overwrite) != 0;
        item.underline = underline_of(flags);
        items->push_back(item);
    }
}
