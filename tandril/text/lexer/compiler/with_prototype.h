#pragma once
// with_prototype: a push or set whose list of patterns applies inside the
// pushed context and everything reachable from it. Each such context gets
// a copy of its own, named after the list's hash, whose extra patterns end
// with the list; embeds inside copies become pushes that the list's escape
// pops.

#include <cstdint>
#include <string>
#include <vector>

#include "core/string_table.h"
#include "core/substring.h"
#include "tandril/text/lexer/compiler/compile_state.h"
#include "tandril/text/lexer/parse_error.h"

// More copies than this are taken for a list that reaches itself for ever.
constexpr unsigned max_compile_contexts = 25000;

// 32 lower-case hexadecimal digits: the md5 of the list in the definition
// cache's form, so equal lists hash alike in every compile.
std::string with_prototype_hash(std::vector<PatternDefinition> const& list, string_table const& table);

// hash + "::" + name; for a reference to another file, its syntax part,
// "#", hash, "::" and its context part.
std::string hashed_context_name(substring name, substring hash);

// The name to use instead of `name`: its copy for the list, made with
// everything it reaches unless it exists. A name M lacks comes back as it
// is. The copies are made from a worklist, however deep they nest.
parse_result<uint16_t> apply_with_prototype(compile_state* state, uint16_t name,
                                            std::vector<PatternDefinition> const* list, std::string const& hash);
