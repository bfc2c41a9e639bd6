#pragma once
// A runner's request as it travels, served to the editor's dispatcher, and
// the wire bytes of a result to compare a reply's with.

#include <string>

#include "core/binary_stream.h"
#include "core/string_buffer.h"
#include "plugin/host/host_request_dispatch.h"
#include "plugin/transport/api_catalogue.h"
#include "plugin/transport/wire_containers.h"

namespace host_testing {

template <typename T>
std::string wire_bytes(T const& v) {
    binary_output_stream out;
    out << v;
    return std::string(out.begin, out.end);
}

// Id, then the reply id when the request has a result, then the arguments.
template <typename... Args>
void serve_request(uint64_t runner_index, uint32_t id, uint32_t reply_id, Args const&... args) {
    binary_output_stream out;
    out << id;
    if (plugin_api::api_request_has_result(id)) out << reply_id;
    ((out << args), ...);
    string_buffer message;
    message.append(out.begin, static_cast<unsigned long>(out.end - out.begin));
    dispatch_host_request(runner_index, message);
}

}  // namespace host_testing
