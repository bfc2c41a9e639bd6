#pragma once
// The id a working file would get if it were added: cleaned by its filter,
// turned into UTF-8 from its working-tree encoding, its CR LF line ends made
// LF where git would, and hashed as a blob. Ids are cached by path and kept
// while the file's stat data and the inputs stay the same.

#include "zgit/files/file_stat.h"
#include "zgit/status/status_run.h"

namespace zgit {

// All zero when the id cannot be computed: an unreadable file (logged and
// cached until its stat data change) or a filter or conversion that did not
// apply (neither logged nor cached).
oid read_object_hash_from_disk(status_run& run, dir_entry const& stat, std::string const& path, oid const& index_id,
                               substring filter_name, content_filter const* filter, uint32_t working_encoding,
                               uint8_t text_state);

}  // namespace zgit
