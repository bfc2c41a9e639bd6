#pragma once
// Incoming calls: the dispatcher reads the message id and hands the rest of
// the message here with the handler of that id. The arguments are read into
// a tuple and the handler called with them; unless the call is void, the
// handler's result goes back as the reply.
//
// A message that does not hold exactly the call's arguments is refused and
// logged: the handler is not called, and a call with a result is answered
// with the result's zero value, so the peer's wait never hangs.

#include <cstdint>
#include <tuple>
#include <type_traits>

#include "core/binary_stream.h"
#include "plugin/transport/send_helper.h"

template <typename Tuple>
void stream_tuple(binary_input_stream& in, Tuple& arguments) {
    in >> arguments;
}

template <typename Handler, typename Tuple>
decltype(auto) fcall_tuple(Handler&& handler, Tuple& arguments) {
    return std::apply(handler, arguments);
}

// Written on the bundle's write channel; a reply that cannot be written is
// lost.
template <typename R>
void write_reply(uint64_t bundle_index, uint32_t reply_id, R const& result) {
    char storage[512];
    binary_output_stream out(storage, sizeof storage, false);
    out << uint32_t(0) << reply_id << result;
    write_encoded(shm_bundle::fetch(bundle_index)->write_channel, out);
}

// `in` starts after the message id.
template <typename R, typename... Args, typename Handler>
void decode_message(uint64_t bundle_index, uint32_t message_id, Handler&& handler, binary_input_stream& in) {
    uint32_t reply_id = 0;
    if constexpr (!std::is_void_v<R>) reply_id = read_primitive<uint32_t>(in);
    std::tuple<std::decay_t<Args>...> arguments;
    stream_tuple(in, arguments);
    bool const whole = in.ok() && in.cur == in.end;
    if (!whole) log_refused_message("call", bundle_index, message_id);
    if constexpr (std::is_void_v<R>) {
        if (whole) fcall_tuple(handler, arguments);
    } else {
        R result{};
        if (whole) result = fcall_tuple(handler, arguments);
        write_reply(bundle_index, reply_id, result);
    }
}
