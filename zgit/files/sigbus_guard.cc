/*
 * Turns a bus error during guarded_copy into a false return: the handler jumps back into the copy
 * on the same thread, through a flag and a jump buffer that each thread has for itself.
 */
#include "zgit/files/sigbus_guard.h"

#include <csetjmp>
#include <csignal>
#include <cstring>

namespace zgit {

namespace {

thread_local volatile bool sigbus_jmp_set = false;
thread_local sigjmp_buf sigbus_jmp_buf;

void on_sigbus(int signal_number) {
    if (sigbus_jmp_set) {
        sigbus_jmp_set = false;
        siglongjmp(sigbus_jmp_buf, signal_number);
    }
    raise(SIGSEGV);
}

}  // namespace

void install_sigbus_handler() {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = on_sigbus;
    // Keeps SIGBUS unblocked in the handler. sigsetjmp saves no mask here, so a signal blocked at
    // the jump would stay blocked afterwards.
    action.sa_flags = SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, nullptr);
}

bool guarded_copy(void* destination, void const* source, size_t n) {
    sigbus_jmp_set = true;
    if (sigsetjmp(sigbus_jmp_buf, 0) != 0) return false;  // the handler cleared the flag
    std::memcpy(destination, source, n);
    sigbus_jmp_set = false;
    return true;
}

}  // namespace zgit
