#include "platform/main_loop.h"

#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <utility>
#include <vector>

#include "core/clock.h"
#include "core/main_thread_queue.h"
#include "platform/gtk_tables.inc"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/window.h"
#include "platform/pipe_work_queue_runner.h"
#include "platform/px_init.h"
#include "platform/px_window_list.h"
#include "platform/px_window_record.h"
#include "platform/title_bar_colors.h"

namespace {

// After the redraws (120) and the ordinary idle sources (200).
constexpr int update_priority = 300;

// Everything below belongs to the main thread.
pipe_work_queue_runner* runner = nullptr;
guint watch_source = 0;
// 0: the next wake-up runs the queue at once; 1: it queues the idle run;
// 2: the idle run is queued.
int watch_state = 0;
guint timeout_source = 0;
// Taken out of the queue and not yet run, last to run first.
std::vector<work_queue::due_item> batch;
bool update_queued = false;
std::deque<function<void()>> deferred;
std::deque<function<void()>> late_deferred;

gboolean on_main_queue_idle(gpointer) {
    watch_state = 0;
    run_main_thread_queue();
    return G_SOURCE_REMOVE;
}

// Every second wake-up waits behind GTK's pending events and redraws, so a
// thread that posts without pause cannot starve input.
gboolean on_main_queue_pipe_readable(GIOChannel*, GIOCondition, gpointer) {
    runner->acknowledge_wakeup();
    if (watch_state == 0) {
        watch_state = 1;
        run_main_thread_queue();
    } else if (watch_state == 1) {
        watch_state = 2;
        g_idle_add(on_main_queue_idle, nullptr);
    }
    return G_SOURCE_CONTINUE;
}

gboolean on_main_queue_timeout(gpointer) {
    // The source ends with this return; run_main_thread_queue must not
    // remove it again.
    timeout_source = 0;
    run_main_thread_queue();
    return G_SOURCE_REMOVE;
}

// Runs the due items; returns the due time of the earliest one left, 0 for
// none. A nested run (an item running a loop of its own) continues the
// outer batch instead of taking more out of the queue.
int64_t run_due_items() {
    int64_t next_due = 0;
    if (batch.empty()) {
        px_main_work_queue().extract_ready_items(&batch, &next_due);
        std::reverse(batch.begin(), batch.end());
    }
    while (!batch.empty()) {
        work_item* item = batch.back().second;
        batch.pop_back();
        (*item)();
        delete item;
    }
    schedule_idle_update();
    drain_deferred_callbacks();
    return next_due;
}

gboolean on_idle_update(gpointer) {
    for (px_window_list::walker w(px_windows()); !w.at_end(); w.next())
        if (px_window_event_handler* handler = w.current()->handler) handler->update();
    update_queued = false;
    drain_deferred_callbacks();
    return G_SOURCE_REMOVE;
}

gboolean on_frame_tick(GtkWidget*, GdkFrameClock* clock, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    if (!window->handler) return G_SOURCE_CONTINUE;
    gint64 frame_time = gdk_api.gdk_frame_clock_get_frame_time ? gdk_api.gdk_frame_clock_get_frame_time(clock) : 0;
    gint64 presentation_time = 0;
    if (gdk_api.gdk_frame_clock_get_refresh_info) {
        gint64 refresh_interval = 0;
        gdk_api.gdk_frame_clock_get_refresh_info(clock, frame_time, &refresh_interval, &presentation_time);
    }
    gint64 const microseconds = presentation_time != 0 ? presentation_time : frame_time;
    window->handler->frame_tick(timestamp_to_seconds(microseconds * 1000));
    return G_SOURCE_CONTINUE;
}

void end_process_now(void*) {
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(0);
}

}  // namespace

bool install_main_queue_wakeup() {
    int ends[2];
    if (pipe(ends) != 0) return false;
    runner = new pipe_work_queue_runner(px_main_work_queue(), ends[0], ends[1]);
    GIOChannel* channel = g_io_channel_unix_new(ends[0]);
    watch_source = g_io_add_watch(channel, G_IO_IN, on_main_queue_pipe_readable, nullptr);
    // The watch keeps its own reference.
    g_io_channel_unref(channel);
    return true;
}

pipe_work_queue_runner* main_queue_runner() { return runner; }

void px_defer_callback(function<void()> callback) { deferred.push_back(std::move(callback)); }

void px_defer_late_callback(function<void()> callback) { late_deferred.push_back(std::move(callback)); }

void drain_deferred_callbacks() {
    for (std::deque<function<void()>>* queue : {&deferred, &late_deferred}) {
        while (!queue->empty()) {
            function<void()> callback = std::move(queue->front());
            queue->pop_front();
            callback();
        }
    }
}

void run_main_thread_queue() {
    if (timeout_source != 0) {
        g_source_remove(timeout_source);
        timeout_source = 0;
    }
    int64_t const next_due = run_due_items();
    if (next_due != 0) {
        int32_t wait = static_cast<int32_t>(next_due - time_now_milliseconds());
        if (wait < 0) wait = 0;
        timeout_source = g_timeout_add(static_cast<guint>(wait), on_main_queue_timeout, nullptr);
    }
}

unsigned main_queue_timeout_source() { return timeout_source; }

void schedule_idle_update() {
    if (update_queued) return;
    g_idle_add_full(update_priority, on_idle_update, nullptr, nullptr);
    update_queued = true;
}

bool px_deliver_event(px_window_t* window, input_event const& event) {
    if (!window || !window->handler) return false;
    bool const consumed = window->handler->handle_event(event);
    schedule_idle_update();
    return consumed;
}

bool px_window_start_frame_ticks(px_window_t* window) {
    if (!window || !gtk_api.gtk_widget_add_tick_callback || !window->drawing_area) return false;
    window->frame_tick_id = gtk_api.gtk_widget_add_tick_callback(static_cast<GtkWidget*>(window->drawing_area),
                                                                 on_frame_tick, window, nullptr);
    return true;
}

void px_window_stop_frame_ticks(px_window_t* window) {
    if (!window || window->frame_tick_id == 0 || !gtk_api.gtk_widget_remove_tick_callback) return;
    gtk_api.gtk_widget_remove_tick_callback(static_cast<GtkWidget*>(window->drawing_area), window->frame_tick_id);
    window->frame_tick_id = 0;
}

void px_run_main_loop() {
    gtk_api.gtk_main();
    px_window_list& windows = px_windows();
    while (!windows.empty()) {
        px_window_t* window = windows.at(0);
        windows.erase(window);
        if (window->handler) {
            input_event closed_event;
            closed_event.kind = input_event_kind::closed;
            closed_event.window = window;
            window->handler->handle_event(closed_event);
        }
        px_window_free(window);
    }
    // Later iterations of the GLib loop (a worker's own loop, exit code) must
    // find neither the closed pipe nor a timeout that would run the queue.
    px_main_work_queue().detach_runner();
    g_source_remove(watch_source);
    watch_source = 0;
    if (timeout_source != 0) g_source_remove(timeout_source);
    timeout_source = 0;
    delete runner;
    runner = nullptr;
    px_remove_title_bar_colors();
    release_application_object();
}

void px_quit_after_last_window() {
    gtk_api.gtk_main_quit();
    px_run_on_main_thread(end_process_now, nullptr, 0);
}
