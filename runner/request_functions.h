#pragma once
// The runner's request functions: one per request of the catalogue, sent on
// bundle 0. A request without a result gives whether its message was
// written; one with a result gives nothing when the message could not be
// written, else the reply's value (the result's zero value when the wait
// ended without a reply).

#include <cstdint>
#include <optional>
#include <type_traits>

#include "plugin/transport/api_catalogue.h"
#include "plugin/transport/send_helper.h"

template <typename R>
using api_result = std::conditional_t<std::is_void_v<R>, bool, std::optional<R>>;

template <uint32_t Id, typename... Args>
api_result<typename plugin_api::api_request<Id>::result> send_request(Args const&... arguments) {
    using result = typename plugin_api::api_request<Id>::result;
    static_assert(std::is_same_v<std::tuple<std::decay_t<Args>...>, typename plugin_api::api_request<Id>::arguments>,
                  "the arguments of the catalogue, in its order");
    return send_helper<result>(Id, 0).send_message(arguments...);
}

inline bool api_plugin_runner_ready() { return send_request<1>(); }
