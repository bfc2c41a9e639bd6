/*
 * Runs a command with its output on a pipe and collects the text under one deadline that covers
 * both the reading and the exit. Text is returned, trimmed, only when the process ends in time
 * with status 0.
 */
#include "platform/desktop_integration/desktop_setting.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <chrono>

#include "core/pipe_files.h"
#include "core/spawn_process.h"

namespace {

// Strips only the ends: 'my term' in quotes with a line break after it becomes my term, inner
// space kept. Text made up of nothing but these characters gives an empty string.
std::string trimmed(std::string const& text) {
    char const* const around = " \t\r\n\"'";
    size_t const first = text.find_first_not_of(around);
    if (first == std::string::npos) return {};
    size_t const last = text.find_last_not_of(around);
    return text.substr(first, last - first + 1);
}

}  // namespace

std::string read_desktop_setting(char const* command_line, int time_limit_ms) {
    result<pipe_files, basic_error> output = pipe_files::create(pipe_nonblocking_read);
    if (!output.ok()) return {};
    result<process_handle, basic_error> reader =
        spawn_shell(command_line, process_environment(), nullptr, &output.value(), nullptr, nullptr, 0);
    if (!reader.ok()) return {};

    auto const deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(time_limit_ms);
    int const fd = output.value().read_end.fd;
    std::string text;
    for (;;) {
        auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            // Waiting after the termination reaps the child; the partial output is dropped.
            reader.value().terminate();
            reader.value().wait(nullptr);
            return {};
        }
        pollfd readable = {fd, POLLIN, 0};
        // A timeout or an interrupted poll still goes on to the read, which does not block: it
        // reports EAGAIN, and the loop works out the remaining time afresh.
        if (poll(&readable, 1, int(left.count())) < 0 && errno != EINTR) break;
        char chunk[4096];
        ssize_t const n = read(fd, chunk, sizeof chunk);
        if (n > 0) {
            text.append(chunk, size_t(n));
        } else if (n == 0) {
            break;  // end of its output
        } else if (errno != EAGAIN && errno != EINTR) {
            break;
        }
    }
    // Its output is closed; what remains is its exit, within the same limit.
    auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    int status = 1;
    // The time left may have dropped below zero by now, hence the clamp. A reader that closed its
    // output but keeps running is ended here too.
    if (reader.value().wait(int(std::max<long>(left.count(), 0)), &status) != process_ended || status != 0) {
        reader.value().terminate();
        reader.value().wait(nullptr);
        return {};
    }
    return trimmed(text);
}
