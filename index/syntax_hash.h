#pragma once
// How index records name syntaxes and the syntax packages they were made
// with. Both are this machine's hashes: records are compared only with
// values made the same way on the same machine.

#include <cstdint>

#include "core/substring.h"

class MetaInfoStore;
class SyntaxCatalogue;

// The low 32 bits of hash_value of a syntax path or name; 0 for empty text.
uint32_t syntax_hash(substring text);

// The stamp of the loaded syntaxes and meta information: their two digests
// combined, the lowest byte set to 7. A record with another stamp is out of
// date.
uint64_t make_syntax_stamp(uint64_t catalogue_value, uint64_t meta_info_value);
uint64_t current_syntax_stamp(SyntaxCatalogue const& catalogue, MetaInfoStore const& meta_info);
