// Checks arbitrary bytes as the dependency block of a cache file against a
// few files in memory: no crash, no sanitizer report, and a block that
// passes leaves the context's lists unique and the stream at the body.

#include <cstddef>
#include <cstdint>

#include "core/binary_stream.h"
#include "core/init_core.h"
#include "tandril/text/lexer/syntax_dependencies.h"
#include "tests/support/memory_resource_loader.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static bool const ready = (init_core(), true);
    (void)ready;
    test_support::memory_resource_loader loader;
    loader.files["Packages/A/a.corvane-syntax"] = {"abc", 7};
    loader.files["Packages/B/a.corvane-syntax"] = {"abcd", 9};
    syntax_scope_table scopes;
    scopes.insert({"source.a", "Packages/A/a.corvane-syntax"});
    SyntaxCompileContext context(&loader, &scopes);
    binary_input_stream in(data, data + size);
    bool const current = check_dependencies(&context, in);
    if (!current && (!context.dependencies.empty() || !context.scope_lookups.empty())) __builtin_trap();
    if (current && !check_syntax_compile_context(context).empty()) __builtin_trap();
    return 0;
}
