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

#include <cstdint>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "core/substring.h"

class DictionaryManager;
class MetaInfoStore;
class SelectionSet;
class SnippetManager;
class SyntaxCatalogue;
class TextBufferView;
class auto_complete_window;
class list_control_interface;
class table_data_source;
class text_control_popup_window;
struct popup_font;
class command;
class plugin_loader;
class resource_loader;
struct px_window_t;
struct undo_change_id;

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

    // Spelling commands: the dictionaries and word lists the control's
    // buffers check with; null when it has none.
    virtual DictionaryManager* dictionary_manager() = 0;
    // Dialogs and file commands: the window the control is in, null when none.
    virtual px_window_t* window() = 0;
    // Null when the control has none.
    virtual SyntaxCatalogue* syntax_catalogue() = 0;
    // Makes the path the buffer's "syntax" setting and links the buffer's
    // settings layers for it anew; with `notify`, tells the layer's
    // listeners.
    virtual void assign_syntax(substring syntax_path, bool notify) = 0;
    // Clipboard: a reference that keeps the control alive while a paste
    // waits for the clipboard; pasting the primary selection at a
    // window point (nothing left of the text area), the caret after it; and
    // the regions' text as HTML in the colour scheme's styles, flags 1
    // enclosing tags, 2 minihtml, 4 no font size, 8 no font family.
    virtual SP<ref_counted> counted_reference() = 0;
    virtual void paste_at_point(int64_t x, int64_t y) = 0;
    virtual std::string styled_text_html(TextBufferView& view, SelectionSet const& regions, uint32_t flags) = 0;

    // Auto-complete commit: the buffer's change id when the list's live query
    // was made; false when no list is live.
    virtual bool auto_complete_query_change_id(undo_change_id* out) = 0;

    // Popups and the pointer: hiding the popup at the caret, the text
    // context menu at a window position in pixels ((-1, -1): under the last
    // caret), mouse selection by characters or lines, by words and by
    // columns, and the auto-complete popup (null while no list is shown).
    virtual void hide_popup() = 0;
    virtual void show_context_menu(double x, double y) = 0;
    virtual void drag_select(int button, bool additive, bool subtractive, bool extend, bool by_lines, double x,
                             double y) = 0;
    virtual void drag_select_words(int button, bool additive, bool subtractive, double x, double y) = 0;
    virtual void drag_select_columns(int button, bool additive, bool subtractive, double x, double y) = 0;
    virtual auto_complete_window* auto_complete_popup() = 0;
    // Auto-complete requests: a list asked for by typing or by a command,
    // committed and closed; whether the control has the keyboard focus, and
    // its background colour (packed RGBA; false when it paints none).
    virtual void show_auto_complete(bool typing, uint32_t flags, std::string const& default_text) = 0;
    virtual void commit_completion() = 0;
    virtual void hide_auto_complete() = 0;
    virtual bool has_keyboard_focus() = 0;
    virtual bool background_colour(uint32_t* out) = 0;

    // The drawn parts of the completion popup: a list showing `rows`, a
    // popup hung from the text point `anchor` with the text's left edge at
    // `horizontal_offset`, a command string run through the application's
    // command path, and the width of a preview phantom's label.
    virtual SP<list_control_interface> make_completion_list(table_data_source* rows) = 0;
    virtual SP<text_control_popup_window> make_completion_popup(double horizontal_offset, int64_t anchor) = 0;
    virtual void run_command_string(substring command) = 0;
    virtual double phantom_label_width(substring text, popup_font const& font) = 0;

    // Macros: the loader that resolves resource paths to folders on disk;
    // null when the control has none.
    virtual resource_loader* resources() = 0;
};
