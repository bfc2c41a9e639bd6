#pragma once
// The dependency block at the head of every syntax cache file: the files
// and scope lookups the cached syntax was made from, each with what it was
// then, so that a later load can tell whether the cache is still current.
// Little-endian, strings as a u32 byte count and the bytes:
//
//   u32 count, then per dependency: path, resolved path (only when the path
//       has no "/"), u64 size, u64 mtime
//   u32 count, then per scope lookup: scope, path (may be empty)

#include <vector>

#include "core/binary_stream.h"
#include "tandril/text/lexer/syntax_compile_context.h"

void write_dependencies(binary_output_stream& out, std::vector<SyntaxDependency> const& dependencies,
                        std::vector<ScopeLookup> const& scope_lookups);

// True when every file still resolves to the same place with the same size
// and time, and every scope still maps to the same syntax (or is still
// missing); the records are then added to the context. A stale or damaged
// block leaves the context as it was. On success the stream stands at the
// body that follows the block.
bool check_dependencies(SyntaxCompileContext* context, binary_input_stream& in);
