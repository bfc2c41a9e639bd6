/*
 * Builds a handle's compiled form once; a fallback handle never asks the loader.
 */
#include "tandril/text/syntax/syntax_handle.h"

#include "tandril/text/syntax/plain_text_syntax.h"
#include "tandril/text/syntax/syntax_loader.h"

void SyntaxHandle::load() {
    if (compiled_syntax) return;
    if (fallback) {
        compiled_syntax = make_plain_text_syntax();
        return;
    }
    if (loader) {
        // Held through the whole load, so the loader's destructor waits for it.
        lock_guard hold(&loader->lock);
        if (loader->loader) return loader->loader->load_syntax(*this);
    }
    compiled_syntax = std::make_unique<CompiledSyntax>(path);
}
