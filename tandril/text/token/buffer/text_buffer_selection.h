#pragma once
// TextBufferSelection: everything of one view that follows its buffer's
// edits: the selection, the snippet fields with their tracked points, the
// snippet area, the named region sets, the folds and the cached occurrences
// of the selected word. The buffer lists every selection object and shifts
// each one on every edit; two views may share one.
//
// The buffer calls only the shifting and the snippet-field checks, which its
// own library defines (text_buffer_selection_shift.cc); the views' library
// defines the rest (tandril/text/view/), so the buffer links nothing of it.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/function.h"
#include "core/ref_counted.h"
#include "core/result.h"
#include "tandril/text/token/buffer/region_entry.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_listeners.h"
#include "tandril/text/token/selection/batched_edit_list.h"
#include "tandril/text/token/selection/selection_set.h"
#include "tandril/text/token/selection/snippet_fields.h"
#include "tandril/text/token/selection/tracked_points.h"
#include "tandril/text/token/storage/fold_data.h"

class TextBufferSelection : public ref_counted {
public:
    // Made by TextBuffer::create_selection, which lists it.
    explicit TextBufferSelection(SP<TextBuffer> buffer)
        : buffer(std::move(buffer)), folds(no_folds()) {
        selection.add(SelectionRegion(0, 0));
    }
    ~TextBufferSelection() override {
        if (buffer) buffer->remove_selection(this);
    }

    SP<TextBuffer> buffer;
    SelectionSet selection;
    TrackedPoints tracked_points;
    SnippetFields snippet_fields;
    // The snippet area: the regions of the snippet's fields. While it holds
    // any, the selection must keep touching it.
    SelectionSet field_regions;
    // By region key atom id (TextBuffer::region_key_atoms).
    std::map<uint32_t, region_entry> regions;
    // Told when the find highlights (region key "find") changed.
    listener_list<> highlight_listeners;
    // Never null; replaced, never changed, once installed.
    SP<FoldData> folds;
    // "\b" + the escaped selected word + "\b", or empty.
    std::u32string occurrence_pattern;
    bool occurrences_dirty = true;
    SelectionSet occurrences;
    // The text that `occurrences` covers.
    SelectionRegion occurrences_searched;

    int32_t change_counter() const { return selection.change_counter(); }

    // Shifting, called by the buffer only. One edit: d > 0 inserted d
    // characters at p, d < 0 erased [p, p - d].
    void shift(int64_t p, int64_t d, bool keep_before);
    // The edits of a batch, in the order they were made.
    void shift_batch(batched_edit_list const& edits);
    // Ends snippet mode when some selection region has left every field.
    void drop_fields_if_left();
    void clear_fields();

    // For changing: each first breaks the buffer's undo merging, so that the
    // next edit opens a new undo group.
    SelectionSet& edit_selection();
    TrackedPoints& edit_tracked_points();
    SnippetFields& edit_snippet_fields();
    void add_field_regions(SelectionSet const& added);
    // Selects the current snippet field and registers its transformations
    // with the buffer.
    void select_current_field();

    // Installs a new fold set (null or empty: no_folds()) and takes the
    // folded text out of the selection. When that would leave no region, one caret stays at the
    // start of the fold that removed the last one.
    void set_folds(SP<FoldData> installed);

    void add_highlight_listener(void const* owner, function<void()>&& callback);
    void remove_highlight_listener(void const* owner);
    void notify_highlight_listeners();

    void set_occurrence_pattern(std::u32string const& pattern);
    // The matches of the occurrence pattern for the visible region, searched
    // only where the cache does not cover it yet.
    result<SelectionSet> find_occurrences(SelectionRegion visible);

private:
    void shift_folds_for_erase(SelectionRegion erased);
    void shift_folds_for_insert(int64_t p, int64_t d, bool keep_before);
    // The shifted folds in place of the installed ones, when they differ.
    void install_moved_folds(SP<FoldData> moved);
    void grow_field_regions(int64_t p, int64_t d);
};
