#include "core/code_page.h"

#include <memory>
#include <mutex>

#include "core/code_page_tables.h"

namespace {

constexpr int page_count = sizeof code_page_tables / sizeof code_page_tables[0];

std::unique_ptr<code_page_reverse_table> build_reverse_table(code_page const& page) {
    auto table = std::make_unique<code_page_reverse_table>();
    // Walked from the end so that a code point written by several bytes
    // keeps its lowest.
    for (auto it = page.from_unicode.rbegin(); it != page.from_unicode.rend(); ++it)
        if ((*it >> 8) < code_page_reverse_table::size)
            table->entries[*it >> 8] = static_cast<uint16_t>(0x100 | (*it & 0xFF));
    // A high-half page writes ASCII as itself, whatever its upper bytes hold.
    if (page.high_half_only)
        for (char32_t cp = 0; cp < 0x80; ++cp) table->entries[cp] = static_cast<uint16_t>(0x100 | cp);
    return table;
}

}  // namespace

code_page const* code_page_of(text_encoding code) {
    if (code < 1 || code > page_count) return nullptr;
    return &code_page_tables[code - 1];
}

uint32_t code_page_to_byte(code_page const& page, char32_t cp) {
    code_page_reverse_table const& table = reverse_table_of(page);
    return table.writes(cp) ? cp << 8 | table.byte_of(cp) : 0;
}

code_page_reverse_table const& reverse_table_of(code_page const& page) {
    static std::once_flag built[page_count];
    static std::unique_ptr<code_page_reverse_table> tables[page_count];
    auto const index = static_cast<size_t>(&page - code_page_tables);
    std::call_once(built[index], [&] { tables[index] = build_reverse_table(page); });
    return *tables[index];
}
