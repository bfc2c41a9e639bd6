#pragma once
// Reads a property-list resource, through a binary cache file when asked:
// "Packages/X/y.plist" is cached in "Cache/X/y.plist.cache", keyed by the
// file's size and modification time, so an unchanged file is parsed from
// XML only once. A missing, stale or damaged cache file is no error: the
// XML is read again.

#include "core/resource_loader.h"
#include "core/substring.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/lexer/plist_value.h"

// Marks the size key of a plist cache file, so that no other cache with
// the same size key passes for one.
constexpr uint64_t plist_cache_size_mark = 0xa7fc43c200000000ull;

// Property lists (and their caches) past this size are not read.
constexpr unsigned long max_plist_bytes = 0x40000000;

plist_result read_plist(resource_loader* resources, substring path, plist_key_table* table, bool use_cache);
