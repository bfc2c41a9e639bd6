#pragma once
// strace on this process and every thread and child it makes, to show that
// the tracker starts no process. A test makes repositories with git from
// its own thread, so only processes started by other threads count (the
// tracker's own work on the main loop is not told apart): each traced
// thread writes its own file, whose clone calls tell who made whom.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "tests/platform/headless_platform.h"

namespace vcs_test {

class process_trace {
public:
    // Attaches, with the trace files in a folder of its own.
    process_trace() {
        char name[] = "/tmp/process_trace_XXXXXX";
        if (!mkdtemp(name)) return;
        folder = name;
        std::string const self = std::to_string(getpid());
        std::string const prefix = folder + "/t";
        pid = fork();
        if (pid < 0) return;
        if (pid == 0) {
            execlp("strace", "strace", "-ff", "-qq", "-e", "trace=execve,execveat,clone,clone3,fork,vfork", "-o",
                   prefix.c_str(), "-p", self.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        attached = run_loop_until([] { return traced(); });
    }
    ~process_trace() {
        if (pid > 0) stop();
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }
    process_trace(process_trace const&) = delete;
    process_trace& operator=(process_trace const&) = delete;

    // Detaches and gives the exec calls of threads that are not of a
    // process the test's thread started, one a line.
    std::string execs_not_of_the_test() { return execs(false); }
    // Detaches and gives every exec call, one a line.
    std::string every_exec() { return execs(true); }

    bool attached = false;

private:
    std::string execs(bool every) {
        stop();
        std::map<long, long> made_by;  // a thread or process, and the thread whose clone made it
        std::map<long, bool> made_as_process;
        std::map<long, std::string> execs;
        for (auto const& file : std::filesystem::directory_iterator(folder)) {
            std::string const name = file.path().filename().string();
            if (!name.starts_with("t.")) continue;
            long const tid = std::stol(name.substr(2));
            std::ifstream in(file.path());
            for (std::string line; std::getline(in, line);) {
                if (line.starts_with("execve") || line.starts_with("execveat")) {
                    execs[tid] += line + "\n";
                    continue;
                }
                bool const clone = line.starts_with("clone") || line.starts_with("fork") || line.starts_with("vfork");
                size_t const result = line.rfind(" = ");
                if (!clone || result == std::string::npos) continue;
                long const child = std::atol(line.c_str() + result + 3);
                if (child <= 0) continue;
                made_by[child] = tid;
                made_as_process[child] = line.find("CLONE_THREAD") == std::string::npos;
            }
        }
        long const test_thread = getpid();
        // Of the test: a process the test's thread made, and all that made.
        // strace, attached while a thread sleeps in a call, now and then
        // loses that thread's next calls; a process whose start it missed
        // is taken as the test's, since no thread of a running test can
        // exec itself.
        auto of_the_test = [&](long tid) {
            if (!made_by.count(tid)) return true;
            for (auto it = made_by.find(tid); it != made_by.end(); it = made_by.find(it->second)) {
                if (it->second == test_thread && made_as_process[it->first]) return true;
            }
            return false;
        };
        std::string out;
        for (auto const& [tid, lines] : execs)
            if (every || !of_the_test(tid)) out += lines;
        return out;
    }

    static bool traced() {
        std::ifstream in("/proc/self/status");
        for (std::string line; std::getline(in, line);)
            if (line.starts_with("TracerPid:")) return std::stoi(line.substr(10)) != 0;
        return false;
    }
    void stop() {
        if (pid <= 0) return;
        kill(pid, SIGINT);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
    }

    std::string folder;
    pid_t pid = -1;
};

// A trace of the whole test, or null when strace is not installed.
inline std::unique_ptr<process_trace> trace_processes() {
    if (access("/usr/bin/strace", X_OK) != 0) return nullptr;
    auto trace = std::make_unique<process_trace>();
    EXPECT_TRUE(trace->attached) << "strace could not attach";
    return trace;
}

// Ends the trace: no thread but the test's own started a process.
inline void expect_no_process_started(std::unique_ptr<process_trace>& trace) {
    if (!trace) return;
    EXPECT_EQ(trace->execs_not_of_the_test(), "") << "the tracker started a process";
    trace = nullptr;
}

}  // namespace vcs_test
