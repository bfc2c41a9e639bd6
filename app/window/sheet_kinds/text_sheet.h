#pragma once
// A text sheet: one buffer seen through one view in an editing control.
// Clones share the buffer, each with its own view and control. The sheet
// loads files with their syntax chosen from the name and, while reading,
// from the first line; it asks before closing unsaved text and writes its
// entry and its buffer's into the window's session. Its tab shows the
// control in a scroll area with a minimap beside it.
//
// Main thread only.

#include <string>
#include <vector>

#include "app/window/sheets/sheet.h"
#include "core/text_encoding.h"
#include "tandril/text/token/buffer/symbol_region.h"
#include "tandril/text/syntax/syntax_handle.h"

class TextBuffer;
class TextBufferView;
class TextServices;
struct px_window_t;
class settings;
class file_watcher;
class selection_history_store;
class sheet_text_control;
class text_sheet_container_control;
class text_sheet_file_change_listener;
class text_sheet_diff_base;

class text_sheet : public sheet {
public:
    // The services and the watcher outlive the sheet; without a watcher
    // changes on disk go unnoticed.
    explicit text_sheet(TextServices* services, file_watcher* watcher = nullptr);
    ~text_sheet() override;
    text_sheet(text_sheet const&) = delete;
    text_sheet& operator=(text_sheet const&) = delete;

    // The window's record of chosen completions, which the sheet's control
    // learns from (null when detached), and its project and mode layers
    // (either may be null): the buffer's settings are linked anew over them.
    void attach_to_window(selection_history_store* completion_history, SP<settings> project, SP<settings> mode);

    // The window's control (null when detached): a change on disk seen
    // while it is in the background waits until window_focused.
    void set_window_control(control* window);
    void window_focused();
    text_sheet_file_change_listener* change_listener() const { return change_listener_.get(); }

    // Reads the file into a fresh buffer.
    void load_file(std::string const& path, text_encoding encoding);
    // A fresh empty buffer with that syntax, loaded.
    void new_file(substring syntax_path);
    // Builds the view and control for the buffer, replacing earlier ones.
    void set_buffer(SP<TextBuffer> buffer);

    TextBuffer* buffer() const;
    SP<TextBufferView> const& view() const;
    sheet_text_control* text_control() const { return control_.get(); }
    text_sheet_container_control* container() const { return container_.get(); }
    // Whether the minimap stands beside the text; kept for the controls
    // the next buffer brings.
    void show_minimap(bool shown);
    bool minimap_shown() const { return show_minimap_; }
    // Not scratch, with its file read.
    bool has_file_on_disk() const;
    // A source that is not missing.
    bool has_live_file() const;

    // Moves the caret to (row, column), clamped to the line, centred in the
    // view: once the text is loaded, the view has a size and a change held
    // for a background window was handled. With `record` a jump record is
    // made when the caret was there already; without, the point is the
    // view's jump target.
    void go_to(int64_t row, int64_t column, bool animate, bool record);
    // A move go_to left waiting is not made; a later go_to works as ever.
    void drop_pending_go_to() { ++go_to_ticket_; }
    // Kind 1 the buffer's indexed definitions, kind 2 its references,
    // worked out again after each status refresh; other kinds none.
    std::vector<symbol_region> const& symbols(int kind);

    // What the reader tokenises with after its first piece: the mode and
    // the first line it saw (syntax_chooser.h); null keeps the buffer's.
    SP<SyntaxHandle> decide_syntax(int mode, std::u32string const& first_line);

    substring name() override { return name_; }
    void set_name(substring name) override;
    std::string display_path() override;
    std::string file_name() override;
    std::string file_name_or_untitled() override;
    unsigned modified_state() override;
    packed_color tint_color() override { return colors[0]; }
    packed_color text_color() override { return colors[1]; }
    packed_color accent_color() override { return colors[2]; }
    void save(window* w, function<void(bool) &&> done) override;
    // Writes the buffer to its file, or asks for one when it has none or
    // its file went; `caller_flags` bit 0 is quiet (no message, no dialog).
    // Encoding 0 keeps the buffer's.
    void save(px_window_t* native, unsigned caller_flags, text_encoding encoding, function<void(bool) &&> done);
    void prompt_save_as(px_window_t* native, text_encoding encoding, function<void(bool) &&> done);
    void finish_background_work() override;
    SP<sheet> clone() override;
    bool is_loading() override;
    void add_on_loaded(control* owner, function<void()> f) override;
    void remove_on_loaded(control* owner) override;
    void add_on_close(function<void()> f) override { on_close.push_back(std::move(f)); }
    void run_on_close() override;
    control* container_control() override;
    control* content_control() override;
    bool can_store_in_session() override;
    bool to_session(value* entry, sheet_session_writer& writer) override;
    void from_session(value const& entry, sheet_session_reader const& reader) override;
    void refresh_status() override;
    bool can_close_without_prompt() override;
    void close(window* w, function<void(bool) &&> done) override;

    // The file's diff base against git, made when a file is loaded; its
    // proxy is what the window binds to the file's repository.
    text_sheet_diff_base* diff_base() const { return diff_base_.get(); }

    // Texts longer than this are never kept in a session.
    static constexpr int64_t session_text_limit = 0x2000000;
    // The most bytes a text of that many characters takes in a session: its
    // quotes, and six for a control character, at most four for another.
    static constexpr int64_t largest_session_text(int64_t characters) { return 2 + 6 * characters; }
    // Loaded files with this many characters a line or more lose word wrap.
    static constexpr int64_t long_line_average = 0x20001;
    static constexpr uint64_t default_detection_limit = 0x1000000;

private:
    // The diff base for the file at the path, against the target the
    // view's settings name now and after each of their changes.
    void make_diff_base(std::string const& path);
    void move_caret_to(int64_t row, int64_t column, bool animate, bool record);
    // The view's "syntax_detection_size_limit".
    uint64_t detection_limit() const;
    void listen_to_buffer();
    void forget_buffer();
    void on_modified(TextBufferView* editing_view);

    TextServices* services;
    file_watcher* watcher;
    control* window_control = nullptr;
    selection_history_store* completion_history = nullptr;
    SP<text_sheet_file_change_listener> change_listener_;
    SP<text_sheet_diff_base> diff_base_;
    SP<settings> project_settings;
    SP<settings> mode_settings;
    SP<sheet_text_control> control_;
    SP<text_sheet_container_control> container_;
    bool show_minimap_ = true;
    std::string name_;
    unsigned modified_state_ = 1;
    packed_color colors[3] = {{0xffffffff}, {0xff000000}, {0}};
    bool promote_on_modify = true;
    bool symbols_stale = true;
    // Which go_to is the newest; a waiting move holds the one it was.
    uint64_t go_to_ticket_ = 0;
    std::vector<symbol_region> symbol_lists[2];
    bool symbols_filled[2] = {false, false};
    std::vector<function<void()>> on_close;
};

// The sheet's view for a text sheet; null for any other sheet or none.
SP<TextBufferView> get_sheet_view(sheet* s);
