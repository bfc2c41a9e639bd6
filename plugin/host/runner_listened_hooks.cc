/*
 * Remembers the hook names each runner last reported and answers whether an event must be sent to
 * it. Sent loads raise one counter, reports bring another, and the names count only while the two
 * are equal. One lock guards the table across threads. Any doubt gives true, which costs a
 * needless send rather than a lost event.
 */
#include "plugin/host/runner_listened_hooks.h"

#include <set>
#include <string_view>

#include "core/mutex.h"
#include "plugin/plugin_runner_table.h"
#include "plugin/transport/event_hooks.h"

namespace {

struct runner_hooks {
    // With two loads sent, a report with reloads_done 1 still leaves every event being sent; one
    // with 2 makes the names count.
    uint32_t reloads_sent = 0;
    // Of the newest report taken; `reported` is false before the first.
    bool reported = false;
    uint32_t sequence = 0;
    uint32_t reloads_done = 0;
    bool names_known = false;
    std::set<std::string, std::less<>> names;
};

// The request reader's dispatch and the senders of events may differ.
mutex g_lock;
runner_hooks g_runners[plugin_runner_count];

bool has(runner_hooks const& runner, char const* hook) {
    return hook && runner.names.count(std::string_view(hook)) != 0;
}

}  // namespace

void forget_runner_listened_hooks(uint64_t runner_index) {
    if (runner_index >= plugin_runner_count) return;
    lock_guard hold(&g_lock);
    // Also clears `reported`, so the new process may number its reports from the start again.
    g_runners[runner_index] = runner_hooks();
}

void note_runner_reload_sent(uint64_t runner_index) {
    if (runner_index >= plugin_runner_count) return;
    lock_guard hold(&g_lock);
    ++g_runners[runner_index].reloads_sent;
}

void take_runner_listened_hooks(uint64_t runner_index, uint32_t sequence, uint32_t reloads_done,
                                std::optional<std::vector<std::string>> const& names) {
    if (runner_index >= plugin_runner_count) return;
    // Filled before the lock is taken, and declared before it, so the old names swapped in here
    // are freed after the unlock.
    std::set<std::string, std::less<>> fresh;
    if (names) fresh.insert(names->begin(), names->end());
    lock_guard hold(&g_lock);
    runner_hooks& runner = g_runners[runner_index];
    // After sequence 5, another 5 or a 4 is dropped and a 6 is taken; `reported` lets a first
    // report numbered 0 through.
    if (runner.reported && sequence <= runner.sequence) return;
    runner.reported = true;
    runner.sequence = sequence;
    runner.reloads_done = reloads_done;
    runner.names_known = names.has_value();
    runner.names.swap(fresh);
}

bool runner_hears_event(uint64_t runner_index, uint32_t event_id) {
    plugin_api::event_hooks hooks;
    if (runner_index >= plugin_runner_count || !plugin_api::skippable_event_hooks(event_id, &hooks)) return true;
    lock_guard hold(&g_lock);
    runner_hooks const& runner = g_runners[runner_index];
    if (!runner.reported || !runner.names_known || runner.reloads_done != runner.reloads_sent) return true;
    return has(runner, hooks.hook) || has(runner, hooks.async_hook);
}
