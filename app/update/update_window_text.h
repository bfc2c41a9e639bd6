#pragma once
// What the "Update" window says for the check's state: failed, still
// checking, up to date, an update available, or one this system cannot
// run.

#include <cstdint>
#include <string>

#include "app/update/update_fetch.h"

struct update_window_text {
    std::string title;
    std::string first_line;
    std::string second_line;
    std::string primary = "Download";
    bool primary_enabled = false;
    bool changelog_enabled = false;
};

// `checked` is null while the check runs.
update_window_text describe_update_window(update_result const* checked, int64_t build);
