#pragma once
// Recording a macro on a view's buffer: the undo groups made between start
// and stop are the steps, and a recording that captured any replaces the
// macro store.

#include <string>

class TextBufferView;

void start_macro_recording(TextBufferView& view);
void stop_macro_recording(TextBufferView& view);

// "1 command", "2 commands", "0 commands".
std::string command_count_text(size_t count);
