#pragma once
// A display lost while the editor runs ends the process with a message and
// status 1, at once: GDK would end it just as abruptly, but silently.

// Installs the handler on GDK's X display; nothing on other displays.
void report_display_loss();
