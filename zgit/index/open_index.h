#pragma once
// Opening an index file ("index", or a split index's "sharedindex.<id>") and
// checking its header and the end of its entry table.

#include <cstdint>
#include <memory>

#include "core/result.h"
#include "core/substring.h"
#include "zgit/files/file_system.h"
#include "zgit/objects/oid.h"

namespace zgit {

struct index_header {
    std::unique_ptr<open_file> file;
    uint32_t entry_count = 0;
    uint32_t version = 0;  // 2, 3 or 4
    // Where the entry table ends and the extensions begin: from EOIE when
    // the file has it, else the start of the trailing checksum.
    uint64_t end_of_entries = 0;
    bool has_eoie = false;
};

// The failures carry function "open_index" and file "index"; nothing stays
// open after one.
result<index_header> open_index(file_system* fs, substring git_dir, object_format format, substring file_name);

}  // namespace zgit
