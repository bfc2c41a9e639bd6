#pragma once
// A parent control that counts the size notices its children send, for
// tests of when a control tells its parent to measure again.

#include <vector>

#include "ui/control/control.h"

class size_watching_parent : public control {
public:
    void child_size_changed(control* child) override { notices.push_back(child); }
    std::vector<control*> notices;
};
