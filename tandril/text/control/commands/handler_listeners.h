#pragma once
// The buffer events a text control's plug-in handler hears: registered with
// the handler as their owner, so that replacing the handler removes exactly
// its callbacks.

class TextBuffer;
class TextBufferView;
class plugin_handler;

// In this order: modified, the selection of `view` modified, before save,
// after save, load finished, revert, reload. `view` must outlive the
// registration.
void listen_for_handler(TextBufferView& view, plugin_handler* handler);

// Every callback registered for the handler.
void stop_listening_for_handler(TextBuffer& buffer, plugin_handler const* handler);
