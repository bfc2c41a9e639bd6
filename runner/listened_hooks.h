#pragma once
// Whether a loaded listener has a hook, from the names corvane_plugin
// gathers as listeners load, unload, attach and detach and hands over with
// corvane_api.set_listened_hooks: an event whose hook nobody has is
// answered without the interpreter, and its asynchronous half is not
// queued, for that call would reach no listener. The answer needs no
// interpreter lock, so such an event touches no Python at all.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// False only when corvane_plugin has handed over its names and they leave
// the hook out; until then, and while a listener may answer any name,
// every hook counts as listened.
bool hook_listened(char const* hook);
// The names, or none when every hook must count as listened. Any thread.
void set_listened_hooks(std::optional<std::vector<std::string>> names);
// An event 40 load has finished. Main thread.
void note_reload_done();

// What the editor is told; `sequence` grows with each snapshot, so the
// editor can drop a report that another thread's newer one overtook.
struct listened_hooks_snapshot {
    uint32_t sequence;
    uint32_t reloads_done;
    std::optional<std::vector<std::string>> names;
};
listened_hooks_snapshot take_listened_hooks_snapshot();
