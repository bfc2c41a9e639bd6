#include "core/pidfd.h"

#include <sys/syscall.h>
#include <unistd.h>

// Called directly: the C library's wrappers are recent and their header lacks
// C++ linkage in some versions.

int open_pidfd(int pid) { return int(syscall(SYS_pidfd_open, pid, 0)); }

int send_signal_to_pidfd(int pidfd, int signal) {
    return int(syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0));
}
