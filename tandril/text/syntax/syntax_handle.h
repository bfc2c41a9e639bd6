#pragma once
// SyntaxHandle: one syntax as buffers share it. The compiled form is made on
// first use, on whatever thread first needs tokens; lexing, loading and
// interning scope names all happen with the handle's mutex held, since
// every buffer and thread using the syntax shares the compiled form.

#include <memory>
#include <string>

#include "core/mutex.h"
#include "core/ref_counted.h"
#include "tandril/text/lexer/compiled_syntax.h"

class SyntaxLoader;

// What handles and their compiled syntaxes reach the loader through: a
// handle may outlive its loader, and then finds it gone (null). The lock is
// taken with a handle's lock held, before any lock of the loader.
struct syntax_loader_link : ref_counted {
    mutex lock;
    SyntaxLoader* loader = nullptr;
};

class SyntaxHandle : public ref_counted {
public:
    // A handle without a loader: load() gives it an empty syntax of its
    // path, which lexes as plain text (tests fill one in by hand).
    SyntaxHandle(std::string path, std::string name) : path(std::move(path)), name(std::move(name)) {}
    // The built-in plain text: load() makes it, so that nothing is
    // interned before the program has set up its hashing.
    SyntaxHandle(std::string path, std::string name, bool is_fallback)
        : path(std::move(path)), name(std::move(name)), fallback(is_fallback) {}

    // The path as asked for, after resolution, and the display name.
    std::string const path;
    std::string const name;

    // Null until load has run. Read with `lock` held.
    CompiledSyntax* compiled() const { return compiled_syntax.get(); }
    // True when the syntax is the built-in plain text standing in for one
    // that failed to load, and on the built-in handle itself. Read with
    // `lock` held.
    bool is_fallback() const { return fallback; }
    // Makes the compiled form when there is none yet; the caller holds
    // `lock`. Afterwards compiled() is never null.
    void load();

    mutex lock;

private:
    friend class SyntaxLoader;
    // Null for a handle made without a loader.
    SP<syntax_loader_link> loader;
    bool fallback = false;
    std::unique_ptr<CompiledSyntax> compiled_syntax;
};
