#include "html/character_reference.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "core/murmurhash2.h"
#include "core/utf_conversions.h"

namespace minihtml {

namespace {

// A text of fewer than 4 bytes ends in its padding; a 4-byte text ends in
// the key's low byte, which is 0 and follows it in memory.
struct named_reference {
    char text[4];
    uint32_t key;
    char const* name;
};
static_assert(std::endian::native == std::endian::little, "a 4-byte text is ended by the key's low byte");

named_reference const table[] = {
#include "html/character_reference_table.inc"
};

uint32_t key_of(substring name) {
    murmurhash2_hasher hasher{7};
    hasher.add(name.begin, name.length());
    return hasher.state & 0xffffff00u;
}

// Interpolation search over the ascending keys.
named_reference const* find_key(uint32_t key) {
    long lo = 0, hi = static_cast<long>(std::size(table));
    if (key < table[0].key || key > table[hi - 1].key) return nullptr;
    while (lo < hi) {
        int64_t const klo = table[lo].key, khi = table[hi - 1].key;
        int64_t probe = lo;
        if (khi > klo) probe = lo + (int64_t(key) - klo) * (hi - lo) / (khi - klo);
        if (probe < lo) probe = lo;
        if (probe >= hi) probe = hi - 1;
        uint32_t const found = table[probe].key;
        if (found == key) return &table[probe];
        if (found < key) {
            lo = static_cast<long>(probe) + 1;
        } else {
            hi = static_cast<long>(probe);
        }
    }
    return nullptr;
}

char const* decode_numeric(memory_arena* arena, substring digits, int base, unsigned long max_digits) {
    if (digits.empty() || digits.length() > max_digits) return nullptr;
    char buffer[8];
    std::copy(digits.begin, digits.end, buffer);
    buffer[digits.length()] = 0;
    unsigned long const code_point = std::strtoul(buffer, nullptr, base);
    if (code_point == 0 || code_point > 0x10ffff) return nullptr;
    char utf8[5];
    if (!convert_codepoint_to_utf8(static_cast<int>(code_point), utf8)) return nullptr;
    return dupcstr(substring(utf8), arena);
}

}  // namespace

char const* decode_character_reference(memory_arena* arena, substring name) {
    if (name.length() <= 1) return nullptr;
    substring const bytes(name.begin, name.end - 1);
    if (bytes.begin[0] == '#') {
        if (bytes.length() >= 2 && bytes.begin[1] == 'x') {
            return decode_numeric(arena, substring(bytes.begin + 2, bytes.end), 16, 6);
        }
        return decode_numeric(arena, substring(bytes.begin + 1, bytes.end), 10, 7);
    }
    named_reference const* found = find_key(key_of(bytes));
    // The table keeps the names so that an unknown name whose key collides
    // with a known one decodes to nothing.
    if (!found || substring(found->name) != bytes) return nullptr;
    return found->text;
}

}  // namespace minihtml
