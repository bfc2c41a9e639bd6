#pragma once
// The editor's dispatcher of runner requests: reads the request id and
// hands the rest to the decoder of that id, which calls the request's
// handler and writes the reply. An id outside 1 to 281 is dropped without a
// reply. A request without a handler here yet is answered with the empty
// value of its result type, so the runner's call never hangs. After the
// runners were stopped every request is dropped.

#include <cstdint>

class string_buffer;

void dispatch_host_request(uint64_t runner_index, string_buffer const& message);
