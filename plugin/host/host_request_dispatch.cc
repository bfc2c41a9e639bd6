#include "plugin/host/host_request_dispatch.h"

#include <array>
#include <type_traits>
#include <utility>

#include "plugin/host/completion_requests.h"
#include "plugin/host/runner_supervision.h"
#include "plugin/host/signature_requests.h"
#include "plugin/host/view_requests.h"
#include "plugin/transport/api_catalogue.h"
#include "plugin/transport/decode_message.h"

namespace {

template <uint32_t Id>
struct tag {};

// The handlers, by request id; every id without an overload here answers
// its empty value.
void host_request(tag<1>, uint64_t runner_index) { api_plugin_runner_ready(runner_index); }
void host_request(tag<2>, uint64_t runner_index, plugin_command_list const& commands) {
    api_plugin_runner_loaded_plugins(runner_index, commands);
}
bool host_request(tag<47>, uint64_t, std::vector<unsigned char> const& data, std::vector<unsigned char> const& signature,
                  std::vector<unsigned char> const& public_key) {
    return api_verify_pc_signature(data, signature, public_key);
}
void host_request(tag<83>, uint64_t, uint32_t view, int32_t token, std::string const& name, value const& args) {
    api_view_begin_edit(view, token, name, args);
}
int32_t host_request(tag<84>, uint64_t, uint32_t view, int32_t token) { return api_view_end_edit(view, token); }
int32_t host_request(tag<111>, uint64_t, uint32_t view) { return api_view_selection_size(view); }
int64_t host_request(tag<128>, uint64_t, uint32_t view, int32_t token, int64_t point, std::string const& text) {
    return api_view_insert(view, token, point, text);
}
SelectionRegion host_request(tag<181>, uint64_t, uint32_t view, int32_t index) {
    return api_view_selection_get(view, index);
}
int32_t host_request(tag<197>, uint64_t runner_index, uint32_t view, uint32_t query,
                     plugin_api::completion_result_t const& list) {
    return api_view_set_completions(runner_index, view, query, list);
}
void host_request(tag<280>, uint64_t runner_index, plugin_command_list const& commands) {
    api_notify_application_commands(runner_index, commands);
}

template <uint32_t Id, typename Result, typename... Arguments>
void decode_request(uint64_t runner_index, binary_input_stream& in, std::tuple<Arguments...>*) {
    decode_message<Result, Arguments...>(
        runner_index, Id,
        [runner_index](Arguments const&... arguments) -> Result {
            if constexpr (requires { host_request(tag<Id>(), runner_index, arguments...); }) {
                return host_request(tag<Id>(), runner_index, arguments...);
            } else {
                (void)runner_index;
                ((void)arguments, ...);
                if constexpr (!std::is_void_v<Result>) return Result{};
            }
        },
        in);
}

template <uint32_t Id>
void dispatch_request(uint64_t runner_index, binary_input_stream& in) {
    using request = plugin_api::api_request<Id>;
    decode_request<Id, typename request::result>(runner_index, in,
                                                 static_cast<typename request::arguments*>(nullptr));
}

using dispatcher = void (*)(uint64_t, binary_input_stream&);

template <uint32_t... Offsets>
constexpr auto make_dispatchers(std::integer_sequence<uint32_t, Offsets...>) {
    return std::array<dispatcher, sizeof...(Offsets)>{&dispatch_request<Offsets + 1>...};
}

constexpr auto dispatchers = make_dispatchers(std::make_integer_sequence<uint32_t, plugin_api::api_request_count>());

}  // namespace

void dispatch_host_request(uint64_t runner_index, string_buffer const& message) {
    if (plugin_runners_stopped()) return;
    binary_input_stream in(message.data, message.data + message.length);
    uint32_t const id = read_primitive<uint32_t>(in);
    if (!in.ok() || id == 0 || id > plugin_api::api_request_count) return;
    dispatchers[id - 1](runner_index, in);
}
