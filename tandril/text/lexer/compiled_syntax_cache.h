#pragma once
// The body of a ".rcache" file: a compiled syntax's own part (its programs,
// regex texts, scope paths and texts, context names and sources, branch
// point names, contexts and root scope) on a binary stream, read back into
// a new syntax or merged into a loaded one. Counts are varints where the
// syntax's own counts are unbounded, so nothing wraps between compiling and
// caching.
//
// The reader checks the body as it goes: counts against the bytes left,
// every ref, index and program key against its table, every program
// through the own engine's verifier, Oniguruma entries compiling again and
// the regex sets coming out as they were written. Any failure is a stale
// cache: the caller compiles from source instead.

#include <cstdint>
#include <string>

#include "core/binary_stream.h"
#include "tandril/text/lexer/compiled_syntax.h"

// Builds the contexts not entered yet first: the cache holds them whole.
void write_compiled_syntax(binary_output_stream& out, CompiledSyntax const& syntax);

struct CompiledSyntaxReader {
    // An empty path reads the primary syntax into an empty target; a file
    // path merges that file's contexts after the target's own.
    CompiledSyntaxReader(binary_input_stream* in, CompiledSyntax* target, std::string path)
        : in(in), target(target), path(std::move(path)) {}

    binary_input_stream* in;
    CompiledSyntax* target;
    std::string path;
};

// False when the body is damaged; the target's contexts, names and sources
// are then as they were (texts and programs read may stay, unused).
bool read_compiled_syntax(CompiledSyntaxReader& reader);
