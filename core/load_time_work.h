#pragma once
// Work the program does while it loads (opening the desktop libraries by
// name and binding their functions) runs on threads of its own, beside
// main's first steps, so that a start which only hands its command line to
// a running instance and ends with _exit never waits for it. Whoever uses
// what such work makes waits for it first, and so does exit: libraries must
// not be opened while others are being torn down.

// Starts `work` on a thread of its own, or runs it at once when no thread
// can be made. For static initialisers. The process's own static objects
// may be destroyed while `work` runs: it must touch none of them.
void start_load_time_work(void (*work)());

// Returns once every work started so far has finished; at once afterwards.
void wait_for_load_time_work();
