#include "tandril/text/syntax/syntax_handle.h"

#include "tandril/text/syntax/syntax_loader.h"

void SyntaxHandle::load() {
    if (compiled_syntax) return;
    if (loader)
        loader->load_syntax(*this);
    else
        compiled_syntax = std::make_unique<CompiledSyntax>(path);
}
