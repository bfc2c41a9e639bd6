#pragma once
// The weight of one compound of a style selector, shared by the toolkit's
// theme selectors and the HTML engine's: a tag counts 1, each class 256 and
// an id 65536. A selector's specificity is the unsigned 32-bit sum over its
// compounds, so it wraps.

#include <cstdint>

inline uint32_t compound_specificity(bool has_id, bool has_tag, unsigned long class_count) {
    return (has_id ? 65536u : 0u) + (has_tag ? 1u : 0u) + 256u * static_cast<uint32_t>(class_count);
}
