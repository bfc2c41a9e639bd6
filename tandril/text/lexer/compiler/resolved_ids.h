#pragma once
// resolved_ids: a resolved pattern's list of text ids (captures, targets),
// held by its syntax's arena. Flattening copies each included pattern into
// every context that includes it, so a copy must not allocate.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/memory_arena.h"

struct resolved_ids : std::span<uint16_t const> {
    using std::span<uint16_t const>::span;
    friend bool operator==(resolved_ids a, resolved_ids b) { return std::ranges::equal(a, b); }
};

// Room for `count` ids in `lists`, to be filled in; none for an empty list.
inline std::span<uint16_t> resolved_id_room(memory_arena* lists, size_t count) {
    if (count == 0) return {};
    return {static_cast<uint16_t*>(lists->alloc(alignof(uint16_t), count * sizeof(uint16_t))), count};
}
