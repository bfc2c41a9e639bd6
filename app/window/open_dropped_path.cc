// Paths dropped onto the window or chosen in a folder dialog: once the file
// system says what they are, files open and folders are added.

#include "app/window/edit_window.h"

#include "app/window/folders/folder_list.h"
#include "app/window/sheet_kinds/setting_values.h"
#include "app/window/window_list.h"
#include "core/async_file_system.h"
#include "core/file_callbacks.h"
#include "core/file_info.h"
#include "platform/interfaces/input_event.h"
#include "platform/native_window.h"

namespace {

// Holds the window until the stat answers on the main thread.
class open_file_or_folder_callback final : public stat_file_callback {
public:
    open_file_or_folder_callback(SP<edit_window> window, uint32_t flags) : window(std::move(window)), flags(flags) {}
    void on_worker(substring, bool, file_info const*) override {}
    void on_requester(substring path, bool ok, file_info const* info) override {
        if (ok && info && (info->flags & file_info::directory)) {
            window->add_folder(path, flags & drop_expand_folder);
        } else if (!(flags & drop_folders_only)) {
            // A failed stat opens the path too: a new, unsaved file.
            window->open_file(path, 0, -1, flags & ~(drop_folders_only | drop_expand_folder));
        }
    }

private:
    SP<edit_window> window;
    uint32_t flags;
};

}  // namespace

void edit_window::open_dropped_path(substring path, unsigned int flags) {
    if (!services_.file_system) return;
    services_.file_system->stat_file(path, new open_file_or_folder_callback(SP<::edit_window>(this), flags), 0);
}

// True when the folder was not listed yet.
bool edit_window::add_folder(substring path, bool expand) {
    bool const added = folders_->add_folder(path);
    if (added && expand) folders_->expand_folder(path);
    set_needs_layout();
    schedule_session_save();
    return added;
}

bool edit_window::on_input(input_event const& event) {
    watch_mode_input(event);
    if (event.kind != input_event_kind::drop_files || !event.data.drop_files.path) return control::on_input(event);
    bool const one = !event.data.drop_files.several && folders_->folder_count() == 0;
    open_dropped_path(event.data.drop_files.path, one ? drop_expand_folder : 0);
    if (bool_setting(*preferences_, "focus_on_file_drop", false)) {
        if (px_window_t* native = px_window()) px_window_present(native);
    }
    return true;
}
