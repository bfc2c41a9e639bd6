#pragma once
// undo_snapshot: the state an undo group restores besides the text: the
// buffer's active snippet transforms and, per view selection, its
// selection, tracked points, snippet fields and region sets. A view's
// selection object is named by a weak reference, which never resolves to a
// selection closed since (nor to another one made at the same address).

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/ref_counted.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_selection.h"
#include "tandril/text/token/selection/selection_set.h"
#include "tandril/text/token/selection/snippet_fields.h"
#include "tandril/text/token/selection/tracked_points.h"

// What a view holds only while a snippet or region sets are in use.
struct undo_view_extras {
    TrackedPoints points;
    SnippetFields fields;
    SelectionSet field_regions;
    // Without the sets undo leaves alone and the transient keys.
    std::map<uint32_t, region_entry> regions;
};

struct undo_view_state {
    weak_ref<TextBufferSelection> owner;
    SelectionSet selection;
    // Null when empty, as on most edits, so that a group keeps little more
    // than the selection per view. Shared by copies, never changed.
    std::shared_ptr<undo_view_extras const> extras;

    undo_view_extras const& rest() const {
        static undo_view_extras const none;
        return extras ? *extras : none;
    }
};

// The views' states of one snapshot, read back as values. Nearly every group
// is opened with one view holding one region without a column and nothing
// else; that state is kept in place, so such a group allocates nothing for
// it. Any other goes in a list of its own.
class undo_view_states {
public:
    undo_view_states() = default;
    undo_view_states(undo_view_states const& other);
    undo_view_states& operator=(undo_view_states const& other);
    undo_view_states(undo_view_states&&) noexcept = default;
    undo_view_states& operator=(undo_view_states&&) noexcept = default;

    // Whether set_single can keep a view's selection: one region without a
    // column.
    static bool fits_in_place(SelectionSet const& selection);
    // The one state: the selection of `owner` (set) is `region`, without a
    // column, and the view holds nothing else.
    void set_single(weak_ref<TextBufferSelection> owner, SelectionRegion const& region);
    void assign(std::vector<undo_view_state> states);

    size_t size() const { return list_ ? list_->size() : single_owner_ ? 1 : 0; }
    // A copy of state i (i < size()).
    undo_view_state operator[](size_t i) const;
    std::vector<undo_view_state> all() const;

private:
    // Set for the state kept in place.
    weak_ref<TextBufferSelection> single_owner_;
    int64_t single_a_ = 0;
    int64_t single_b_ = 0;
    std::unique_ptr<std::vector<undo_view_state> const> list_;
};

struct undo_snapshot {
    std::vector<active_transform> transforms;
    undo_view_states views;
};
