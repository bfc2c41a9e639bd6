#pragma once
// lexer_context: the lexer's state at a point of the text, a node of its
// interned context stack. Holders only store and compare the pointer; null
// means no context.

struct lexer_context_node;
using lexer_context = lexer_context_node const*;
