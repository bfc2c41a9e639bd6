#pragma once
// Context references: how a pattern names a context of another syntax file
// (a resource path, optionally "#" and a context name) or of a scope
// ("scope:" and the scope), split into file and name.

#include <cstddef>
#include <string>

#include "core/substring.h"

struct external_reference {
    bool external = false;
    // Where "scope:" or the file extension was found; npos when not external.
    std::size_t position = std::string::npos;
};

// Whether the text begins with "scope:" or names a syntax file (holds
// ".corvane-syntax", ".tmLanguage" or ".hidden-tmLanguage").
external_reference is_external_reference(substring text);

struct context_reference_parts {
    substring file;
    substring name;  // "main" when the text names none
};

// The file part and the context name: the name follows the first "#" after
// the file's extension (or anywhere, without one).
context_reference_parts split_context_reference(substring text);
