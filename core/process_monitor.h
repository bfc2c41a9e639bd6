#pragma once
// A thread that calls back when a process ends: a child of this process, or
// any other process (a plug-in runner watches the editor this way).

#include <string>

#include "core/function.h"

// Starts a detached thread named "process_status" that calls on_exit on
// itself once the process has ended. A child is reaped by the thread. Returns
// false, with "thread constructor failed" in *error when given, when no
// thread can be made; on_exit is then dropped without being called.
bool start_process_monitor_thread(unsigned int pid, function<void()>&& on_exit, std::string* error = nullptr);
