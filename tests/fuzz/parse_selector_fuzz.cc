// Parses arbitrary text as a scope selector and scores it against a scope
// path: no crash, no sanitizer report, a failure always named, and the
// compiled form scoring as the parsed tree does.
//
// Input: the selector, then after the first line feed the scope path.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/init_core.h"
#include "core/memory_arena.h"
#include "core/string_table.h"
#include "core/substring.h"
#include "tandril/text/lexer/compiled_selector.h"
#include "tandril/text/lexer/scope_atoms.h"
#include "tandril/text/lexer/scope_selector.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    // The atom table hashes with the keys the core's start-up sets.
    static bool const ready = (init_core(), true);
    (void)ready;
    char const* begin = reinterpret_cast<char const*>(data);
    char const* end = begin + size;
    char const* split = static_cast<char const*>(std::memchr(begin, '\n', size));
    substring const selector(begin, split ? split : end);
    substring const scope(split ? split + 1 : end, end);

    memory_arena arena;
    string_table atoms;
    char const* error = nullptr;
    ScopeSelector const* tree = parse_selector(selector, &arena, &atoms, &error);
    if (!tree) __builtin_trap();
    if (error && tree->kind != kind_none) __builtin_trap();
    uint64_t const tree_score = score_parsed_selector(tree, scope, atoms);

    char const* compile_error = nullptr;
    CompiledSelector const compiled = compile_selector(selector, &atoms, &compile_error);
    if ((error == nullptr) != (compile_error == nullptr)) __builtin_trap();
    atom16 path[scope_atom_capacity];
    atom_range const scope_atoms = parse_scope_atoms(scope, path, scope_atom_capacity, atoms);
    if (compiled.match(scope_atoms.first, scope_atoms.last) != tree_score) __builtin_trap();
    return 0;
}
