#include "tandril/text/syntax/syntax_handle.h"

void SyntaxHandle::load() {
    // Compiling the definition's rules belongs to the syntax compiler; until
    // it runs, a syntax compiles to one without rules, as a definition that
    // fails to compile does.
    if (!compiled_syntax) compiled_syntax = std::make_unique<CompiledSyntax>(path);
}
