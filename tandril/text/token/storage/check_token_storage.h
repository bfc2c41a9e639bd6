#pragma once
// Checkers of the token storage's structure, recomputed from the blocks and
// runs without touching the storage (lazy totals stay as they are). Each
// returns a description of the first broken rule, empty when all hold.

#include <string>

#include "tandril/text/token/storage/token_block_tree.h"

class TokenStorage;

// Red-black balance, parent links, the in-order chain, the block count, the
// hint, and the count index against the blocks' own counts.
std::string check_token_block_tree(token_block_tree const& tree);

// The tree's rules, then each block's: capacity, owner, layout records, its
// own counts against its runs, and the runs' line-break and blank rules;
// then the count index, the re-lex state, the text format, the selector cache, the spelling
// marks, the phantom list and the layout fonts.
std::string check_token_storage(TokenStorage const& storage);
