#include "runner/event_dispatch.h"

#include <array>
#include <utility>

#include "core/string_buffer.h"
#include "plugin/transport/api_catalogue.h"
#include "plugin/transport/decode_message.h"
#include "runner/runner_state.h"

namespace {

template <typename Result, typename... Arguments>
void answer_default(uint64_t bundle_index, uint32_t id, binary_input_stream& in, std::tuple<Arguments...>*) {
    decode_message<Result, Arguments...>(
        bundle_index, id,
        [](Arguments const&...) {
            if constexpr (!std::is_void_v<Result>) return Result{};
        },
        in);
}

template <uint32_t Id>
void dispatch_event(uint64_t bundle_index, binary_input_stream& in) {
    using event = plugin_api::api_event<Id>;
    if constexpr (Id == 1) {
        plugin_shutdown();
    } else {
        answer_default<typename event::result>(bundle_index, Id, in, static_cast<typename event::arguments*>(nullptr));
    }
}

using dispatcher = void (*)(uint64_t, binary_input_stream&);

template <uint32_t... Offsets>
constexpr auto make_dispatchers(std::integer_sequence<uint32_t, Offsets...>) {
    return std::array<dispatcher, sizeof...(Offsets)>{&dispatch_event<Offsets + 1>...};
}

constexpr auto dispatchers = make_dispatchers(std::make_integer_sequence<uint32_t, plugin_api::api_event_count>());

}  // namespace

void runner_event_side::handle_protocol_message(uint64_t bundle_index, string_buffer const& message) {
    binary_input_stream in(message.data, message.data + message.length);
    uint32_t const id = read_primitive<uint32_t>(in);
    if (!in.ok() || id == 0 || id > plugin_api::api_event_count) {
        log_refused_message("event", bundle_index, id);
        return;
    }
    // The main thread's requests made while the editor waits for this event
    // go on "recv".
    bool const saved = g_is_main_thread_blocking;
    g_is_main_thread_blocking = saved || is_app_blocking_while_sending(id);
    dispatchers[id - 1](bundle_index, in);
    g_is_main_thread_blocking = saved;
}
