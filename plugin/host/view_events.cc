/*
 * Sends events to the plug-in runners one after another and gathers their answers. The work is
 * done by send_in_order, which stops at the first answer its predicate accepts; send_to_all passes
 * a predicate that accepts none, so no answer ends the round early. Command events take the first
 * rewrite, a context query the first true, and the other events drop their replies. As each reply
 * is awaited, a slow runner holds up the caller and the runners after it.
 */
#include "plugin/host/view_events.h"

#include <optional>

#include "plugin/host/runner_listened_hooks.h"
#include "plugin/plugin_runner_table.h"
#include "plugin/transport/api_records.h"
#include "plugin/transport/send_helper.h"

namespace {

// These numbers go to the runners as they are and also select the listeners in runner_hears_event,
// so both ends must agree on them.
enum : uint32_t {
    event_text_command = 33,
    event_window_command = 34,
    event_post_text_command = 35,
    event_post_window_command = 36,
    event_query_context = 37,
    event_query_completions = 38,
    event_hover = 39,
};

// Sends to each running runner in table order until `stop` holds for an
// answer; the send helper skips a runner that is not online, and a runner
// none of whose plug-ins hears the event is skipped too.
template <typename T, typename Stop, typename... Args>
std::optional<T> send_in_order(uint32_t event_id, Stop stop, Args const&... args) {
    for (uint64_t index = 0; index < plugin_runner_count; ++index) {
        // A running state other than 1 skips the runner, so one that is still starting or has
        // stopped does not hold up the event.
        if (plugin_runner(index).running.load() != 1 || !runner_hears_event(index, event_id)) continue;
        std::optional<T> answer = send_helper<T>(event_id, index).send_message(args...);
        // No answer and a refused answer are treated alike: the next runner is tried. If the first
        // runner answers false to a context query and the second true, the loop returns at the
        // second.
        if (answer && stop(*answer)) return answer;
    }
    return std::nullopt;
}

template <typename T, typename... Args>
void send_to_all(uint32_t event_id, Args const&... args) {
    send_in_order<T>(event_id, [](T const&) { return false; }, args...);
}

}  // namespace

void plugin_on_view_event(uint32_t event_id, uint32_t id) { send_to_all<int32_t>(event_id, id); }

namespace {

rewritten_command first_rewrite(uint32_t event_id, uint32_t id, std::string const& name, value const& args) {
    using answer = std::pair<std::string, value>;
    // An empty name is how a runner leaves the command as it is. If the first runner answers with
    // an empty name and the second with "move", the second pair is taken, and later runners are
    // not asked.
    std::optional<answer> const first =
        send_in_order<answer>(event_id, [](answer const& a) { return !a.first.empty(); }, id, name, args);
    if (!first) return {};
    return rewritten_command{first->first, first->second};
}

}  // namespace

rewritten_command plugin_on_text_command(uint32_t view_id, std::string const& name, value const& args) {
    return first_rewrite(event_text_command, view_id, name, args);
}

void plugin_on_post_text_command(uint32_t view_id, std::string const& name, value const& args) {
    send_to_all<int32_t>(event_post_text_command, view_id, name, args);
}

rewritten_command plugin_on_window_command(uint32_t window_id, std::string const& name, value const& args) {
    return first_rewrite(event_window_command, window_id, name, args);
}

void plugin_on_post_window_command(uint32_t window_id, std::string const& name, value const& args) {
    send_to_all<int32_t>(event_post_window_command, window_id, name, args);
}

bool plugin_on_query_context(uint32_t view_id, std::string const& key, int32_t op, value const& operand,
                             bool match_all) {
    // The predicate accepts nothing but true, so the presence of an answer is the result. Runners
    // that all answer false, or do not answer, end in nullopt and give false.
    return send_in_order<bool>(event_query_context, [](bool a) { return a; }, view_id, key, op, operand, match_all)
        .has_value();
}

void plugin_on_query_completions(uint32_t view_id, uint32_t query, std::string const& prefix,
                                 std::vector<int64_t> const& locations) {
    send_to_all<int32_t>(event_query_completions, view_id, query, prefix, locations);
}

void plugin_on_hover(uint32_t view_id, int64_t point, int32_t zone) {
    send_to_all<int32_t>(event_hover, view_id, point, zone);
}
