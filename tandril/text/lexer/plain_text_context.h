#pragma once
// plain_text_context: the root context of plain text, made once for the
// whole process. Lexing starts in it wherever a syntax offers no main
// context of its own (a syntax without rules, or none at all): its lines
// come back as plain tokens scoped "text.plain ", and the context never
// changes.

#include "tandril/text/lexer/lexer_context.h"

lexer_context plain_text_context();
