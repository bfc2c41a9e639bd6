#pragma once
// lower_lookbehind: a look-behind's body as what one forward pass can test.
// The body must match only texts of a bounded number of fixed lengths and
// capture nothing; it becomes a set of alternatives, each a sequence of
// classes that the characters just before the position must be in, or
// anchors where an alternative is empty. A positive look-behind passes when
// one alternative holds, a negative one when none does, so the result is
// an alternation of Lookbehind nodes, or a concatenation of
// NegativeLookbehind nodes, with negated anchors for the empty ones.

#include <string>

#include "tandril/text/uregex/engine/parser/regex_compile_cache.h"
#include "tandril/text/uregex/engine/parser/regex_node.h"

// Null with the reason in *error when the body has another form.
// option_sensitive tells that part of the body was read under option i or
// set options.
regex_node* lower_lookbehind(regex_node const* body, bool negative, bool option_sensitive, RegexCompileCache& cache,
                             std::string* error);
