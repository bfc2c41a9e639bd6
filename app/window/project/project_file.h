#pragma once
// A window's project file: its path, its parsed contents, and whether the
// last read of it failed. A file the window could not read (denied, bad
// JSON, not an object) is never written over until a read succeeds: one
// typo and one added folder would otherwise replace the user's project by
// {"folders": [...]}.

#include <string>

#include "core/value.h"

class notification_target;

enum class project_write {
    written,
    held_back,  // the last read failed; nothing was written
    failed,     // reported as "Unable to write project " + path
};

class project_file {
public:
    std::string const& path() const { return path_; }
    value const& data() const { return data_; }
    // Whether writes are held back since the last read failed.
    bool read_failed() const { return read_failed_; }

    // Binds to another file (or none, when empty) without reading it, and
    // lets writes through: the window reads the file next, or it is the one
    // the user chose to save the project as.
    void set_path(std::string path);

    // Reads path() into data(): null when there is no path or the read
    // fails. A failure is shown through `notifications` (logged without
    // one). A missing file holds nothing to lose, so it does not hold back
    // writes. Answers whether data() changed.
    bool read(notification_target* notifications);

    // Replaces data(); answers whether it changed.
    bool set_data(value data);
    // Puts `folders` in data()'s "folders", data() made an object first;
    // answers whether data() changed.
    bool set_folders(value folders);

    // Writes data() to path(), replacing the file atomically, with the
    // comments and layout of `template_path` (a fresh layout when it cannot
    // be read). The failure text, when there is one, goes to the log and to
    // *failure for the status bar.
    project_write write(std::string const& template_path, std::string* failure);

private:
    std::string path_;
    value data_;
    bool read_failed_ = false;
};
