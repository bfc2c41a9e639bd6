/*
 * Carves aligned 16-bit id arrays from an arena, leaving it untouched for zero.
 */
#include "tandril/text/lexer/compiler/resolved_ids.h"

std::span<uint16_t> resolved_id_room(memory_arena* lists, size_t count) {
    if (count == 0) return {};
    return {static_cast<uint16_t*>(lists->alloc(alignof(uint16_t), count * sizeof(uint16_t))), count};
}
