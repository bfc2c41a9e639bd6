#include "core/case_mapping.h"

namespace {

struct case_slot {
    uint16_t key;
    uint16_t value;
};

#include "core/case_tables.inc"

constexpr auto make_ascii_lower() {
    struct table {
        unsigned char map[128];
    } t{};
    for (int c = 0; c < 128; ++c) t.map[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return t;
}

constexpr auto ascii_lower = make_ascii_lower();

// The two slots a key may sit in; a key found in neither maps to itself.
template <uint32_t Size>
uint32_t lookup(case_slot const (&table)[Size], uint32_t cp) {
    static_assert((Size & (Size - 1)) == 0);
    case_slot const& first = table[cp & (Size - 1)];
    if (first.key == cp) return first.value;
    case_slot const& second = table[((cp * 0x05EBCA6Bu) >> 17) & (Size - 1)];
    if (second.key == cp) return second.value;
    return cp;
}

bool in_range(uint32_t cp, uint32_t first, uint32_t last) { return cp - first <= last - first; }

}  // namespace

uint32_t to_lower(uint32_t cp) { return cp < 0x80 ? ascii_lower.map[cp] : to_lower_non_ascii(cp); }

uint32_t to_lower_non_ascii(uint32_t cp) {
    if (cp <= 0xFFFF) return lookup(fold_table, cp);
    if (in_range(cp, 0x10400, 0x10427)) return cp + 40;  // Deseret
    if (in_range(cp, 0x118A0, 0x118BF)) return cp + 32;  // Warang Citi
    return cp;
}

uint32_t swap_case(uint32_t cp) {
    if (cp <= 0xFFFF) return lookup(orbit_table, cp);
    if (in_range(cp, 0x10400, 0x10427)) return cp + 40;
    if (in_range(cp, 0x10428, 0x1044F)) return cp - 40;
    if (in_range(cp, 0x118A0, 0x118BF)) return cp + 32;
    if (in_range(cp, 0x118C0, 0x118DF)) return cp - 32;
    return cp;
}

uint32_t case_fold(uint32_t cp) {
    if (to_lower(cp) != cp) return cp;
    // swap_case leaves ASCII alone, but a lower-case ASCII letter's orbit
    // holds its capital, which is also the orbit's smallest member.
    if (cp >= 'a' && cp <= 'z') return cp - 32;
    uint32_t smallest = cp;
    for (uint32_t next = swap_case(cp); next != cp; next = swap_case(next)) {
        if (next < smallest || smallest == cp) smallest = next;
    }
    return smallest;
}
