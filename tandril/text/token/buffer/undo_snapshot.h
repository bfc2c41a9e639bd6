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
    int32_t change_counter = 0;

    undo_view_extras const& rest() const {
        static undo_view_extras const none;
        return extras ? *extras : none;
    }
};

struct undo_snapshot {
    std::vector<active_transform> transforms;
    std::vector<undo_view_state> views;
};
