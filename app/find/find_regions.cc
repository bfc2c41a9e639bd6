/*
 * Looks up, replaces and erases a view's region entries by name, turning each name into the
 * buffer's interned key first.
 */
#include "app/find/find_regions.h"

#include <utility>

#include "tandril/text/token/buffer/region_entry.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

namespace {

uint32_t key_of(TextBufferView& view, substring name) { return view.buffer->region_key_atoms().intern32(name); }

}  // namespace

region_entry* find_named_region(TextBufferView& view, substring name) {
    auto const found = view.regions().find(key_of(view, name));
    // Points into the view's own map, so it must not be used after that entry is erased.
    return found == view.regions().end() ? nullptr : &found->second;
}

void set_named_region(TextBufferView& view, substring name, SelectionSet regions, uint32_t flags) {
    region_entry entry;
    entry.regions = std::move(regions);
    entry.scope_id = 0;
    entry.flags = flags;
    view.regions()[key_of(view, name)] = std::move(entry);
}

void erase_named_region(TextBufferView& view, substring name) { view.regions().erase(key_of(view, name)); }
