/*
 * Keeps the widths of runs in one measuring font inside the runs themselves and those in other
 * fonts in separate caches, and picks which of the two a walk reads from. Switching the measuring
 * font, clearing widths and dropping caches each also forget the held runs, since those may carry
 * widths that no longer apply.
 */
#include "tandril/text/token/storage/layout_set.h"

#include <algorithm>

#include "render/unicode_font.h"

namespace {

bool used_by(std::span<LayoutItem const> items, UnicodeFont const* font) {
    return std::any_of(items.begin(), items.end(), [&](LayoutItem const& item) { return item.font.get() == font; });
}

}  // namespace

void layout_set::use_measuring_font(std::shared_ptr<UnicodeFont> const& font) {
    // The old measuring font's layouts read their widths from a cache of
    // their own from now on; the new font's cache, if any, is not needed.
    std::erase_if(other_widths, [&](font_run_widths const& widths) { return widths.font() == font.get(); });
    measuring = font;
    forget_runs_held();
}

void layout_set::measure_new_run(TokenRun* run) const {
    if (measuring) run->width = measure_run_width(*measuring, run);
}

void layout_set::forget_run_widths() {
    for (font_run_widths& widths : other_widths) widths.clear();
    forget_runs_held();
}

void layout_set::forget_unused_widths(std::span<LayoutItem const> items) {
    std::erase_if(other_widths, [&](font_run_widths const& widths) { return !used_by(items, widths.font()); });
    // A font made later may have the address of one that went.
    forget_runs_held();
}

font_run_widths* layout_set::widths_for(UnicodeFont* font, std::span<LayoutItem const> items) {
    if (font == measuring.get()) return nullptr;
    for (font_run_widths& widths : other_widths)
        if (widths.font() == font) return &widths;
    // The result is dereferenced unchecked, so `items` must include one that measures with this
    // font.
    auto const owner =
        std::find_if(items.begin(), items.end(), [&](LayoutItem const& item) { return item.font.get() == font; });
    // The pointer leads into a vector: adding or dropping a cache later can invalidate it, so use
    // it before then.
    return &other_widths.emplace_back(owner->font);
}

std::string check_layout_set(layout_set const& set, std::span<LayoutItem const> items) {
    for (std::size_t i = 0; i < set.other_widths.size(); ++i) {
        UnicodeFont const* font = set.other_widths[i].font();
        if (font == set.measuring.get()) return "a width cache for the measuring font";
        // Comparing with the earlier caches alone still covers each pair once.
        for (std::size_t k = 0; k < i; ++k)
            if (set.other_widths[k].font() == font) return "two width caches for one font";
        if (!used_by(items, font)) return "a width cache for a font no layout uses";
    }
    return {};
}
