#pragma once
// lower_atomic: an atomic group (or a possessive quantifier, which is an
// atomic group around the repeat) as what one forward pass can run. A
// backtracking engine keeps only the first way the body matches; here the
// body becomes an expression with that one way, built from these rules:
//
//   (?>X)      = X               where X can end in one place only
//   (?>X T)    = X (?>T)         likewise
//   (?>A|B)    = (?>A) | (?!A)(?>B)
//   (?>A* T)   = A* (?!A+T) (?>T)  where A is non-empty and ends in one place
//   (?>A+ T)   = A+ (?!A+T) (?>T)
//   (?>A*)     = (?>A)* (?!A)   where A is non-empty, for any such A
//   (?>A? T)   = (?: A(?=T) | (?!A T) ) (?>T)  for such an A
//   (?>A? T)   = (?>A T) | (?!A T) (?>T)        for another A
//   (?>(X))    = ((?>X))
//
// Other bodies are refused. Look-ahead copies capture nothing.

#include "tandril/text/uregex/engine/parser/regex_compile_cache.h"
#include "tandril/text/uregex/engine/parser/regex_node.h"

// Null when the body has no such form or its expression grows too large.
regex_node* lower_atomic(regex_node* body, RegexCompileCache& cache);
