#pragma once
// Facts about, and actions on, the running process itself.

int current_pid();
// True when the effective user id is 0.
bool is_elevated();
// Ends the process at once with `status`, running no exit handlers.
[[noreturn]] void terminate_current_process(int status);
// Lowers the CPU priority (nice 5) and the I/O priority (best effort, level
// 7) of the process; a failure of the latter is logged.
void set_current_process_background_priority();
