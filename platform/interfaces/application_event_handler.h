#pragma once
// How the platform layer reaches the application (its window list).

#include <string>
#include <vector>

#include "core/function.h"

class px_connection;

class px_application_event_handler {
public:
    virtual ~px_application_event_handler() = default;
    // True when the session may end without asking (nothing would prompt).
    virtual bool can_end_session() = 0;
    // Closes the application; the continuation gets whether it went ahead.
    virtual void quit(function<void(bool) &&> done) = 0;
    // A new single-instance client connection.
    virtual void accept_connection(px_connection* connection) = 0;
    // Files, folders, projects and workspaces handed to the application.
    virtual void open_paths(std::vector<std::string> const& paths) = 0;
    virtual void new_file() = 0;
};
