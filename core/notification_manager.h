#pragma once
// NotificationManager: lets code on any thread report an error to the user or
// set the status bar text without knowing about windows. Errors are always
// logged; unless the manager is muted (the index worker processes) they are
// also shown in a message box on the main thread, a repeat of the text just
// shown being dropped for two seconds.

#include <cstdint>
#include <string>

#include "core/clock.h"
#include "core/function.h"
#include "core/mutex.h"

class notification_target {
public:
    virtual ~notification_target() = default;
    virtual void show_error(std::string const& text) = 0;
};

// Shows the text through `target`, or only logs it when there is none.
void report_error(notification_target* target, std::string const& text);

// Shows the text in a modal message box without a parent window and returns
// when it is closed; called on the main thread only. The platform layer
// supplies it.
using message_box_function = void (*)(std::string const& text);
// The clock of the repeat check, in monotonic milliseconds.
using millisecond_clock = int64_t (*)();

class NotificationManager : public notification_target {
public:
    // Without a message box, errors are only logged, as when muted.
    explicit NotificationManager(bool muted, message_box_function message_box = nullptr,
                                 millisecond_clock clock = time_now_milliseconds);

    // Any thread.
    void show_error(std::string const& text) override;

    // The main thread only.
    void set_status(std::string const& text);
    void clear_status() { set_status(std::string()); }
    void set_status_callback(function<void(std::string const&)>&& callback);
    std::string const& current_status() const { return status; }

private:
    bool const muted;
    message_box_function const message_box;
    millisecond_clock const clock;

    mutex lock;  // guards last_error and last_error_time
    int64_t last_error_time = 0;
    std::string last_error;

    std::string status;
    function<void(std::string const&)> status_callback;
};

// The process-wide instance, owned through one atomic pointer. Reads are
// lock-free.
bool has_notification_manager();
NotificationManager* notification_manager();
void set_notification_manager(NotificationManager* manager);
// Deletes the installed instance; no other thread may be using it.
void destroy_notification_manager();
// Start-up: installs an unmuted manager that shows errors through the
// message box (replacing and deleting any earlier one) and returns it.
NotificationManager* create_notification_manager(message_box_function message_box);
