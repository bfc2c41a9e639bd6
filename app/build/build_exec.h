#pragma once
// build_exec: what the window command "exec" does, one build at a time per
// window. It runs "cmd" (a program and its arguments, no shell) or
// "shell_cmd" (through /bin/sh) in "working_dir" (the active file's folder
// when absent) with "env" added to the environment, streams the output
// into the panel "output.exec", whose "file_regex" and "line_regex" make
// the result lines clickable, and ends with how long it took and its exit
// code. "kill" cancels the running build; "kill_previous" cancels it
// before starting another.
//
// Main thread only.

#include <chrono>
#include <string>

#include "app/build/build_output_decoder.h"
#include "app/build/build_process.h"
#include "core/value.h"

class command;
class edit_window;
class output_panel;

class build_exec {
public:
    explicit build_exec(edit_window* window) : window_(window) {}
    // A build still running is cancelled: it belongs to its window.
    ~build_exec();
    build_exec(build_exec const&) = delete;
    build_exec& operator=(build_exec const&) = delete;

    void run(value const& args);
    bool running() const { return process_ && process_->running(); }
    void cancel();
    build_process* process() const { return process_.get(); }

private:
    void start(value const& args);
    void append(std::u32string const& text);
    void finished(int status);
    // Found each time: a plug-in may have destroyed it meanwhile.
    output_panel* panel() const;

    edit_window* window_;
    SP<build_process> process_;
    build_output_decoder decoder_;
    std::chrono::steady_clock::time_point started_;
    bool quiet_ = false;
};

// The window command "exec" over the window's build_exec; with "kill"
// enabled only while a build runs.
command* make_exec_command(build_exec* exec);
