/*
 * Turns a session end into a quit, held under a logout inhibition unless can_end_session agrees.
 */
#include "platform/session_end.h"

#include "platform/interfaces/application_event_handler.h"

void handle_session_end(px_application_event_handler* handler, logout_inhibitor inhibitor) {
    if (!handler) return;
    if (handler->can_end_session()) {
        handler->quit([](bool) {});
        return;
    }
    unsigned const cookie = inhibitor.inhibit(inhibitor.context);
    // The captures are copies, so they outlive this call; the release comes whatever bool the quit
    // reports.
    handler->quit([inhibitor, cookie](bool) { inhibitor.release(inhibitor.context, cookie); });
}
