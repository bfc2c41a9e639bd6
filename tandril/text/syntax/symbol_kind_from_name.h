#pragma once
// The lower-case names of symbol kinds ("keyword", "color_redish"...), which
// completion files and the plug-in interface pass kinds by.

#include "core/substring.h"
#include "ui/theme/symbol_kind.h"

// False, leaving *out alone, for a text that names no kind exactly.
bool symbol_kind_from_name(substring name, symbol_kind* out);

// Null for a byte that is no kind.
char const* symbol_kind_name(symbol_kind kind);
