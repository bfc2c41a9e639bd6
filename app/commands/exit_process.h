#pragma once
// The end of the process once the session is written and every window
// closed: the plug-in runners stop, what the log sinks hold reaches them,
// and the process ends at once with status 0, without destructors or exit
// handlers.

[[noreturn]] void exit_process();
