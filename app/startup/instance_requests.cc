#include "app/startup/instance_requests.h"

#include <cstdint>
#include <cstring>

#include "app/startup/command_line_transfer.h"
#include "app/startup/open_command_line.h"
#include "app/windows/application_window_list.h"
#include "core/binary_stream.h"
#include "core/log.h"
#include "platform/interfaces/window.h"
#include "platform/single_instance/ipc_handler.h"
#include "platform/single_instance/server.h"

namespace {

void answer_status(px_connection* connection, uint32_t status) {
    char bytes[sizeof status];
    std::memcpy(bytes, &status, sizeof status);
    px_connection_send(connection, substring(bytes, bytes + sizeof bytes));
    px_connection_close(connection);
}

// Reads the command line a later start sent, then answers it once.
class command_line_connection final : public px_ipc_handler {
public:
    command_line_connection(px_connection* connection, application_window_list* windows)
        : connection(connection), windows(windows) {}

    void on_message(std::string&& bytes) override {
        if (answered) return;
        answered = true;
        binary_input_stream in(bytes.data(), bytes.data() + bytes.size());
        command_line_args args;
        if (!read_command_line(in, &args)) {
            log_helper() << "Ignoring a command line of another format";
            return answer_status(connection, 1);
        }
        if (args.wait || args.read_stdin) {
            log_helper() << "Unable to wait for files or edit standard input of a later start";
            return answer_status(connection, 1);
        }
        answer_status(connection, open_command_line(*windows, args) ? 0 : 1);
    }

private:
    px_connection* const connection;
    application_window_list* const windows;
    bool answered = false;
};

}  // namespace

bool instance_requests::can_end_session() { return windows->can_quit(); }

void instance_requests::quit(function<void(bool) &&> done) { windows->quit(std::move(done)); }

void instance_requests::accept_connection(px_connection* connection) {
    px_connection_set_handler(connection, new command_line_connection(connection, windows));
}

void instance_requests::open_paths(std::vector<std::string> const& paths) {
    command_line_args args;
    args.files = paths;
    open_command_line(*windows, args);
}

void instance_requests::new_file() {
    edit_window* target = windows->active_window();
    if (!target) {
        target = windows->create_window();
        if (!target) return;
        target->window()->show(true);
    }
    target->new_file(-1, 0);
}
