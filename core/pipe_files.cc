/*
 * Creates a pipe whose ends close themselves, then makes the requested ends non-blocking one at a
 * time.
 */
#include "core/pipe_files.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

// F_SETFL replaces all the status flags, so the current ones are read first and kept.
bool set_nonblocking(int fd) {
    int const flags = fcntl(fd, F_GETFL);
    return flags != -1 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

}  // namespace

result<pipe_files, basic_error> pipe_files::create(unsigned int flags) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return {CURRENT_SOURCE_LOCATION, "Unable to call pipe"};
    // Owned from here on, so the early returns below close both descriptors.
    pipe_files pipe{owning_file_handle(ends[0]), owning_file_handle(ends[1])};
    if ((flags & pipe_nonblocking_read) && !set_nonblocking(pipe.read_end.fd))
        return {CURRENT_SOURCE_LOCATION, "Unable to call pipe"};
    if ((flags & pipe_nonblocking_write) && !set_nonblocking(pipe.write_end.fd))
        return {CURRENT_SOURCE_LOCATION, "Unable to call pipe"};
    return pipe;
}
