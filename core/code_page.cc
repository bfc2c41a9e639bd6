#include "core/code_page.h"

#include <algorithm>

#include "core/code_page_tables.h"

code_page const* code_page_of(text_encoding code) {
    if (code < 1 || code > 31) return nullptr;
    return &code_page_tables[code - 1];
}

uint32_t code_page_to_byte(code_page const& page, char32_t cp) {
    if (cp < 0x80 && page.high_half_only) return cp << 8 | cp;
    if (cp > 0xFFFF) return 0;  // the tables hold BMP code points only; also keeps cp << 8 in range
    uint32_t const key = cp << 8;
    auto it = std::lower_bound(page.from_unicode.begin(), page.from_unicode.end(), key);
    if (it != page.from_unicode.end() && *it >> 8 == cp) return *it;
    return 0;
}
