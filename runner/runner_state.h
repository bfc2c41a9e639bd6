#pragma once
// The runner's process-wide state: what its message loop, its Python module
// and its threads share. Everything lives for the whole process.

#include <atomic>
#include <string>

class work_queue;

// The message loop runs while this is set; event 1 and the loss of the
// editor clear it.
extern std::atomic<bool> g_alive;
// Set once the message loop has ended: from then on every corvane_api call
// returns None without sending.
extern std::atomic<bool> g_shutting_down;
// "3.14": the channel names end in "-3.14".
extern char const* const g_runner_version;
// As the editor passed it on our command line.
extern std::string g_editor_executable_path;

// The queue of asynchronous Python calls, run in due-time order on the
// "thread_queue" thread from program load until the exit handlers.
work_queue& async_work_queue();

// Event 1: poisons the editor's bundle and ends the message loop. Also
// called from the editor watch when the editor is gone.
void plugin_shutdown();
