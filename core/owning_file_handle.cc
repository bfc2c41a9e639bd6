#include "core/owning_file_handle.h"

#include <unistd.h>

owning_file_handle& owning_file_handle::operator=(owning_file_handle&& other) noexcept {
    if (this != &other) {
        close();
        fd = other.release();
    }
    return *this;
}

int owning_file_handle::release() {
    int const held = fd;
    fd = -1;
    return held;
}

void owning_file_handle::close() {
    // Never retried: on Linux the descriptor is gone even when close reports EINTR.
    if (fd != -1) ::close(fd);
    fd = -1;
}
