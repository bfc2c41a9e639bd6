/*
 * Keeps the listened hook names and two counters behind one lock, so that a check, a replacement
 * or a snapshot sees them as they stood at one moment.
 */
#include "runner/listened_hooks.h"

#include <set>
#include <string_view>
#include <utility>

#include "core/mutex.h"

namespace {

// corvane_plugin may gather on whichever thread loads a plug-in, while the
// main thread asks.
mutex g_lock;
bool g_names_known = false;
std::set<std::string, std::less<>> g_names;
uint32_t g_sequence = 0;
uint32_t g_reloads_done = 0;

}  // namespace

bool hook_listened(char const* hook) {
    lock_guard hold(&g_lock);
    return !g_names_known || g_names.count(std::string_view(hook)) != 0;
}

void set_listened_hooks(std::optional<std::vector<std::string>> names) {
    std::set<std::string, std::less<>> fresh;
    if (names) fresh.insert(std::make_move_iterator(names->begin()), std::make_move_iterator(names->end()));
    // fresh is filled before the lock is taken and, being declared first, destroyed after it is
    // released, so the old names are freed outside it.
    lock_guard hold(&g_lock);
    g_names_known = names.has_value();
    g_names.swap(fresh);
}

void note_reload_done() {
    lock_guard hold(&g_lock);
    ++g_reloads_done;
}

listened_hooks_snapshot take_listened_hooks_snapshot() {
    lock_guard hold(&g_lock);
    listened_hooks_snapshot snapshot{++g_sequence, g_reloads_done, std::nullopt};
    if (g_names_known) snapshot.names.emplace(g_names.begin(), g_names.end());
    return snapshot;
}
