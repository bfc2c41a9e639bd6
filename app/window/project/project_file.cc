/*
 * Holds a project's parsed value and moves it between memory and disk. read() and the setters all
 * end in set_data(), the one place that compares old and new contents, so their answers mean the
 * same thing. read() also sets the flag that write() checks before it touches the file.
 */
#include "app/window/project/project_file.h"

#include "core/error.h"
#include "core/json_reader.h"
#include "core/json_rewriter.h"
#include "core/log.h"
#include "core/notification_manager.h"
#include "core/read_file.h"
#include "core/string_buffer.h"
#include "core/write_file.h"

namespace {

constexpr unsigned long project_size_limit = 1073741824;

}  // namespace

void project_file::set_path(std::string path) {
    path_ = std::move(path);
    read_failed_ = false;
}

bool project_file::read(notification_target* notifications) {
    value v;
    read_failed_ = false;
    if (!path_.empty()) {
        std::string text;
        read_file_error failure = read_file_error::not_found;
        if (!read_file(path_.c_str(), &text, project_size_limit, &failure)) {
            // A missing file is still reported, but leaves the flag clear so that write() may
            // create it.
            read_failed_ = failure != read_file_error::not_found;
            report_error(notifications, "Unable to read project " + path_);
        } else {
            int line = -1;
            int column = -1;
            char const* message = "";
            bool parsed = parse_value(text, &v, &line, &column, &message);
            // A null document passes as an empty project. Any other non-object is cleared from v
            // as well as refused, so that it cannot reach data_ below.
            if (parsed && !v.is_null() && v.kind() != vkOBJECT) {
                parsed = false;
                v.set_null();
                message = "invalid project format, expected a map";
            }
            if (!parsed) {
                read_failed_ = true;
                error e;
                e.action = "parse project";
                e.message = message;
                e.add_context(path_, line, column);
                report_error(notifications, e.format());
            }
        }
    }
    // After a failure v is null, so data_ is emptied too, and the answer is true if it held
    // something before.
    return set_data(std::move(v));
}

bool project_file::set_data(value data) {
    if (data == data_) return false;
    data_ = std::move(data);
    return true;
}

bool project_file::set_folders(value folders) {
    // The edit is made on a copy because set_data() compares it with data_; changing data_ in
    // place would make the two equal and hide the change.
    value d = data_;
    if (d.kind() != vkOBJECT) d.set_object();
    d.as_object()["folders"] = std::move(folders);
    return set_data(std::move(d));
}

project_write project_file::write(std::string const& template_path, std::string* failure) {
    // *failure is left untouched here, so callers must go by the returned value.
    if (read_failed_) return project_write::held_back;
    std::string layout;
    read_file_error unread = read_file_error::not_found;
    bool const have_layout = read_file(template_path.c_str(), &layout, project_size_limit, &unread);
    // A project file that exists but cannot be read now is not replaced.
    if (have_layout || template_path != path_ || unread == read_file_error::not_found) {
        if (!have_layout) layout.clear();
        string_buffer text;
        write_update_value_in_place(data_, layout, &text, line_ending::LF);
        if (write_file(path_.c_str(), text.data, text.length,
                       write_file_atomic | write_file_fsync | write_file_keep_read_only)) {
            return project_write::written;
        }
    }
    *failure = "Unable to write project " + path_;
    CORVANE_LOG_HERE << *failure;
    return project_write::failed;
}
