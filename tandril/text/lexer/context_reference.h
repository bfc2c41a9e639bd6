#pragma once
// Telling a context reference that names another syntax file ("scope:" and
// a scope, or a path of a syntax file, either optionally followed by "#"
// and a context name) from a context name of the file itself.

#include "core/substring.h"

// True for a text that begins with "scope:" or contains ".corvane-syntax",
// ".tmLanguage" or ".hidden-tmLanguage".
bool is_external_reference(substring text);

struct context_reference_parts {
    substring file;     // the syntax part: the path, or "scope:" and the scope
    substring context;  // "main" when the reference names none
};

// The "#" that ends the syntax part is searched from the first syntax file
// extension the text holds (from its start when it holds none).
context_reference_parts split_context_reference(substring text);
