/*
 * Turns the outcome of reading a session file into a session value, null on every failure. Both
 * kinds of failure, unreadable and unparsable, go through set_aside, which renames the file before
 * it tells the user, so that the message can say whether a copy was kept.
 */
#include "app/loader/session_file.h"

#include <sys/stat.h>

#include "core/file_operations.h"
#include "core/json_reader.h"
#include "core/log.h"

namespace {

bool file_exists(std::string const& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

void set_aside(std::string const& path, std::string const& problem,
               std::function<void(std::string const&)> const& tell) {
    std::string const aside = path + ".unreadable";
    bool const moved = rename_file(path.c_str(), aside.c_str());
    if (moved) {
        CORVANE_LOG_HERE << "session moved aside: " << aside;
    } else {
        CORVANE_LOG_HERE << "unable to move the session aside: " << path;
    }
    if (!tell) return;
    std::string message = "The session file " + path + " could not be read (" + problem + ").";
    if (moved) message += " It was kept as " + aside + ".";
    tell(message);
}

}  // namespace

value read_session_file(std::string const& path, std::optional<std::string> const& text,
                        std::function<void(std::string const&)> const& tell) {
    if (!text) {
        // No text means either absent or unreadable; only a file that still exists counts as a
        // failure.
        if (file_exists(path)) {
            CORVANE_LOG_HERE << "error reading session: " << path;
            set_aside(path, "it cannot be read", tell);
        }
        return value();
    }
    value session;
    int line = 0, column = 0;
    char const* message = "";
    if (parse_value(*text, &session, &line, &column, &message)) return session;
    CORVANE_LOG_HERE << "error parsing session: " << message << " at: " << line << ":" << column;
    set_aside(path, std::string(message) + " at " + std::to_string(line) + ":" + std::to_string(column), tell);
    return value();
}
