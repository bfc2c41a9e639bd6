#pragma once
// A notification target that keeps the errors it is asked to show.

#include <string>
#include <vector>

#include "core/notification_manager.h"

namespace test_support {

struct recorded_errors : notification_target {
    void show_error(std::string const& text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

}  // namespace test_support
