#pragma once
// What start-up leaves to the main loop once the first window is up, each
// after its delay: file reading opens at once (loads queued by the session
// and the command line start then), the plug-in runners start after
// 200 ms and the network library starts loading then (past the first
// frame), the notice of safe mode comes after 250 ms and the snippets load
// after 500 ms.

#include <string>

#include "core/function.h"

class resource_loader;

struct startup_actions {
    function<void() &&> open_file_reading;
    function<void() &&> start_plugin_runners;
    function<void() &&> load_network_library;
    function<void() &&> load_snippets;
    // Shows a message; empty outside safe mode.
    function<void(std::string const& message) &&> show_notice;
};

// How a task is posted: px_run_on_main_thread, or a test's clock.
using task_poster = function<void(int delay_ms, function<void() &&> task)>;

void post_startup_tasks(startup_actions actions, task_poster& post);

std::string safe_mode_notice();

// Packages of an older major version left over the shipped ones: their
// Default package's comment plug-in has a size of its own.
bool old_default_packages_installed(resource_loader& packages);
std::string old_packages_warning();
