#pragma once
// Opening a terminal emulator in a folder: the desktop's own launcher, the
// configured terminals of KDE, MATE and GNOME, XFCE's launcher, then a fixed
// list of known terminals with the desktop's usual one first.

#include <string>
#include <vector>

// Starts `program` (a single program name, never split or given to a shell)
// found on PATH, detached, in `directory`. True when it could be executed.
bool launch_terminal(char const* program, char const* directory);

// The known terminals in the order they are tried, the one usual on
// `desktop` (matched ignoring case) first.
std::vector<std::string> terminal_candidates(std::string const& desktop);

// False when no candidate could be started.
bool px_open_terminal(char const* directory);
