#pragma once
// Runs a command string through the application's menu delegate for the
// native window that holds a control, as a click on it would.

#include "core/substring.h"

class control;

// Nothing without a delegate; a control in no window passes none.
void run_application_command(control* from, substring command);
