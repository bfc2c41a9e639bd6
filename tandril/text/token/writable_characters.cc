/*
 * Builds the bitmap once from a code page's reverse table, whose entries hold the code point above
 * their low eight bits.
 */
#include "tandril/text/token/writable_characters.h"

#include "core/code_page.h"

writable_characters::writable_characters(text_encoding code) {
    code_page const* page = code_page_of(code);
    if (!page) return;
    bits[0] = true;
    if (page->high_half_only)
        for (char32_t cp = 0; cp < 0x80; ++cp) bits[cp] = true;
    for (uint32_t entry : page->from_unicode)
        if ((entry >> 8) < bits.size()) bits[entry >> 8] = true;
}
