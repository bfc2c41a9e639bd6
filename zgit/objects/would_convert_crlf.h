#pragma once
// Whether CR LF line ends of a working-tree file are turned into LF before
// the file is hashed, as adding it to the index would.

#include <cstdint>

#include "zgit/objects/lookup_cache.h"
#include "zgit/objects/object_store.h"
#include "zgit/objects/oid.h"

namespace zgit {

// `text_mode` is the path's text attribute code: 2 text; 3, 4 and 5 auto,
// autocrlf and input, which convert only text whose every CR ends a line and
// whose index blob holds no CR; anything else never converts.
bool would_convert_crlf(char const* bytes, uint64_t length, int text_mode, oid const& index_id, object_store* store,
                        lookup_cache* cache);

}  // namespace zgit
