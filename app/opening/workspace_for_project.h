#pragma once
// The workspace file that belongs to a project: beside it, with the
// workspace extension. A missing one is made holding "{}", which the
// workspace format reads as empty.

#include <string>

#include "core/substring.h"

// A workspace that cannot be made is logged; the path is returned all the
// same, and opening it reports the failure.
std::string workspace_for_project(substring project_path);
