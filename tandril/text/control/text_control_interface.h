#pragma once
// What the text commands ask of the text control that owns them: its current
// view, its command table, whether it takes newlines, overwrite mode, redraws,
// the auto-complete list as vertical moves work it, the scroll container's
// layout, the plug-ins that add commands, and the snippet manager and meta
// information store that the snippet commands use. Interface only: the commands
// call it, the text control implements it.
//
// The control sits below the buffer and the views here, so the view and the
// commands are only named.

#include <vector>

#include "core/ref_counted.h"
#include "core/substring.h"

class MetaInfoStore;
class SnippetManager;
class SyntaxCatalogue;
class TextBufferView;
class command;
class plugin_loader;
class resource_loader;
struct px_window_t;

class text_control_interface {
public:
    virtual ~text_control_interface() = default;

    // The view the control shows; the control holds one reference.
    virtual SP<TextBufferView> const& current_view() = 0;

    // The command table, built on first use from create_commands: the later
    // of two commands with one name wins. clear_commands drops the table so
    // that the next lookup builds it again.
    virtual command* find_command(substring name) = 0;
    virtual void clear_commands() = 0;
    // Appends the control's commands; the list's consumer owns them.
    virtual void create_commands(std::vector<command*>* out) = 0;

    // False for a single-line control, which takes no newlines.
    virtual bool is_multi_line() = 0;
    virtual void toggle_overwrite() = 0;
    // Redraws the whole control.
    virtual void invalidate() = 0;
    // The scroll container lays itself out again, at once.
    virtual void layout_scroll_container() = 0;
    // Null when the control has no plug-in handler.
    virtual plugin_loader* plugin_handler() = 0;
    // Null when the control has none.
    virtual SnippetManager const* snippet_manager() = 0;
    virtual MetaInfoStore const* meta_info_store() = 0;

    // The auto-complete list: whether it is shown, whether its highlighted
    // item is the first or the last, whether the user moved the highlight
    // in this list, and moving the highlight (wrapping at the ends).
    virtual bool auto_complete_shown() = 0;
    virtual bool auto_complete_at_first() = 0;
    virtual bool auto_complete_at_last() = 0;
    virtual bool auto_complete_highlight_moved() = 0;
    virtual void auto_complete_highlight_next() = 0;
    virtual void auto_complete_highlight_previous() = 0;

    // Dialogs and file commands: the window the control is in, null when none.
    virtual px_window_t* window() = 0;
    // Null when the control has none.
    virtual SyntaxCatalogue* syntax_catalogue() = 0;
    // Makes the path the buffer's "syntax" setting and links the buffer's
    // settings layers for it anew; with `notify`, tells the layer's
    // listeners.
    virtual void assign_syntax(substring syntax_path, bool notify) = 0;

    // Macros: the loader that resolves resource paths to folders on disk;
    // null when the control has none.
    virtual resource_loader* resources() = 0;
};
