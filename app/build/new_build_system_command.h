#pragma once
// "new_build_system": a new document holding a build system to fill in,
// with the JSON syntax, saved by default as a ".corvane-build" file in the
// "User" package, where the build choice finds it.
//
// Main thread only.

class command;
class edit_window;

command* make_new_build_system_command(edit_window* window);
