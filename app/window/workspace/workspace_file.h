#pragma once
// Workspace files: a window's state object with the project file it uses,
// kept as indented JSON. They may hold unsaved text, so new ones are for
// their owner alone.

#include <string>

class history_list;
class notification_target;
class value;

// Reads the workspace at an absolute path into *out, which starts as an
// empty object. A relative or empty path, a missing or unreadable file fail
// quietly; text that does not parse, or a top level that is not an object,
// is shown through `notifications` (logged without one) as an error of
// "parse workspace". On success a missing "project" member becomes the
// workspace path with the project extension, and the path joins `history`
// when there is one.
bool read_workspace(std::string const& path, value* out, notification_target* notifications, history_list* history);

// Writes a state object to a workspace path, replacing the file atomically
// and synced: a new file is made readable by its owner alone, an existing one
// keeps its mode, and a read-only one is refused. On success the path joins
// `history`; a failure shows "Unable to write workspace " + path.
bool write_workspace(std::string const& path, value const& state, notification_target* notifications,
                     history_list* history);

// The state a switch to `path` applies: an empty object for an empty path;
// otherwise the workspace read, made first holding "{}" when only its
// sibling project exists. A workspace that does not read is logged as
// "Ignoring invalid workspace " + path and answers false: the window is to
// stay as it is.
bool read_workspace_for_switch(std::string const& path, value* out, notification_target* notifications,
                               history_list* history);

// The workspace a workspace or project path opens: a path with another
// extension stands for its sibling workspace, made holding "{}" when it is
// missing.
std::string workspace_for_opened_path(std::string const& path);

// Before a switch to `path`: when it is missing and its sibling project file
// exists, logs "Workspace doesn't exist, but a project was found instead" and
// makes it holding "{}". Answers whether it made the file.
bool create_workspace_beside_project(std::string const& path);
