#pragma once
// The built-in plain-text syntax, made in memory: what every new buffer
// starts with and what stands in for a definition that failed to load. One
// main context without patterns, scoped "text.plain ", so its lines lex
// as single plain tokens.

#include <memory>

#include "tandril/text/lexer/compiled_syntax.h"

constexpr char const plain_text_syntax_path[] = "Packages/Text/Plain text.tmLanguage";

std::unique_ptr<CompiledSyntax> make_plain_text_syntax();
