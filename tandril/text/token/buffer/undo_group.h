#pragma once
// undo_group: what one outermost edit (or a run of merged edits) changed:
// the text each primitive replaced, the state before it, the command that
// made it and how often that command ran.

#include <cstdint>
#include <memory>

#include "core/string_pool.h"
#include "core/substring.h"
#include "tandril/text/token/buffer/undo_modification_list.h"
#include "tandril/text/token/buffer/undo_snapshot.h"

struct undo_group {
    undo_snapshot before;
    // Null while the state after is `before`; a merge gives the group a
    // snapshot of its own, taken when the merged edit began.
    std::unique_ptr<undo_snapshot> separate_after;
    undo_modification_list modifications;
    pooled_string const* command = nullptr;
    uint32_t repeat = 1;
    int32_t id = 0;
    // Milliseconds when opened; 0 for groups made by undo, redo and gluing.
    int64_t started = 0;

    undo_snapshot const& after() const { return separate_after ? *separate_after : before; }
    bool changes_text() const { return !modifications.empty(); }
    substring command_text() const { return command ? command->text() : substring(); }
};
