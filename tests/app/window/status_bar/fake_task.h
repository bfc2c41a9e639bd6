#pragma once
// A background task whose progress the test sets.

#include <string>

#include "app/window/status_bar/task_progress.h"

namespace progress_test {

struct fake_task final : task_progress {
    explicit fake_task(double done = 0, std::string name = "Indexing Files") : done(done), name(std::move(name)) {}
    double fraction() override { return done; }
    char const* description() override { return name.c_str(); }

    double done;
    std::string name;
};

}  // namespace progress_test
