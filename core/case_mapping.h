#pragma once
// Case mapping for case-insensitive search and the regular-expression
// engines. It is the simple case folding of Unicode 11.0 for the Basic
// Multilingual Plane, plus Deseret (U+10400) and Warang Citi (U+118A0) above
// it; characters added after Unicode 11.0 map to themselves.

#include <cstdint>

// The simple case folding: for example U+00B5 gives U+03BC, U+017F gives
// 's', U+1E9E gives U+00DF and the Cherokee small letters give their
// capitals. ASCII by table, everything else through to_lower_non_ascii.
uint32_t to_lower(uint32_t cp);
// The same for code points above U+007F.
uint32_t to_lower_non_ascii(uint32_t cp);

// Characters with the same to_lower form a case orbit. swap_case gives the
// next member of the orbit, so repeating it cycles through the orbit; for an
// upper/lower pair that is the other case. ASCII code points are left as they
// are (their case partners are handled by callers directly).
uint32_t swap_case(uint32_t cp);

// cp itself when to_lower changes it; otherwise the smallest other member of
// its orbit (the capital of a letter), cp when it has none.
uint32_t case_fold(uint32_t cp);
