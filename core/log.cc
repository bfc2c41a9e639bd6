/*
 * Sends each piece of log text to standard output, if console logging is on or the call forces it,
 * and then to the registered listeners. The entry points differ in the header, the line break and
 * the log_location they attach, and share the same console and delivery helpers. The registry's
 * lock guards only the list and the stdout lock only the console write; neither is held while
 * listeners run. Empty text goes nowhere.
 */
#include "core/log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/mutex.h"
#include "core/string_buffer.h"

std::atomic<bool> g_print_debug_output{false};

void enable_console_logging() { g_print_debug_output = true; }

namespace {

constexpr int header_size = 128;
constexpr int location_size = 128;
constexpr int dprintf_size = 4096;

struct listener_registry {
    mutex lock;
    std::vector<log_listener*> listeners;
};

// Never destroyed, and made on first use, so that code running in other
// modules' static constructors or destructors can still log.
listener_registry& registry() {
    static listener_registry* const instance = new listener_registry;
    return *instance;
}

// The lock is not held while listeners run, so a listener may log or
// register listeners itself.
void deliver_to_listeners(log_location const& where, char const* text, unsigned long len) {
    listener_registry& r = registry();
    std::vector<log_listener*> listeners;
    {
        lock_guard guard(&r.lock);
        listeners = r.listeners;
    }
    for (log_listener* listener : listeners) listener->log(where, text, len);
}

// The caller holds the stdout lock.
void write_to_console(char const* text, unsigned long len) { fwrite_unlocked(text, 1, len, stdout); }

log_location unplaced_location(bool partial) { return log_location{"", "", -1, partial}; }

}  // namespace

void register_log_listener(log_listener* listener) {
    if (!listener) return;
    listener_registry& r = registry();
    lock_guard guard(&r.lock);
    // A second entry would bring the listener each line twice, and one deregistration would leave
    // it in the list.
    if (std::find(r.listeners.begin(), r.listeners.end(), listener) == r.listeners.end())
        r.listeners.push_back(listener);
}

void deregister_log_listener(log_listener* listener) {
    listener_registry& r = registry();
    lock_guard guard(&r.lock);
    auto found = std::find(r.listeners.begin(), r.listeners.end(), listener);
    if (found != r.listeners.end()) r.listeners.erase(found);
}

int log_format_header(char const* function, char const* file, int line, char* out, int size) {
    if (!function) function = "";
    if (!file) file = "";
    char const* slash = std::strrchr(file, '/');
    char const* base_name = slash ? slash + 1 : file;
    char location[location_size];
    // For "src/a.cc", 7 and "run" this gives "a.cc:7   run": the number is padded on its right to
    // three places, then one space follows.
    std::snprintf(location, sizeof location, "%s:%-3d %s", base_name, line, function);
    // With no room to write, the call only measures and never touches out.
    if (size <= 0) return std::snprintf(nullptr, 0, "%-65s ", location);
    return std::snprintf(out, size_t(size), "%-65s ", location);
}

void log_message(char const* function, char const* file, int line, char const* text, unsigned long len) {
    if (!function || !file || !text || len == 0) return;
    if (g_print_debug_output) {
        char header[header_size];
        // The function returns the uncut length. A location cut at 127 characters makes 128 with
        // the space after it, one more than the array holds beside its NUL, so the length is
        // capped to keep that NUL out of the output.
        int const header_length = std::min(log_format_header(function, file, line, header, sizeof header),
                                           header_size - 1);
        // One piece, so that lines of different threads do not interleave.
        flockfile(stdout);
        write_to_console(header, static_cast<unsigned long>(header_length));
        write_to_console(text, len);
        write_to_console("\n", 1);
        funlockfile(stdout);
    }
    // Runs after stdout is unlocked, so a slow listener does not hold up the console output of
    // other threads.
    deliver_to_listeners(log_location{function, file, line, false}, text, len);
}

void log_partial_message(char const* text, unsigned long len) {
    if (!text || len == 0) return;
    if (g_print_debug_output) {
        flockfile(stdout);
        write_to_console(text, len);
        funlockfile(stdout);
    }
    deliver_to_listeners(unplaced_location(true), text, len);
}

void force_log_message(char const* text, unsigned long len) {
    if (!text || len == 0) return;
    string_buffer line;
    line.append(text, len);
    line += '\n';
    flockfile(stdout);
    write_to_console(line.data, line.length);
    funlockfile(stdout);
    // Marked partial because the text already ends in its own line break.
    deliver_to_listeners(unplaced_location(true), line.data, line.length);
}

void dprintf(char const* format, ...) {
    if (!format) return;
    char text[dprintf_size];
    va_list arguments;
    va_start(arguments, format);
    int const formatted = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if (formatted <= 0) return;
    // vsnprintf returns the length the whole result would have had: 5000 becomes 4095, the bytes
    // that text really holds before its NUL.
    auto const len = static_cast<unsigned long>(std::min(formatted, dprintf_size - 1));
    if (g_print_debug_output) {
        flockfile(stdout);
        write_to_console(text, len);
        funlockfile(stdout);
    }
    deliver_to_listeners(unplaced_location(false), text, len);
}

log_helper::~log_helper() {
    // Listeners get a pointer into this string, which lives until log_message has returned. If
    // nothing was streamed the length is 0 and nothing is logged.
    std::string const text = std::move(stream).str();
    log_message(function, file, line, text.data(), text.size());
}
