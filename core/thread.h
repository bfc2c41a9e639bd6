#pragma once
// Threads: creation with a fixed 2 MiB stack, joining, names and the
// main-thread flag. A thread that cannot be created is reported as handle 0,
// never thrown.

// The POSIX thread value; 0 means "no thread".
using thread_handle = unsigned long;

// Starts entry(arg) on a new thread; 0 when the system refused the thread.
thread_handle create_thread(void* (*entry)(void*), void* arg);
bool detach_thread(thread_handle thread);
// True when the thread was joined; its result is discarded.
bool join_thread(thread_handle thread);

void sleep_in_ms(int ms);
// The kernel keeps at most 15 characters of the name.
void set_current_thread_name(char const* name);
// The kernel's id of the calling thread.
int current_thread_id();
// True only on the process's first thread, the one that runs main().
bool is_main_thread();
