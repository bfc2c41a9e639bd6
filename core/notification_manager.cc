/*
 * Logs errors and hands them to the main thread for display, with a lock around the memory of the
 * last text shown. The status text has no lock and stays on the main thread. The installed manager
 * sits in one atomic pointer, which creation replaces and destruction empties.
 */
#include "core/notification_manager.h"

#include <atomic>
#include <utility>

#include "core/log.h"
#include "core/main_thread_queue.h"

void report_error(notification_target* target, std::string const& text) {
    if (target) {
        target->show_error(text);
    } else {
        CORVANE_LOG_HERE << text;
    }
}

namespace {

constexpr int64_t repeat_interval_ms = 2000;

std::atomic<NotificationManager*> installed{nullptr};

}  // namespace

NotificationManager::NotificationManager(bool muted, message_box_function message_box, millisecond_clock clock)
    : muted(muted), message_box(message_box), clock(clock) {}

void NotificationManager::show_error(std::string const& text) {
    log_helper() << "error: " << text;
    if (muted || !message_box) return;
    int64_t const now = clock();
    // Only the last text is remembered, so A, B, A in quick succession shows all three. A text
    // shown at 5000 ms is dropped up to 6999 and shown again at 7000.
    lock_guard guard(&lock);
    // Dropping a repeat does not renew the time: a text repeated every second
    // is shown every other time.
    if (text == last_error && now < last_error_time + repeat_interval_ms) return;
    last_error = text;
    last_error_time = now;
    // The item holds its own copy, so it may run after the manager is gone.
    px_run_on_main_thread([show = message_box, shown_text = text] { show(shown_text); }, 0);
}

void NotificationManager::set_status(std::string const& text) {
    // Stored before the call, so a callback that reads current_status gets the new text.
    status = text;
    if (status_callback) status_callback(text);
}

void NotificationManager::set_status_callback(function<void(std::string const&)>&& callback) {
    status_callback = std::move(callback);
}

bool has_notification_manager() { return installed.load(std::memory_order_acquire) != nullptr; }

NotificationManager* notification_manager() { return installed.load(std::memory_order_acquire); }

// The release store pairs with the acquire loads, so a thread that sees the pointer also sees the
// finished object. The previous manager is not deleted here.
void set_notification_manager(NotificationManager* manager) { installed.store(manager, std::memory_order_release); }

// The pointer is cleared before the delete, so later readers get null; with nothing installed, the
// delete does nothing.
void destroy_notification_manager() { delete installed.exchange(nullptr, std::memory_order_acq_rel); }

NotificationManager* create_notification_manager(message_box_function message_box) {
    destroy_notification_manager();
    set_notification_manager(new NotificationManager(false, message_box));
    return notification_manager();
}
