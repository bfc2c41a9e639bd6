#pragma once
// Which listener hooks each runner's plug-ins have, as the runner last told
// (request 282), so that an event none of them hears is not sent nor waited
// for. Every event is sent while this is unknown: before the runner's first
// report, from a restart until its next one, and from each load (event 40)
// sent until a report that counts that load finished. The runner reports
// before it answers anything, so an event sent after a reply came, or after
// a blocking load or unload returned, meets the hooks that hold there. Any
// thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The runner starts afresh: nothing is known of it.
void forget_runner_listened_hooks(uint64_t runner_index);
// An event 40 load was sent to the runner.
void note_runner_reload_sent(uint64_t runner_index);
// Request 282. A report older than one already taken is dropped.
void take_runner_listened_hooks(uint64_t runner_index, uint32_t sequence, uint32_t reloads_done,
                                std::optional<std::vector<std::string>> const& names);
// False only when the runner's hooks are known and leave out every hook of
// the event; events that attach or detach listeners, and 38, are always
// heard.
bool runner_hears_event(uint64_t runner_index, uint32_t event_id);
