#pragma once
// Follows the file of a text sheet's buffer on disk and decides what a
// change does: nothing (the editor's own save, or nothing differs), a
// silent reload, the reload question, a mark that the buffer no longer
// matches the disk, or a note that the file is missing. Changes noticed
// while the window is in the background wait until it is focused. Clones
// of a sheet share one listener. Main thread only.

#include <memory>
#include <string>

#include "catalogue/file_watcher.h"
#include "core/file_info.h"
#include "core/main_thread_queue.h"
#include "core/ref_counted.h"

class TextBuffer;
class control;

// One watched path and the source's state when its watch was announced.
struct file_watch_record {
    explicit file_watch_record(std::string path) : path(std::move(path)) {}
    std::string path;
    uint32_t baseline_state = 0;
    file_info baseline;
    bool pending = false;
    bool exists = true;
    file_info latest;
    SP<px_timeout_work_proxy> prompt;
};

class text_sheet_file_change_listener : public ref_counted, public file_watch_listener {
public:
    static constexpr int rewatch_delay_ms = 2000;

    // Watches anew whenever the buffer's source changes.
    text_sheet_file_change_listener(SP<TextBuffer> buffer, file_watcher* watcher);
    ~text_sheet_file_change_listener() override;

    // The window's control, not owned; null when detached.
    void set_window(control* window) { window_ = window; }
    // Stops watching now and, a moment later, watches the source's path.
    void rewatch();
    // Stops watching the old record's path and takes the new one (or none).
    void watch(std::unique_ptr<file_watch_record> record);
    // Handles a change held while the window was in the background.
    void process_pending();
    bool has_pending() const { return record && record->pending; }

    void check_started(std::string const& path) override;
    void file_changed(std::string const& path, file_info const& state) override;
    void file_removed(std::string const& path) override;

private:
    void on_change(bool exists, file_info const& state);
    void ask_to_reload(std::string const& shown_path);

    SP<TextBuffer> buffer;
    file_watcher* watcher;
    std::unique_ptr<file_watch_record> record;
    control* window_ = nullptr;
};
