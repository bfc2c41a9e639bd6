#pragma once
// TextBufferSelection: everything of one view that follows its buffer's
// edits: the selection, the snippet fields with their tracked points, the
// snippet area and the named region sets. The buffer lists every selection
// object and shifts each one on every edit.
//
// Header-only: the buffer's library calls it without linking the views'.

#include <cstdint>
#include <map>

#include "core/ref_counted.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/selection/batched_edit_list.h"
#include "tandril/text/token/selection/selection_set.h"
#include "tandril/text/token/selection/snippet_fields.h"
#include "tandril/text/token/selection/tracked_points.h"

// One named set of regions of a view.
struct region_entry {
    // Text inserted at a caret of the set goes behind it unless this is set.
    static constexpr uint32_t keep_before = 0x1000;
    // Undo leaves the set alone.
    static constexpr uint32_t undo_ignores = 0x2000;

    SelectionSet regions;
    uint32_t flags = 0;

    friend bool operator==(region_entry const& x, region_entry const& y) {
        return x.regions == y.regions && x.flags == y.flags;
    }
};

class TextBufferSelection : public ref_counted {
public:
    // Made by TextBuffer::create_selection, which lists it.
    explicit TextBufferSelection(SP<TextBuffer> buffer) : buffer(std::move(buffer)) {
        selection.add(SelectionRegion(0, 0));
    }
    ~TextBufferSelection() override {
        if (buffer) buffer->remove_selection(this);
    }

    SP<TextBuffer> buffer;
    SelectionSet selection;
    TrackedPoints tracked_points;
    SnippetFields snippet_fields;
    // The snippet area: the regions of the snippet's fields.
    SelectionSet field_regions;
    // By region key atom id (TextBuffer::region_key_atoms).
    std::map<uint32_t, region_entry> regions;

    int32_t change_counter() const { return selection.change_counter(); }

    // One edit: d > 0 inserted d characters at p, d < 0 erased [p, p - d].
    void shift(int64_t p, int64_t d, bool keep_before) {
        if (d < 0) {
            SelectionRegion const erased(p, p - d);
            selection.shift_for_erase(erased, true);
            field_regions.shift_for_erase(erased, true);
        } else {
            selection.shift_for_insert(p, d, keep_before, true);
            grow_field_regions(p, d);
        }
        tracked_points.shift(p, d, keep_before);
        for (auto& [key, entry] : regions) {
            if (d < 0) {
                entry.regions.shift_for_erase(SelectionRegion(p, p - d), false);
            } else {
                entry.regions.shift_for_insert(p, d, (entry.flags & region_entry::keep_before) != 0, false);
            }
        }
    }

    // The edits of a batch, in the order they were made.
    void shift_batch(batched_edit_list const& edits) {
        selection.apply_changes(edits, std::nullopt, true);
        for (batched_edit const& edit : edits.entries()) {
            int64_t const d = edit.length_change();
            if (d < 0) {
                field_regions.shift_for_erase(SelectionRegion(edit.position, edit.position - d), true);
            } else if (d > 0) {
                grow_field_regions(edit.position, d);
            }
            if (d != 0) tracked_points.shift(edit.position, d, edit.stay());
        }
        for (auto& [key, entry] : regions) {
            entry.regions.apply_changes(edits, (entry.flags & region_entry::keep_before) != 0, false);
        }
    }

    // Ends snippet mode when some selection region has left every field.
    void drop_fields_if_left() {
        if (field_regions.empty()) return;
        for (SelectionRegion const& r : selection) {
            bool inside = false;
            for (SelectionRegion const& field : field_regions) {
                if (r.intersectsOrAdjacentIfEmpty(field)) {
                    inside = true;
                    break;
                }
            }
            if (!inside) {
                clear_fields();
                return;
            }
        }
    }

    void clear_fields() {
        if (buffer) buffer->clear_transforms();
        field_regions.clear();
        snippet_fields.clear();
        tracked_points.clear();
    }

private:
    // Field regions grow when an insertion touches them, so that text typed
    // at the end of a field stays in the field.
    void grow_field_regions(int64_t p, int64_t d) {
        std::vector<SelectionRegion> grown;
        grown.reserve(field_regions.size());
        for (SelectionRegion const& r : field_regions) {
            int64_t a = r.begin(), b = r.end();
            if (p < a) {
                a += d;
                b += d;
            } else if (p <= b) {
                b += d;
            }
            grown.push_back(SelectionRegion(a, b));
        }
        field_regions.clear();
        for (SelectionRegion const& r : grown) field_regions.push_back(r);
    }
};
