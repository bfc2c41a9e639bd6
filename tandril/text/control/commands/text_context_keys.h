#pragma once
// The context keys a text control answers for key bindings: the selection's
// text and scopes, snippets and their fields, the undo history, the
// auto-complete list and the popup, the control's theme classes and the
// view's boolean settings ("setting." and the name). A key it does not know
// goes to the plug-in handler. Main thread.

#include "ui/control/messages.h"
#include "ui/theme/theme_class_list.h"

class SnippetManager;
class TextBufferView;
class plugin_handler;

// What the keys read beyond the view; pointers may be null.
struct text_context_subject {
    TextBufferView* view = nullptr;
    theme_class_list classes;
    // 0 idle, 1 query pending, 2 list not showing, 3 showing.
    int auto_complete_state = 0;
    bool popup_visible = false;
    SnippetManager const* snippets = nullptr;
    plugin_handler* handler = nullptr;
};

// Without a view only the control's own keys and the handler answer.
bool query_text_context(context_query const& query, text_context_subject const& subject);
