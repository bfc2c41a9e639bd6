// The shifting of a view selection on the buffer's edits, and the end of
// snippet mode when the selection leaves the fields.
#include "tandril/text/token/buffer/text_buffer_selection.h"

#include <algorithm>

#include "tandril/text/token/buffer/field_reach.h"

namespace {

// Annotations follow one edit: those inside an erased range (ends included)
// go, those at or after the position move. The data is shared with copies of
// the entry, so a change builds new data.
void shift_annotations(SP<region_annotations>& annotations, int64_t p, int64_t d) {
    if (!annotations) return;
    auto const& old = annotations->entries;
    bool const touched = !old.empty() && old.back().position >= p;
    if (!touched) return;
    SP<region_annotations> moved(new region_annotations);
    moved->color = annotations->color;
    moved->entries.reserve(old.size());
    for (region_annotation const& a : old) {
        if (d < 0 && a.position >= p && a.position <= p - d) continue;
        region_annotation b = a;
        if (b.position >= p) b.position += d;
        moved->entries.push_back(std::move(b));
    }
    moved->callbacks = annotations->callbacks;
    annotations = std::move(moved);
}

// The same for a whole batch, whose edits descend from the highest place
// and each hold in the text as it was before the batch. An annotation meets
// only the edits at or before it, and once one lies wholly in front of it,
// so do the rest (what is erased at a place ends at or before the place
// above it), which only move it by their sum.
void shift_annotations(SP<region_annotations>& annotations, batched_edit_list const& edits) {
    auto const& list = edits.entries();
    if (!annotations || list.empty()) return;
    auto const& old = annotations->entries;
    if (old.empty() || old.back().position < list.back().position) return;
    size_t const n = list.size();

    SP<region_annotations> moved(new region_annotations);
    moved->color = annotations->color;
    moved->callbacks = annotations->callbacks;
    moved->entries.reserve(old.size());
    size_t first = n;  // the first edit at or before the annotation
    for (region_annotation a : old) {
        while (first > 0 && list[first - 1].position <= a.position) --first;
        bool erased = false;
        for (size_t k = first; k < n; ++k) {
            int64_t const p = list[k].position, d = list[k].length_change();
            if (d == 0) continue;
            bool const in_front = d > 0 ? p < a.position : p - d < a.position;
            if (in_front) {
                a.position += edits.change_from(k);
                break;
            }
            if (d < 0 && a.position >= p && a.position <= p - d) {
                erased = true;
                break;
            }
            if (a.position >= p) a.position += d;
        }
        if (!erased) moved->entries.push_back(std::move(a));
    }
    annotations = std::move(moved);
}

}  // namespace

void TextBufferSelection::shift(int64_t p, int64_t d, bool keep_before) {
    if (d < 0) {
        SelectionRegion const erased(p, p - d);
        selection.shift_for_erase(erased, true);
        if (!field_regions.empty()) field_regions.shift_for_erase(erased, true);
        shift_folds_for_erase(erased);
    } else {
        selection.shift_for_insert(p, d, keep_before, true);
        grow_field_regions(p, d);
        shift_folds_for_insert(p, d, keep_before);
    }
    tracked_points.shift(p, d, keep_before);
    for (auto& [key, entry] : regions) {
        if (d < 0) {
            entry.regions.shift_for_erase(SelectionRegion(p, p - d), false);
        } else {
            entry.regions.shift_for_insert(p, d, entry.keeps_before(), false);
        }
        shift_annotations(entry.annotations, p, d);
    }
    occurrences_dirty = true;
}

void TextBufferSelection::shift_batch(batched_edit_list const& edits) {
    selection.apply_changes(edits, std::nullopt, true);
    if (!folds->folded.empty()) {
        SP<FoldData> moved(new FoldData(folds->folded));
        moved->folded.apply_changes(edits, std::nullopt, true);
        moved->folded.erase_empty();
        install_moved_folds(std::move(moved));
    }
    // The list descends, and the edits above every field and tracked point
    // leave them as they are.
    auto const& list = edits.entries();
    int64_t const highest = highest_snippet_position();
    size_t first = 0;
    while (first < list.size() && list[first].position > highest) ++first;
    for (size_t k = first; k < list.size(); ++k) {
        batched_edit const& edit = list[k];
        int64_t const d = edit.length_change();
        if (d < 0) {
            field_regions.shift_for_erase(SelectionRegion(edit.position, edit.position - d), true);
        } else if (d > 0) {
            grow_field_regions(edit.position, d);
        }
        if (d != 0) tracked_points.shift(edit.position, d, edit.stay());
    }
    for (auto& [key, entry] : regions) {
        entry.regions.apply_changes(edits, entry.keeps_before(), false);
        shift_annotations(entry.annotations, edits);
    }
    occurrences_dirty = true;
}

void TextBufferSelection::drop_fields_if_left() {
    if (field_regions.empty()) return;
    field_reach const reach(field_regions);
    for (SelectionRegion const& r : selection) {
        if (!reach.holds(r)) {
            clear_fields();
            return;
        }
    }
}

void TextBufferSelection::clear_fields() {
    if (buffer) buffer->clear_transforms();
    field_regions.clear();
    snippet_fields.clear();
    tracked_points.clear();
}

// An installed fold set is shared with the layouts, so a fold that moves
// gives a new set; folds wholly before the edit leave the old one in place.
void TextBufferSelection::shift_folds_for_erase(SelectionRegion erased) {
    if (folds->folded.empty() || folds->folded.regions().back().end() < erased.begin()) return;
    SP<FoldData> moved(new FoldData(folds->folded));
    moved->folded.shift_for_erase(erased, true);
    moved->folded.erase_empty();
    install_moved_folds(std::move(moved));
}

void TextBufferSelection::install_moved_folds(SP<FoldData> moved) {
    if (moved->folded.empty()) {
        folds = no_folds();
    } else if (moved->folded != folds->folded) {
        folds = std::move(moved);
    }
}

void TextBufferSelection::shift_folds_for_insert(int64_t p, int64_t d, bool keep_before) {
    if (folds->folded.empty() || folds->folded.regions().back().end() < p) return;
    SP<FoldData> moved(new FoldData(folds->folded));
    moved->folded.shift_for_insert(p, d, keep_before, true);
    install_moved_folds(std::move(moved));
}

// The highest end of a field or tracked point; -1 when there is none.
int64_t TextBufferSelection::highest_snippet_position() const {
    int64_t highest = -1;
    for (SelectionRegion const& r : field_regions) highest = std::max(highest, r.end());
    for (tracked_point const& p : tracked_points.points()) highest = std::max(highest, p.position);
    return highest;
}

// Field regions grow when an insertion touches them, so that text typed
// at the end of a field stays in the field.
void TextBufferSelection::grow_field_regions(int64_t p, int64_t d) {
    if (field_regions.empty()) return;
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
