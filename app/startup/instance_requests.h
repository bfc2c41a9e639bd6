#pragma once
// The running editor's side of the single-instance hand-over and of the
// desktop's requests: each later start is served by a connection handler,
// the desktop's paths and new documents go to the window list.

#include <string>
#include <vector>

#include "platform/interfaces/application_event_handler.h"

class application_window_list;

class instance_requests final : public px_application_event_handler {
public:
    explicit instance_requests(application_window_list* windows) : windows(windows) {}

    bool can_end_session() override;
    void quit(function<void(bool) &&> done) override;
    void accept_connection(px_connection* connection) override;
    void open_paths(std::vector<std::string> const& paths) override;
    void new_file() override;

private:
    application_window_list* const windows;
};
