#pragma once
// Process descriptors: a descriptor that names one process for as long as
// it is held, so it can be polled for the process's end and signalled without
// the risk of reaching a later process that reuses the pid.

// A close-on-exec pidfd for the process, or -1 (errno set; ENOSYS on kernels
// without them).
int open_pidfd(int pid);
// kill() through the descriptor; fails with ESRCH once the process is gone.
int send_signal_to_pidfd(int pidfd, int signal);
