#pragma once
// What clicking a link of an HTML control does outside the control: a
// "corv:" command string run with the click's event through the
// application's menu delegate, and web pages opened with the desktop's
// handler.

#include "core/substring.h"

struct mouse_button_event_fields;
struct px_popup_point;
struct px_window_t;

// Runs the command string (the target after "corv:"); nothing when it does
// not parse or the application has no delegate.
void run_link_command(substring command, mouse_button_event_fields const& click, px_window_t* window,
                      px_popup_point const* point);
// Opens an http:// or https:// target; false for any other.
bool open_web_link(substring target);
