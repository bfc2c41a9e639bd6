#pragma once
// The three channels between the editor and one runner, named from the
// editor's process id and the runner's suffix ("-3.3", "-3.14"):
//   "<pid>:corv_send<suffix>"   editor to runner: events, and replies
//   "<pid>:corv_recv<suffix>"   runner to editor: replies to events, and
//                               requests made while the editor waits
//   "<pid>:corv_arecv<suffix>"  runner to editor: every other request
// The editor creates them before it starts the runner; the runner opens
// them and removes the names at once, so nothing is left behind once both
// have let go, whichever of them dies.

#include <string>

class shm_bundle;

std::string runner_channel_name(char const* word, std::string const& editor_pid, std::string const& suffix);

// Editor: creates the channels (removing names a dead editor of the same pid
// left behind) into the bundle. False with the reason in *error, nothing
// left made.
bool create_runner_channels(shm_bundle* bundle, unsigned int editor_pid, std::string const& suffix,
                            std::string* error);
// Editor: removes the names and closes the bundle's channels.
void destroy_runner_channels(shm_bundle* bundle, unsigned int editor_pid, std::string const& suffix);

// Runner: opens the channels an editor of that pid (decimal digits only)
// made for us, refusing ones another user owns or may reach, and removes
// their names, those of all three even when one fails to open.
bool open_runner_channels(shm_bundle* bundle, std::string const& editor_pid, std::string const& suffix,
                          std::string* error);
