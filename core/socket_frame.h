#pragma once
// Framed messages on a stream socket: a u64 length in native (little-endian)
// byte order, then that many bytes.

#include <cstdint>
#include <vector>

#include "core/binary_stream.h"
#include "core/named_socket.h"
#include "core/substring.h"

// The largest frame read_frame accepts: far above a forwarded command line,
// the 64 KiB pieces of forwarded standard input or a whole file sent back,
// and still a bound on what a bad length can make us allocate.
constexpr uint64_t max_frame_length = uint64_t(256) << 20;

// Writes the whole frame; false when the connection failed, which leaves it
// unusable. Never raises SIGPIPE.
bool write_frame(socket_handle& socket, substring bytes);

struct received_frame {
    bool ok;
    binary_input_stream stream;  // over the bytes in the caller's buffer
};

// Reads one whole frame into *buffer. ok is false when the peer closed or
// the connection failed before the frame was complete, and when the length
// is above max_frame_length (then nothing is allocated).
received_frame read_frame(socket_handle& socket, std::vector<char>* buffer);
