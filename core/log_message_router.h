#pragma once
// log_message_router: the editor's one log listener. It lives on the main
// thread and hands every line to its sinks (the console panels) there, lines
// of other threads by way of the main thread's queue. Until stop_buffering()
// it keeps every line, so that a sink made during start-up can be shown all
// of them.

#include <deque>
#include <string>
#include <vector>

#include "core/log.h"

class log_message_router final : public log_listener {
public:
    // Registers itself as a log listener. Made on the main thread; lines that
    // other threads logged are posted to the main queue holding a pointer to
    // the router, so it must outlive them (the editor keeps it until exit).
    log_message_router();
    ~log_message_router() override;
    log_message_router(log_message_router const&) = delete;
    log_message_router& operator=(log_message_router const&) = delete;

    // Any thread.
    void log(log_location const& where, char const* text, unsigned long len) override;

    // The rest belongs to the main thread. Sinks are not owned; they are
    // called in the order they were added, once per time they were added.
    void add_sink(log_listener* sink);
    // Removes the first match.
    void remove_sink(log_listener* sink);
    // Passes the sink every kept line present when the call starts, in order.
    void replay_backlog(log_listener* sink);
    // Drops the kept lines; from now on lines only go to the sinks.
    void stop_buffering();

private:
    struct kept_line {
        log_location where;
        std::string text;
    };

    void deliver(log_location const& where, char const* text, unsigned long len);
    static void deliver_posted(void* posted);

    std::vector<log_listener*> sinks;
    // A deque, so that a sink that logs while a kept line is being replayed to
    // it does not move the text it was given.
    std::deque<kept_line> backlog;
    bool buffering = true;
};
