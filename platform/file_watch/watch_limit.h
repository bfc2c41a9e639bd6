#pragma once
// The offer to raise the kernel's inotify watch limit when it is reached:
// a non-blocking OK/cancel question, the raise with administrator rights on
// a worker thread, and the retry on the main thread once it succeeded.

#include <cstddef>
#include <string>

#include "core/function.h"

struct watch_limit_files {
    std::string sysctl_conf = "/etc/sysctl.conf";
    std::string sysctl_folder = "/etc/sysctl.d";
    std::string sysctl = "/sbin/sysctl";
    std::string max_user_watches = "/proc/sys/fs/inotify/max_user_watches";
};

struct watch_limit_services {
    watch_limit_files files;
    // Shows the question without blocking; `answer` runs once on the main
    // thread, true for OK. Empty: nothing is offered.
    function<void(std::string const& message, char const* title, char const* ok_label, function<void(bool) &&>&& answer)>
        ask;
    // As px_run_elevated; called on a worker thread.
    function<bool(char const* const* arguments, size_t count, char const* message, std::string* error)> run_elevated;
};

// Replaces the services and forgets an earlier offer. Main thread.
void set_watch_limit_services(watch_limit_services services);

// Main thread, after inotify_add_watch failed with ENOSPC. Offers the raise
// once per process; after a raise `retry` adds the watch again and returns
// whether it now worked, which allows a later offer.
void offer_watch_limit_raise(function<bool() &&>&& retry);
