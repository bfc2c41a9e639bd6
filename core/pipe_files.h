#pragma once
// pipe_files: the two ends of a pipe, each closed with its owner.

#include "core/owning_file_handle.h"
#include "core/result.h"

// Flags of pipe_files::create.
enum : unsigned int {
    pipe_nonblocking_read = 1,   // the read end is O_NONBLOCK
    pipe_nonblocking_write = 2,  // the write end is O_NONBLOCK
};

struct pipe_files {
    owning_file_handle read_end;
    owning_file_handle write_end;

    // Both ends are close-on-exec, so a pipe reaches a child process only
    // where spawn_process places it on a standard stream.
    static result<pipe_files, basic_error> create(unsigned int flags);
};
