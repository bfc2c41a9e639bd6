#pragma once
// The process-wide log. Any thread may log; each line optionally goes to
// standard output behind a fixed-width header naming where it came from, and
// always to every registered log_listener.

#include <atomic>
#include <cstdint>
#include <sstream>

// Where a piece of log text came from. The strings are static literals and
// are copied as pointers only.
struct log_location {
    char const* function = "";  // "" when unknown
    char const* file = "";      // source path; "" when unknown
    int32_t line = 0;           // -1 for text that carries no source line
    bool partial = false;       // not a complete line: show it without a line break
};

class log_listener {
public:
    virtual ~log_listener() = default;
    // `text` is not NUL-terminated; its `len` bytes are valid during the call
    // only. Called on the logging thread, possibly several at once.
    virtual void log(log_location const& where, char const* text, unsigned long len) = 0;
};

// Ignores null and listeners already registered.
void register_log_listener(log_listener* listener);
// Delivery works on a copy of the list, so a listener may still be called by
// deliveries that began before this returned.
void deregister_log_listener(log_listener* listener);

// While set, log lines are also written to standard output. Off by default;
// the "--debug" option turns it on.
extern std::atomic<bool> g_print_debug_output;
void enable_console_logging();

// Writes "%-65s " of "%s:%-3d %s" (base name of file, line, function) into
// out, the inner text cut at 127 bytes and the whole at size - 1, always
// NUL-terminated when size > 0. Returns the length before the cut at size.
int log_format_header(char const* function, char const* file, int line, char* out, int size);

// One complete line; the console copy gets the header and a line break, the
// listeners get the text alone. Null arguments or an empty text do nothing.
void log_message(char const* function, char const* file, int line, char const* text, unsigned long len);
// Text that is not a line of its own: no header, no line break.
void log_partial_message(char const* text, unsigned long len);
// Adds a line break and writes to standard output even with console logging
// off; listeners get the text with the line break as partial text.
void force_log_message(char const* text, unsigned long len);
// printf into 4096 bytes (longer results are cut to 4095); written as it is.
void dprintf(char const* format, ...) __attribute__((format(printf, 1, 2)));

// Collects one line through the stream operators and logs it when destroyed:
//   log_helper() << "indexing: " << count << " files";
// CORVANE_LOG_HERE names the function, file and line it is written in:
//   CORVANE_LOG_HERE << "indexing: " << count << " files";
class log_helper {
public:
    log_helper() = default;
    log_helper(char const* function, char const* file, int line) : function(function), file(file), line(line) {}
    ~log_helper();
    log_helper(log_helper const&) = delete;
    log_helper& operator=(log_helper const&) = delete;

    template <class T>
    log_helper& operator<<(T const& piece) {
        stream << piece;
        return *this;
    }

private:
    std::ostringstream stream;
    char const* function = "";
    char const* file = "";
    int line = 0;
};

#define CORVANE_LOG_HERE log_helper(__func__, __FILE__, __LINE__)
