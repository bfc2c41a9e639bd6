#pragma once
// SyntaxHandle: one syntax as buffers share it. The compiled form is made on
// first use; lexing, loading and interning scope names all happen with the
// handle's mutex held, since every buffer and thread using the syntax shares
// the compiled form.

#include <memory>
#include <string>

#include "core/mutex.h"
#include "core/ref_counted.h"
#include "tandril/text/lexer/compiled_syntax.h"

class SyntaxLoader;

class SyntaxHandle : public ref_counted {
public:
    SyntaxHandle(std::string path, std::string name) : path(std::move(path)), name(std::move(name)) {}

    std::string const path;
    std::string const name;

    // Null until load has run.
    CompiledSyntax* compiled() const { return compiled_syntax.get(); }
    // Makes the compiled form when there is none yet; the caller holds
    // `lock`. Afterwards compiled() is never null.
    void load();

    mutex lock;

private:
    friend class SyntaxLoader;
    // Null for a handle made without a loader, or whose loader is gone: it
    // holds plain text.
    SyntaxLoader* loader = nullptr;
    std::unique_ptr<CompiledSyntax> compiled_syntax;
};
