#include "core/crash_reporting.h"

#include <errno.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

#include "core/application_paths.h"
#include "core/file_operations.h"
#include "core/mx3.h"
#include "core/path_functions.h"
#include "core/read_file.h"
#include "core/thread.h"

namespace {

constexpr unsigned long max_hashed_executable_size = 134217728;
constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP};
constexpr int max_frames = 64;

// Written once during start-up, before other threads exist; only read by
// the signal handler afterwards.
std::atomic<bool> claimed{false};
int reports_fd = -1;
int handler_pid = 0;
std::string annotations;  // "key: value\n" lines

// The "hash: N\n" line of the running program, written by the thread that
// reads the program (tens of megabytes) and published by `hashed`; a crash
// before then reports without it.
char hash_line[40];
size_t hash_line_length = 0;
std::atomic<bool> hashed{false};
std::string upload_host;
unsigned crash_count = 0;

// Async-signal-safe output into a fixed buffer.
class report_writer {
public:
    void text(char const* s) { text(s, strlen(s)); }
    void text(char const* s, size_t n) {
        for (size_t i = 0; i < n && used_ < sizeof buffer_; ++i) buffer_[used_++] = s[i];
    }
    void number(uintptr_t value, unsigned base) {
        char digits[32];
        int n = 0;
        do {
            digits[n++] = "0123456789abcdef"[value % base];
            value /= base;
        } while (value);
        while (n) text(&digits[--n], 1);
    }
    char const* data() const { return buffer_; }
    size_t size() const { return used_; }

private:
    char buffer_[8192];
    size_t used_ = 0;
};

void write_all(int fd, char const* p, size_t n) {
    while (n) {
        ssize_t w = write(fd, p, n);
        if (w <= 0) return;
        p += w;
        n -= size_t(w);
    }
}

// Opens a new report file "<seconds>-<pid>-<n>.crash" in the folder.
int create_report_file() {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    for (int attempt = 0; attempt < 100; ++attempt) {
        report_writer name;
        name.number(uintptr_t(now.tv_sec), 10);
        name.text("-");
        name.number(uintptr_t(getpid()), 10);
        name.text("-");
        name.number(crash_count++, 10);
        name.text(".crash");
        char path[128];
        size_t n = name.size() < sizeof path - 1 ? name.size() : sizeof path - 1;
        memcpy(path, name.data(), n);
        path[n] = 0;
        int fd = openat(reports_fd, path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

void on_crash(int signal_number, siginfo_t* info, void*) {
    int saved_errno = errno;
    int fd = create_report_file();
    if (fd >= 0) {
        report_writer head;
        head.text("signal: ");
        head.number(uintptr_t(signal_number), 10);
        head.text("\naddress: 0x");
        head.number(uintptr_t(info ? info->si_addr : nullptr), 16);
        head.text("\npid: ");
        head.number(uintptr_t(getpid()), 10);
        head.text("\nhandler pid: ");
        head.number(uintptr_t(handler_pid), 10);
        head.text("\n");
        head.text(annotations.data(), annotations.size());
        if (hashed.load(std::memory_order_acquire)) head.text(hash_line, hash_line_length);
        head.text("backtrace:\n");
        write_all(fd, head.data(), head.size());
        void* frames[max_frames];
        int count = backtrace(frames, max_frames);
        backtrace_symbols_fd(frames, count, fd);
        close(fd);
    }
    errno = saved_errno;
    // SA_RESETHAND restored the default action: a fault re-runs the faulting
    // instruction on return, and a raised signal stays pending until then.
    raise(signal_number);
}

bool install_signal_handler() {
    static char alternate_stack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = alternate_stack;
    stack.ss_size = sizeof alternate_stack;
    if (sigaltstack(&stack, nullptr) != 0) return false;
    // backtrace() loads its unwinder on first use; do it now, not in the
    // signal handler.
    void* frame;
    backtrace(&frame, 1);
    struct sigaction action{};
    action.sa_sigaction = on_crash;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal_number : crash_signals)
        if (sigaction(signal_number, &action, nullptr) != 0) return false;
    return true;
}

void add_annotation(char const* key, std::string const& value) {
    annotations += key;
    annotations += ": ";
    annotations += value;
    annotations += '\n';
}

void* hash_executable(void*) {
    set_current_thread_name("crash_hash");
    std::string executable;
    if (read_file(this_executable_path().c_str(), &executable, max_hashed_executable_size, nullptr)) {
        report_writer line;
        line.text("hash: ");
        line.number(uintptr_t(mx3_hash_bytes(executable.data(), executable.size(), 7)), 10);
        line.text("\n");
        memcpy(hash_line, line.data(), line.size());
        hash_line_length = line.size();
        hashed.store(true, std::memory_order_release);
    }
    return nullptr;
}

// Parses "<decimal>:<decimal>" with nothing else around it.
bool parse_handler_id(std::string const& id, long* fd, long* pid) {
    char const* p = id.c_str();
    char* end;
    if (!(*p >= '0' && *p <= '9')) return false;
    errno = 0;
    *fd = strtol(p, &end, 10);
    if (errno || *end != ':') return false;
    p = end + 1;
    if (!(*p >= '0' && *p <= '9')) return false;
    *pid = strtol(p, &end, 10);
    if (errno || *end || *fd > INT32_MAX || *pid > INT32_MAX) return false;
    return true;
}

}  // namespace

bool register_crash_handler(std::string&& ident, std::string const& data_dir) {
    if (claimed.exchange(true)) return false;
    std::string folder = data_dir + "/Crash Reports";
    // Made by the first start, found by every later one.
    (void)create_dir_and_parents(folder.c_str(), 0700);
    // Left open across exec: children attach through this descriptor.
    int const fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        claimed = false;
        return false;
    }
    reports_fd = fd;
    handler_pid = getpid();
    add_annotation("ident", ident);
    if (!install_signal_handler()) {
        close(fd);
        reports_fd = -1;
        handler_pid = 0;
        annotations.clear();
        claimed = false;
        return false;
    }
    // Reading and hashing the program took the start 70 ms.
    thread_handle const hashing = create_thread(&hash_executable, nullptr);
    if (hashing)
        detach_thread(hashing);
    else
        hash_executable(nullptr);
    return true;
}

bool crash_report_hash_ready() { return hashed.load(std::memory_order_acquire); }

bool register_editor_crash_handler() {
    if (is_development_mode()) return false;
    return register_crash_handler("corvane_text_4215", get_local_data_path());
}

std::string get_crash_handler_id() {
    if (reports_fd < 0) return {};
    return std::to_string(reports_fd) + ":" + std::to_string(handler_pid);
}

bool attach_crash_handler(std::string const& id) {
    long fd, pid;
    if (!parse_handler_id(id, &fd, &pid) || fd == 0 || pid == 0) return false;
    struct stat info;
    if (fstat(int(fd), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    if (claimed.exchange(true)) return false;
    reports_fd = int(fd);
    handler_pid = int(pid);
    if (!install_signal_handler()) {
        reports_fd = -1;
        handler_pid = 0;
        claimed = false;
        return false;
    }
    return true;
}

void set_crash_upload_host(std::string host) { upload_host = std::move(host); }

std::string crash_upload_url() {
    if (upload_host.empty()) return {};
    return "https://" + upload_host + "/api/upload";
}

// The sanitizers would report the store instead of letting it fault.
__attribute__((no_sanitize("address", "undefined"))) void deliberately_crash_for_testing() {
    *static_cast<int volatile*>(nullptr) = 0;
    __builtin_trap();
}
