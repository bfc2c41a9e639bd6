#pragma once
// bind_context_reference: points an embed that names another file's context
// at that context once the file is in the syntax, or at the file's
// "__missing_context__" placeholder when the file lacks the name, and gives
// the pattern the scopes entering it adds.

#include <string>

#include "tandril/text/lexer/compiled_syntax.h"

// `file` is the resolved path; false when not even the placeholder is
// there (the file was never added).
bool bind_context_reference(CompiledPattern* pattern, CompiledSyntax* syntax, std::string const& file,
                            std::string const& name);
