#pragma once
// Menu captions in GTK's mnemonic form.

#include "core/string_buffer.h"
#include "core/substring.h"

// The caption with `marker` before the first occurrence of the mnemonic
// (null or empty: none) and every literal marker doubled, written into `out`
// (cleared first). A mnemonic missing from a non-empty caption is logged.
substring px_mnemonic_caption(char const* caption, char const* mnemonic, char marker, string_buffer* out);
