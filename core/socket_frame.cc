#include "core/socket_frame.h"

#include <sys/socket.h>

#include <cerrno>

namespace {

// Loops over short transfers and interruptions; false on any failure.
bool send_all(int fd, char const* data, unsigned long size) {
    while (size > 0) {
        ssize_t const n = send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<unsigned long>(n);
    }
    return true;
}

// False when the peer closed or the connection failed first.
bool receive_all(int fd, char* data, unsigned long size) {
    while (size > 0) {
        ssize_t const n = recv(fd, data, size, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<unsigned long>(n);
    }
    return true;
}

}  // namespace

bool write_frame(socket_handle& socket, substring bytes) {
    uint64_t const length = bytes.length();
    return send_all(socket.fd, reinterpret_cast<char const*>(&length), sizeof length) &&
           send_all(socket.fd, bytes.begin, bytes.length());
}

received_frame read_frame(socket_handle& socket, std::vector<char>* buffer) {
    received_frame failed = {false, binary_input_stream(nullptr, nullptr)};
    uint64_t length;
    if (!receive_all(socket.fd, reinterpret_cast<char*>(&length), sizeof length)) return failed;
    if (length > max_frame_length) return failed;
    buffer->resize(length);
    if (!receive_all(socket.fd, buffer->data(), length)) return failed;
    return {true, binary_input_stream(buffer->data(), buffer->data() + length)};
}
