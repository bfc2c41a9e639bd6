#pragma once
// Where a text sheet's completions find the project's words: the word
// index of the window that holds the sheet. The application owns the
// windows' indexes and hands over how to reach one; until then, and for a
// sheet no window holds, there is none. Main thread only.

#include "core/function.h"
#include "plugin/host/view_plugin_handler.h"

class edit_window;
class sheet_text_control;
class word_index;

using window_word_index = function<SP<word_index>(edit_window& window)>;

void set_window_word_index(window_word_index find);

// Asks, at each query, for the index of the window holding the control's
// sheet. The control outlives the provider, which its handler owns.
view_plugin_handler::index_provider sheet_word_index_provider(sheet_text_control* control);
