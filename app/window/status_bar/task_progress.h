#pragma once
// A long-running background job as the progress display sees it, and what
// hears a job's log lines.

#include <string>

#include "core/ref_counted.h"

class task_progress {
public:
    virtual ~task_progress() = default;
    // The part done, from 0 to 1.
    virtual double fraction() = 0;
    // The job's name for people, such as "Indexing Files".
    virtual char const* description() = 0;
};

class task_progress_listener : public ref_counted {
public:
    // A log line from a task; any thread.
    virtual void report_message(std::string const& text) = 0;
};
