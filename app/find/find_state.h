#pragma once
// find_state: a window's find and replace state: the pattern and the
// replacement with their histories, the options as the user chose them and
// as the operations use them, and the text control the operations work in.
// While linked to a control it keeps the highlights of every match (the
// view's "find" region), the area of an in-selection search ("findarea")
// and the scroll-bar marks of the matches. The highlights of a large
// buffer are searched over several main-thread turns; any change starts the
// search again, and the old highlights stay until the new ones are found.
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/find/find_options.h"
#include "core/history_list.h"
#include "core/main_thread_queue.h"
#include "core/ref_counted.h"
#include "core/settings.h"
#include "core/value.h"
#include "tandril/text/token/selection/selection_set.h"
#include "ui/observe/observer.h"
#include "ui/observe/stream_source.h"

class command;
class highlight_pass;
class tandril_text_control;
class TextBufferView;

class find_state : public ref_counted {
public:
    explicit find_state(SP<settings> global_settings);
    ~find_state() override;

    observable<std::u32string> pattern;
    observable<std::u32string> replace_pattern;
    // The text as the user gave it while `pattern` holds its regex-escaped
    // form; empty otherwise.
    std::u32string unescaped_pattern;
    // As chosen by the user (panels, toggle commands, the session).
    find_options options;
    // As the operations use them: synced from the chosen ones and changed
    // by some operations for one search.
    find_options active_options;
    history_list find_history{history_list::keep_input | history_list::keep_edits};
    history_list replace_history{history_list::keep_input | history_list::allow_empty | history_list::keep_edits};
    // Why the matches are not highlighted now (a size limit), or empty;
    // the panels show it.
    observable<std::string> highlight_note;

    void sync_options();
    // The linked view's settings, else the global ones.
    settings const& settings_in_force() const;
    // The active options as find option bits (tandril/text/view/find_options.h).
    uint32_t search_flags() const;
    // The find area while searching in the selection, else empty (the whole
    // buffer).
    SelectionSet search_area() const;

    // Links the state to a control (null unlinks); `panel_shown` tells that
    // a find panel shows for it.
    void attach(tandril_text_control* control, bool panel_shown);
    tandril_text_control* text_control() const { return control_.get(); }
    bool panel_shown() const { return panel_shown_; }
    bool last_find_found() const { return last_find_found_; }

    void update_highlights();
    // Whether a search for the highlights is still under way.
    bool highlights_pending() const;
    // How long one main-thread turn searches for highlights; at 0 a turn
    // searches one window.
    int64_t highlight_slice_us = 4000;
    void clear_highlights();
    void update_scroll_marks(SelectionSet const& matches);
    void refresh_scroll_marks();
    void set_last_find_found(bool found);
    // Asks the platform's find clipboard for its text, which becomes the
    // pattern when it arrives; one read at a time. This desktop has no find
    // clipboard, so the read is refused and nothing happens.
    void fetch_find_clipboard();
    // The find clipboard's text arrived: it becomes the pattern (regex-
    // escaped when it is the selected text) without being written back.
    void apply_clipboard_text(std::string const& text);
    bool clipboard_fetch_pending() const { return pending_fetch_ != nullptr; }
    // The pattern from a text (a selection, the goto overlay): regex-escaped
    // when it is the selected text, with the active whole word set to `word`
    // and the active reverse off.
    void set_pattern_text(std::u32string text, bool word);
    void add_pattern_to_history();
    void add_replacement_to_history();

    value to_value() const;
    void from_value(value const& v);

    // The twelve toggle commands over the chosen options; the caller owns
    // them.
    void add_toggle_commands(std::vector<command*>* out);

    // The operations (find_operations.cc); beyond their preparation they do
    // nothing without a linked control.
    void find_next();
    void find_prev();
    void find_all();
    void find_under();
    void find_under_prev();
    void find_all_under();
    void find_under_expand(bool skip);
    void replace_next();
    void replace_all();
    void slurp_find_string();
    void slurp_replace_string();

private:
    TextBufferView* linked_view() const { return view_.get(); }
    void on_find_changed();
    void detach();
    void set_find_area_flags();
    void drop_stale_last_find_under();
    // One turn of the highlight search, posting the next while unfinished.
    void search_highlights();
    void stop_highlight_pass();
    void show_highlights(SelectionSet matches);
    void write_find_clipboard();
    bool escape_if_selected(std::u32string* text);
    // The preparation of find next, previous, all and the replaces.
    void prepare();
    void find_once(bool invert_reverse);
    void find_text_under(bool invert_reverse, bool all);

    SP<settings> global_settings_;
    SP<tandril_text_control> control_;
    // The control's view when it was linked, which the listeners are on.
    SP<TextBufferView> view_;
    bool panel_shown_ = false;
    bool clipboard_write_suppressed_ = false;
    // The read under way points back here; the state clears the pointer when
    // it goes first.
    struct clipboard_fetch {
        find_state* state;
    };
    clipboard_fetch* pending_fetch_ = nullptr;
    bool last_find_found_ = false;
    std::unique_ptr<highlight_pass> highlight_pass_;
    SP<px_timeout_work_proxy> next_highlight_slice_;
    observer active_observer_;
    observer options_observer_;
};
