#pragma once
// What kind of symbol a scope names, and the letter of its badge, from the
// scope text alone: a fixed table of selectors gives the kind, the text
// after "entity.name." and its neighbours gives the letter.

#include "core/substring.h"
#include "ui/theme/symbol_kind.h"

// The kind of the lowest-scoring row of the kind table that matches, the
// first row among equal scores; ambiguous when none matches. Rows that match
// one scope nearly always share their kind, so the lowest score serves as
// well as the highest and is kept as the table's users have it.
symbol_kind symbol_kind_for_scope(substring scope);

// The character after "entity.name." ("entity.name.function" gives f); for
// attribute names "a", or in source code the character after
// "entity.other.attribute-name."; "i" for HTML ids; otherwise the kind's
// own letter. 0 when there is none.
char32_t symbol_letter_for_scope(substring scope, symbol_kind kind);
