#pragma once
// A buffer rebuilt from its entry in a session's "buffers": its file or the
// text kept for it, its name and flags, the file's size and write time as
// the session last saw them, and its undo and redo stacks. Entries are
// read leniently: a member of the wrong type counts as absent.

#include <cstdint>

#include "core/ref_counted.h"
#include "core/substring.h"
#include "core/value.h"

class TextBuffer;
class TextServices;

// `verify`: a file that changed since the session was written (its size or
// write time differ once loaded) loses the restored undo history.
SP<TextBuffer> buffer_from_session(TextServices& services, value const& entry, substring base_folder,
                                   uint64_t detection_limit, bool verify);
