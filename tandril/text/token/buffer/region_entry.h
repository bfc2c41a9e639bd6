#pragma once
// region_entry: one named set of regions of a view, with the scope that
// colours it, its gutter icon, its annotations and the flags that say how it
// is drawn and whether it is saved with the view state.

#include <cstdint>
#include <string>
#include <vector>

#include "core/function.h"
#include "core/ref_counted.h"
#include "tandril/text/token/selection/selection_set.h"

// Drawing and saving flags of a region set.
constexpr uint32_t region_draw_empty = 0x1;
constexpr uint32_t region_not_on_minimap = 0x2;
// Implies region_draw_empty.
constexpr uint32_t region_empty_as_overwrite = 0x4;
constexpr uint32_t region_persistent = 0x10;
constexpr uint32_t region_no_fill = 0x20;
constexpr uint32_t region_highlight_colors = 0x40;
constexpr uint32_t region_hidden = 0x80;
constexpr uint32_t region_no_outline = 0x100;
constexpr uint32_t region_solid_underline = 0x200;
constexpr uint32_t region_stippled_underline = 0x400;
constexpr uint32_t region_squiggly_underline = 0x800;
// An empty region at an insertion point stays in front of the new text.
constexpr uint32_t region_keep_before_insert = 0x1000;
constexpr uint32_t region_has_annotations = 0x2000;
constexpr uint32_t region_find_area_colors = 0x4000;

// The interned-text id that means none.
constexpr uint32_t no_region_text = 0xFFFFFFFF;

struct region_annotation {
    int64_t position = 0;
    std::string html;
    int64_t serial = 0;

    friend bool operator==(region_annotation const&, region_annotation const&) = default;
};

// The plug-in's callbacks of a set's annotations: a link followed in an
// annotation, and the annotation closed.
class region_annotation_callbacks : public ref_counted {
public:
    function<void(std::string const& href)> on_navigate;
    function<void()> on_close;
};

// What a plug-in gave with a region set. Shared between copies of an entry
// (undo snapshots keep them), so it is never changed once shared: shifting
// makes a new one.
class region_annotations : public ref_counted {
public:
    // Ascending by position.
    std::vector<region_annotation> entries;
    std::string color;
    SP<region_annotation_callbacks> callbacks;
};

struct region_entry {
    SelectionSet regions;
    // Interned in the buffer's region_key_atoms; an entry without a scope
    // is never drawn and shows no icon.
    uint32_t scope_id = no_region_text;
    uint32_t icon_id = no_region_text;
    SP<region_annotations> annotations;
    uint32_t flags = 0;
    // Undo and redo leave the set as it is instead of restoring it.
    bool undo_ignores = false;

    bool keeps_before() const { return (flags & region_keep_before_insert) != 0; }

    // Annotations compare by identity: they are never changed once shared.
    friend bool operator==(region_entry const& x, region_entry const& y) {
        return x.regions == y.regions && x.scope_id == y.scope_id && x.icon_id == y.icon_id &&
               x.annotations.get() == y.annotations.get() && x.flags == y.flags && x.undo_ignores == y.undo_ignores;
    }
};
