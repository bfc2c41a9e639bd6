#include "tests/support/display_rig.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/sanitizers.h"

#ifdef CORVANE_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

extern char** environ;

// The desktop libraries' own leaks (tests/support/display_leaks.supp), read by
// the leak checker of sanitizer builds in every program that starts the rig;
// its children get the file through LSAN_OPTIONS.
#define DISPLAY_LEAK_SUPPRESSIONS CORVANE_SOURCE_DIR "/tests/support/display_leaks.supp"
extern "C" char const* __lsan_default_options() { return "suppressions=" DISPLAY_LEAK_SUPPRESSIONS; }

namespace test_support {

namespace {

constexpr int start_timeout_ms = 20000;

#ifdef CORVANE_ADDRESS_SANITIZER
// Waits until the process's thread count has held for 100 ms (2 s at most):
// the leak checker's tracer, stopping every thread, faults on one that is
// ending meanwhile, as the GL driver's workers do after their context goes.
void wait_for_threads_to_settle() {
    auto count = [] {
        std::error_code ignored;
        return std::distance(std::filesystem::directory_iterator("/proc/self/task", ignored),
                             std::filesystem::directory_iterator());
    };
    auto last = count();
    for (int waited = 0, held = 0; held < 10 && waited < 200; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        auto const now = count();
        held = now == last ? held + 1 : 0;
        last = now;
    }
}
#endif

// Forks and runs argv with the environment; `keep_fd` stays open in the
// child (for -displayfd and --print-address). Output goes to `log`.
pid_t spawn(std::vector<std::string> const& argv, std::vector<std::string> const& environment, int keep_fd,
            std::string const& log) {
    std::vector<char*> args, envp;
    for (std::string const& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (std::string const& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t const pid = fork();
    if (pid == 0) {
        setpgid(0, 0);  // a terminal's Ctrl-C reaches the test, which stops us
        int const out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        int const null_input = open("/dev/null", O_RDONLY);
        if (null_input >= 0) dup2(null_input, 0);
        if (keep_fd >= 0) fcntl(keep_fd, F_SETFD, 0);
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    return pid;
}

// Reads one line from fd within the start time-out.
std::string read_line(int fd) {
    std::string line;
    auto const give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(start_timeout_ms);
    while (std::chrono::steady_clock::now() < give_up) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char c;
        if (read(fd, &c, 1) != 1) break;
        if (c == '\n') return line;
        line += c;
    }
    return line;
}

bool alive(pid_t pid) { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }

}  // namespace

std::string find_program(std::string const& name) {
    char const* path = std::getenv("PATH");
    std::string all = path ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= all.size();) {
        std::size_t end = all.find(':', start);
        if (end == std::string::npos) end = all.size();
        std::string const candidate = all.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

display_rig::display_rig() {
    char folder_template[] = "/tmp/corvane-display-XXXXXX";
    if (!mkdtemp(folder_template)) {
        failure = "cannot make a temporary folder";
        return;
    }
    folder = folder_template;
    std::filesystem::create_directories(folder + "/home");
    std::filesystem::create_directories(folder + "/run");
    chmod((folder + "/run").c_str(), 0700);
    std::ofstream(folder + "/fonts.conf") << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                          << "<fontconfig>\n  <dir>/usr/share/fonts</dir>\n  <cachedir>" << folder
                                          << "/fontconfig-cache</cachedir>\n</fontconfig>\n";
    char const* leak_options = std::getenv("LSAN_OPTIONS");
    std::string const child_leak_options = std::string(leak_options ? leak_options : "") +
                                           (leak_options && *leak_options ? ":" : "") +
                                           "suppressions=" DISPLAY_LEAK_SUPPRESSIONS;
    changes = {"GDK_BACKEND=x11",
               "NO_AT_BRIDGE=1",
               "GSETTINGS_BACKEND=memory",
               "XDG_RUNTIME_DIR=" + folder + "/run",
               "HOME=" + folder + "/home",
               "LIBGL_ALWAYS_SOFTWARE=1",
               // Software OpenGL draws on the calling thread and keeps no
               // shader cache thread: fewer threads of its own to come and go.
               "LP_NUM_THREADS=0",
               "MESA_SHADER_CACHE_DISABLE=true",
               "LSAN_OPTIONS=" + child_leak_options,
               "FONTCONFIG_FILE=" + folder + "/fonts.conf",
               // The user's own folders would be shared by every rig at once:
               // without them everything lives under the rig's HOME.
               "XDG_CONFIG_HOME",
               "XDG_DATA_HOME",
               "XDG_CACHE_HOME",
               "XDG_STATE_HOME",
               "XDG_SESSION_DESKTOP",
               "XDG_CURRENT_DESKTOP",
               "GDK_SCALE",
               "WAYLAND_DISPLAY"};
    if (start_xvfb() && start_bus()) start_window_manager();
}

display_rig::~display_rig() {
#ifdef CORVANE_ADDRESS_SANITIZER
    // Leaks are looked for while the display still runs. Once Xvfb stops,
    // the desktop libraries' threads lose their connection and end the
    // process, and the leak checker's walk of the threads faulted on one of
    // them ending. With nothing leaked so far the check is over, and is not
    // made again at exit; a leak is reported at exit, after the display.
    wait_for_threads_to_settle();
    if (__lsan_do_recoverable_leak_check() == 0) __lsan_do_leak_check();
#endif
    stop(wm_pid);
    stop(bus_pid);
    stop(xvfb_pid);
    if (!folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
}

void display_rig::stop(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 50 && alive(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (alive(pid)) kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

bool display_rig::start_xvfb() {
    std::string const xvfb = find_program("Xvfb");
    if (xvfb.empty()) {
        failure = "Xvfb is not installed (package xvfb)";
        return false;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        failure = "cannot make a pipe";
        return false;
    }
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    fcntl(fds[1], F_SETFD, FD_CLOEXEC);
    xvfb_pid = spawn({xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                      "-noreset"},
                     changed_environment(changes), fds[1], folder + "/xvfb.log");
    close(fds[1]);
    std::string const number = read_line(fds[0]);
    close(fds[0]);
    if (number.empty()) {
        failure = "Xvfb gave no display number";
        return false;
    }
    display_name = ":" + number;
    changes.push_back("DISPLAY=" + display_name);
    return true;
}

bool display_rig::start_bus() {
    std::string const daemon = find_program("dbus-daemon");
    if (daemon.empty()) {
        failure = "dbus-daemon is not installed (package dbus-daemon)";
        return false;
    }
    int fds[2];
    if (pipe(fds) != 0) return false;
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    fcntl(fds[1], F_SETFD, FD_CLOEXEC);
    bus_pid = spawn({daemon, "--session", "--nofork", "--nopidfile", "--address=unix:path=" + folder + "/run/bus",
                     "--print-address=" + std::to_string(fds[1])},
                    changed_environment(changes), fds[1], folder + "/bus.log");
    close(fds[1]);
    std::string const address = read_line(fds[0]);
    close(fds[0]);
    if (address.empty()) {
        failure = "the session bus did not start";
        return false;
    }
    changes.push_back("DBUS_SESSION_BUS_ADDRESS=" + address);
    return true;
}

// openbox runs its start-up command once it manages the screen; the rig
// waits for the file that command makes.
bool display_rig::start_window_manager() {
    std::string const openbox = find_program("openbox");
    std::string const touch = find_program("touch");
    if (openbox.empty() || touch.empty()) {
        failure = "openbox is not installed (package openbox)";
        return false;
    }
    std::string const ready = folder + "/wm-ready";
    wm_pid = spawn({openbox, "--sm-disable", "--startup", touch + " " + ready}, changed_environment(changes), -1,
                   folder + "/openbox.log");
    auto const give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(start_timeout_ms);
    while (access(ready.c_str(), F_OK) != 0) {
        if (std::chrono::steady_clock::now() > give_up || !alive(wm_pid)) {
            failure = "openbox did not start";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void display_rig::apply_to_this_process() const {
    for (std::string const& change : changes) {
        std::size_t const equals = change.find('=');
        if (equals == std::string::npos)
            unsetenv(change.c_str());
        else
            setenv(change.substr(0, equals).c_str(), change.substr(equals + 1).c_str(), 1);
    }
}

int display_rig::run(std::vector<std::string> const& argv, std::string* output) const {
    std::vector<std::string> resolved = argv;
    if (!resolved.empty() && resolved[0].find('/') == std::string::npos) resolved[0] = find_program(resolved[0]);
    if (resolved.empty() || resolved[0].empty()) return -1;
    child_result const result = run_child(resolved, changes);
    if (output) *output = result.out + result.err;
    return result.status;
}

}  // namespace test_support
