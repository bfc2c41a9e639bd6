// The members of a view selection that the views call: changing the
// selection and the snippet state, folds, highlight listeners and the
// occurrences of the selected word.
#include "tandril/text/token/buffer/text_buffer_selection.h"

#include <algorithm>

SelectionSet& TextBufferSelection::edit_selection() {
    if (buffer) buffer->break_undo_merge();
    return selection;
}

TrackedPoints& TextBufferSelection::edit_tracked_points() {
    if (buffer) buffer->break_undo_merge();
    return tracked_points;
}

SnippetFields& TextBufferSelection::edit_snippet_fields() {
    if (buffer) buffer->break_undo_merge();
    return snippet_fields;
}

void TextBufferSelection::add_field_regions(SelectionSet const& added) { field_regions.add_all(added.regions()); }

void TextBufferSelection::select_current_field() {
    auto const& fields = snippet_fields.fields();
    auto const current = static_cast<size_t>(snippet_fields.current());
    if (current >= fields.size()) return;
    snippet_field const& field = fields[current];
    edit_selection() = tracked_points.regions(field.regions);
    if (!buffer) return;
    buffer->clear_transforms();
    for (snippet_transform const& t : field.transforms) {
        SelectionRegion const source(tracked_points.find(t.first.first).position,
                                     tracked_points.find(t.first.second).position);
        SelectionRegion const target(tracked_points.find(t.second.first).position,
                                     tracked_points.find(t.second.second).position);
        buffer->add_transform(source, target, t.regex, t.text, t.flags);
    }
}

void TextBufferSelection::set_folds(SP<FoldData> installed) {
    folds = installed && !installed->folded.empty() ? std::move(installed) : no_folds();
    // No operation may meet an empty selection: the fold that took the last
    // region leaves a caret at its start.
    for (SelectionRegion const& fold : folds->folded) {
        bool const had_regions = !selection.empty();
        selection.subtract(fold, false, false);
        if (had_regions && selection.empty()) selection.add(SelectionRegion(fold.begin(), fold.begin()));
    }
}

void TextBufferSelection::add_highlight_listener(void const* owner, function<void()>&& callback) {
    highlight_listeners.add(owner, std::move(callback));
}

void TextBufferSelection::remove_highlight_listener(void const* owner) { highlight_listeners.remove(owner); }

void TextBufferSelection::notify_highlight_listeners() { highlight_listeners.call(); }

void TextBufferSelection::set_occurrence_pattern(std::u32string const& pattern) {
    if (pattern == occurrence_pattern) return;
    occurrence_pattern = pattern;
    occurrences_dirty = true;
}

result<SelectionSet> TextBufferSelection::find_occurrences(SelectionRegion visible) {
    auto const length = static_cast<int64_t>(occurrence_pattern.size());
    if (!visible.intersects(occurrences_searched)) occurrences_dirty = true;
    bool const covered = occurrences_searched.contains(visible);
    if (length == 0 || !buffer || (!occurrences_dirty && covered)) {
        if (occurrences_dirty) {
            occurrences.clear();
            occurrences_dirty = false;
            occurrences_searched = visible;
        }
        return occurrences;
    }
    // Widened by the pattern's length, so that a match crossing an edge of
    // the visible text is found whole. The widened text is searched as a
    // text of its own, whose ends count as word boundaries, so only matches
    // reaching the visible text are sure: "foo" cut out of "food" at the
    // widened end is no match.
    SelectionSet const within(SelectionRegion(std::max<int64_t>(0, visible.begin() - length), visible.end() + length));
    result<SelectionSet> found = buffer->find_all_within(occurrence_pattern, 0, within, nullptr, nullptr);
    if (!found) return found.error();
    if (occurrences_dirty) {
        occurrences.clear();
        occurrences_dirty = false;
        occurrences_searched = visible;
    } else {
        occurrences_searched = occurrences_searched.cover(visible);
    }
    for (SelectionRegion const& match : found.value()) {
        if (match.touches(visible)) occurrences.add(match);
    }
    return occurrences;
}
