/*
 * Forwards buffer events to a plug-in handler, using the handler's address as the key under which
 * all its callbacks are registered and later removed.
 */
#include "tandril/text/control/commands/handler_listeners.h"

#include "plugin/plugin_handler.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

// The callbacks keep the bare handler pointer, so the handler must stay alive until
// stop_listening_for_handler has run with that same pointer on the same buffer.
void listen_for_handler(TextBufferView& view, plugin_handler* handler) {
    TextBuffer& buffer = *view.buffer;
    buffer.add_modified_listener(handler, [handler] { handler->on_modified(); });
    buffer.add_view_selection_listener(handler, &view, [handler, &view] { handler->on_selection_modified(view); });
    buffer.add_pre_save_listener(handler, [handler] { handler->on_pre_save(); });
    buffer.add_post_save_listener(handler, [handler] { handler->on_post_save(); });
    buffer.add_load_listener(handler, [handler] { handler->on_load(); });
    buffer.add_revert_listener(handler, [handler] { handler->on_revert(); });
    buffer.add_reload_listener(handler, [handler] { handler->on_reload(); });
}

void stop_listening_for_handler(TextBuffer& buffer, plugin_handler const* handler) {
    buffer.remove_listeners(handler);
}
