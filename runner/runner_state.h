#pragma once
// The runner's process-wide state: what its message loop, its Python module
// and its threads share. Everything lives for the whole process.

#include <atomic>
#include <string>

class work_queue;

// The message loop runs while this is set; event 1 and the loss of the
// editor clear it.
extern std::atomic<bool> g_alive;
// Set once the shutdown starts, before the channels close: from then on
// every corvane_api call returns None without sending.
extern std::atomic<bool> g_shutting_down;
// "3.14", or "3.3" in plugin_runner-3.3 (set by its main before anything
// else): the channel names end in "-" and this.
extern char const* g_runner_version;
// plugin_runner-3.3: its corvane_api has no "lib_path".
bool runner_is_python33();
// As the editor passed it on our command line.
extern std::string g_editor_executable_path;

// The queue of asynchronous Python calls, run in due-time order on the
// "thread_queue" thread from program load until the exit handlers.
work_queue& async_work_queue();

// Event 1: poisons the editor's bundle and ends the message loop. Also
// called from the editor watch when the editor is gone.
void plugin_shutdown();
