#pragma once
// Context references: how a pattern names a context of another syntax file
// (a resource path, optionally "#" and a context name) or of a scope
// ("scope:" and the scope), split into file and name, and bound to the
// context once its file is in the compiled syntax.

#include <cstddef>
#include <string>

#include "core/substring.h"

class CompiledSyntax;
struct CompiledPattern;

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

// Binds the pattern's first context to file_prefix + name (the prefix being
// the file's path and "#"), or to the file's "__missing_context__" when it
// lacks the name, and gives the pattern the scope and clear count of
// entering it. False when the file is not in the syntax at all.
bool bind_context_reference(CompiledPattern* pattern, CompiledSyntax* syntax, std::string const& file_prefix,
                            std::string const& name);
