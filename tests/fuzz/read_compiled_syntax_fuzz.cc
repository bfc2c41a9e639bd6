// Reads damaged compiled-syntax bodies: the fuzzer's bytes as a body of
// their own, or as cuts and byte changes applied to the body of a real
// syntax compiled once at start. No crash and no sanitizer report; a body
// that reads holds together (targets inside the syntax, a root state for a
// syntax with contexts) and lexes a line; the real body unchanged reads as
// the syntax it was written from, primary or merged.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/binary_stream.h"
#include "core/init_core.h"
#include "tandril/text/lexer/compiled_syntax_cache.h"
#include "tandril/text/lexer/compiler/load_compiled_syntax.h"
#include "tandril/text/lexer/lex_line.h"
#include "tests/support/memory_resource_loader.h"

namespace {

char const syntax_text[] =
    "%YAML 1.2\n---\nname: M\nscope: source.m\ncontexts:\n  main:\n    - match: '\"'\n      push: string\n"
    "    - match: '(\\w+)(\\()'\n      captures:\n        1: entity.name\n      set: args\n"
    "    - match: '<<(\\w+)'\n      embed: scope:source.b\n      escape: '\\1>>'\n"
    "    - match: '(?=x)'\n      branch_point: b\n      branch: [first, args]\n    - match: '(?<=q)z'\n      scope: behind\n"
    "  string:\n    - meta_scope: string\n    - match: '\\\\.'\n      scope: escape\n    - match: '\"'\n      pop: 2\n"
    "  first:\n    - match: 'xy'\n      fail: b\n    - match: 'x'\n      pop: true\n"
    "  args:\n    - clear_scopes: 1\n    - meta_content_scope: args\n    - match: '\\)'\n      set: main\n";

struct real_syntax {
    real_syntax() {
        init_core();
        loader.files["Packages/M/m.corvane-syntax"].bytes = syntax_text;
        SyntaxCompileContext context(&loader, nullptr);
        context.use_cache = false;
        auto loaded = load_compiled_syntax(&context, substring("Packages/M/m.corvane-syntax"));
        if (!loaded.ok()) __builtin_trap();
        syntax = std::move(loaded.value());
        binary_output_stream out;
        write_compiled_syntax(out, *syntax);
        body.assign(out.begin, out.end);
    }
    test_support::memory_resource_loader loader;
    std::unique_ptr<CompiledSyntax> syntax;
    std::string body;
};

void check_read(CompiledSyntax& read) {
    for (auto const& context : read.contexts)
        for (CompiledPattern const& pattern : context->patterns)
            for (CompiledContext const* target : pattern.contexts)
                if (!target || target->index < 0 || static_cast<size_t>(target->index) >= read.contexts.size() ||
                    read.contexts[static_cast<size_t>(target->index)].get() != target)
                    __builtin_trap();
    if (!read.contexts.empty() && !read.main_context) __builtin_trap();
    if (!read.main_context) return;
    std::u32string const line = U"a \"b\\\"\" f(x) <<e 1 e>> xy qz\n";
    lexer_scratch scratch;
    BranchState branches;
    std::vector<LexedToken> tokens;
    lex_line(&scratch, read.main_context, line.data(), line.data() + line.size(), &tokens, 0, &branches, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static real_syntax* const real = new real_syntax;
    std::string body;
    if (size > 0 && data[0] == 0) {
        body.assign(reinterpret_cast<char const*>(data + 1), size - 1);
    } else {
        // Pairs of (position, xor) bytes change the real body; a last odd
        // byte cuts it.
        body = real->body;
        size_t i = 1;
        for (; i + 1 < size; i += 2)
            body[(static_cast<size_t>(data[i]) * 131 + i) % body.size()] ^= static_cast<char>(data[i + 1]);
        if (i < size) body.resize(body.size() * data[i] / 256);
    }
    bool const unchanged = body == real->body;
    for (bool merging : {false, true}) {
        auto read = std::make_unique<CompiledSyntax>("Packages/M/m.corvane-syntax");
        if (merging) {
            binary_input_stream own(real->body.data(), real->body.data() + real->body.size());
            CompiledSyntaxReader primary(&own, read.get(), "");
            if (!read_compiled_syntax(primary)) __builtin_trap();
        }
        size_t const before = read->contexts.size();
        binary_input_stream in(body.data(), body.data() + body.size());
        CompiledSyntaxReader reader(&in, read.get(), merging ? "Packages/B/b.corvane-syntax" : "");
        bool const ok = read_compiled_syntax(reader);
        if (unchanged && !ok) __builtin_trap();
        if (!ok && read->contexts.size() != before) __builtin_trap();
        if (ok && unchanged && read->contexts.size() != before + real->syntax->contexts.size() + (merging ? 1 : 0))
            __builtin_trap();
        check_read(*read);
    }
    return 0;
}
