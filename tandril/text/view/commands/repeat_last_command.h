#pragma once
// Runs the buffer's last text change again, as many times as its group
// counts, in a group of its own.

class text_control_interface;

void repeat_last_command(text_control_interface& control);
