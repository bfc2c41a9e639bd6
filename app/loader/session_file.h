#pragma once
// The session files read at start. One that cannot be read or parsed is
// never lost: it is moved aside with ".unreadable" after its name, so the
// next session written cannot replace it, and the user is told.

#include <functional>
#include <optional>
#include <string>

#include "core/value.h"

// The session the text of `path` holds (`text` is empty when the file could
// not be read or is absent). A missing file is a null session and nothing
// else happens. A file that does not parse, or that exists but could not be
// read, is logged ("error parsing session: " and where), moved aside, and
// `tell` is called with a message for the user; the session is then null.
value read_session_file(std::string const& path, std::optional<std::string> const& text,
                        std::function<void(std::string const&)> const& tell);
