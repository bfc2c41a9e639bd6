#pragma once
// Serves one later start over the single-instance socket: its command line
// is opened as the window list's rules say; a start that waits hears its
// exit status once every sheet it waits for has closed (1 when its standard
// input's sheet closed before the input ended), and one that redirected its
// output then gets the sheet's text. Main thread only.

#include <memory>
#include <string>

#include "core/function.h"
#include "core/ref_counted.h"
#include "core/substring.h"
#include "platform/single_instance/ipc_handler.h"

class application_window_list;
class stdin_feed;

class connection_handler final : public px_ipc_handler {
public:
    // How the handler answers its client.
    struct replies {
        function<void(substring bytes)> send;  // one framed message
        function<void()> close;
    };

    connection_handler(application_window_list* windows, replies out);
    ~connection_handler() override;
    connection_handler(connection_handler const&) = delete;
    connection_handler& operator=(connection_handler const&) = delete;

    void on_message(std::string&& bytes) override;

private:
    struct wait_counter;

    void read_command_line(std::string const& bytes);
    void standard_input(std::string const& bytes);
    void sheet_closed();
    void send_status(uint32_t status);

    application_window_list* const windows;
    replies out;
    bool received = false;
    bool write_stdout = false;
    bool stdin_ended = false;
    bool answered = false;
    std::unique_ptr<stdin_feed> stdin_sheet;
    SP<wait_counter> waiting;
};
