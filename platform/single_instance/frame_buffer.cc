/*
 * Cuts length-prefixed frames off the front of the gathered bytes, leaving an incomplete one in
 * place for a later call.
 */
#include "platform/single_instance/frame_buffer.h"

#include <cstring>

#include "core/socket_frame.h"

std::optional<std::string> frame_buffer::take_frame() {
    uint64_t length = 0;
    if (is_broken || pending.size() < sizeof length) return std::nullopt;
    std::memcpy(&length, pending.data(), sizeof length);
    if (length > max_frame_length) {
        is_broken = true;
        pending.clear();
        return std::nullopt;
    }
    // The subtraction cannot wrap, as the prefix is known to be there. For a length of 5, 12
    // pending bytes wait and 13 yield a frame.
    if (pending.size() - sizeof length < length) return std::nullopt;
    auto const body = pending.begin() + sizeof length;
    std::string frame(body, body + std::ptrdiff_t(length));
    pending.erase(pending.begin(), body + std::ptrdiff_t(length));
    return frame;
}
