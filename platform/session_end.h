#pragma once
// What the editor does when the desktop session is about to end.

class px_application_event_handler;

// The desktop's logout inhibition, as GtkApplication offers it.
struct logout_inhibitor {
    // Returns a cookie for release.
    unsigned (*inhibit)(void* context) = nullptr;
    void (*release)(void* context, unsigned cookie) = nullptr;
    void* context = nullptr;
};

// Without a handler nothing happens. When nothing would prompt the handler
// quits at once. Otherwise logout is inhibited while the handler quits (its
// prompts are answered) and released when its continuation runs, so the
// session cannot end over unsaved text.
void handle_session_end(px_application_event_handler* handler, logout_inhibitor inhibitor);
