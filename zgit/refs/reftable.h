#pragma once
// Reading a stack of reftables ("reftable/tables.list" and the tables it
// names) into ref lists, a table of the other refs, and the reflogs of HEAD
// and of the stash. Nothing is written and no checksum is checked.

#include <cstdint>
#include <vector>

#include "core/string_pool.h"
#include "core/substring.h"
#include "zgit/files/file_system.h"
#include "zgit/refs/ref_entry.h"
#include "zgit/refs/reflog.h"
#include "zgit/refs/resolve_ref.h"

namespace zgit {

struct reftable_refs {
    std::vector<ref_entry> heads, remotes, tags;  // short names, in table order
    ref_table others;                             // HEAD and every other ref, by full name
    std::vector<reflog_entry> head_log, stash_log;  // oldest first
};

// Never fails: a problem is logged and skips the rest of its table, block
// or section; a missing "tables.list" gives nothing.
reftable_refs read_reftable_stack(file_system* fs, substring tables_list_path, string_pool* pool, bool read_logs);

// A reftable integer of at most 10 bytes; false when it runs past `end`.
bool read_varint(unsigned char const** position, unsigned char const* end, uint64_t* value);

}  // namespace zgit
