#pragma once
// Plays macro steps on a text control, each looked up in the control's own
// command table and run when enabled, with one empty context for all.
// A step that is malformed or names an unknown command is logged and
// skipped; nothing stops the run.

#include "core/value.h"

class text_control_interface;

void run_macro_commands(text_control_interface& control, value_array const& steps);
