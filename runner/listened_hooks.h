#pragma once
// Whether a loaded listener has a hook, from the names corvane_plugin
// gathers as listeners load, unload, attach and detach: an event whose hook
// nobody has is answered without calling Python, and its asynchronous half
// is not queued, for that call would reach no listener. Main thread only.

// False only when corvane_plugin's gathered names are there and leave the
// hook out; takes the interpreter lock.
bool hook_listened(char const* hook);
