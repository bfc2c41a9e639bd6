#pragma once
// Copying text out of a token storage: as UTF-32, as UTF-8 and one byte per
// character for text that is meant to be 7-bit. Regions may come in either
// order; each is clamped to the text first. Phantom runs add nothing.

#include <cstdint>
#include <string>

#include "tandril/text/token/selection_region.h"
#include "tandril/text/token/token_storage.h"

// [start, end) of a region clamped to the storage's text.
struct text_range {
    int64_t start = 0;
    int64_t end = 0;
};
text_range clamp_to_text(TokenStorage const& storage, SelectionRegion const& region);

std::u32string storage_substr(TokenStorage const& storage, SelectionRegion const& region);
std::u32string storage_text(TokenStorage const& storage);
std::string storage_substr_utf8(TokenStorage const& storage, SelectionRegion const& region);

// Copies the clamped region into `out`, which holds at least end - start
// bytes: characters below 128 as themselves, others as `replacement`. With
// replacement 0 the first character of 128 or above stops the copy and the
// result is 0; otherwise the result is end - start.
int64_t storage_copy_ascii(TokenStorage const& storage, SelectionRegion const& region, uint8_t* out,
                           uint8_t replacement);
