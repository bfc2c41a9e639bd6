#pragma once
// build_process: one running build, started without a shell (a program
// and its arguments) or through /bin/sh, in a process group of its own,
// with its standard output and error on one pipe. A reader thread hands
// the output, then the exit status, to the main thread, where the callbacks
// run until `detach`: what arrived while the main thread was busy goes in
// slices of 8 KiB, one a main-thread turn, so that typing goes on meanwhile,
// and past a few megabytes waiting the reader stops reading, so a build that
// floods its output waits for the panel instead of filling memory. `cancel`
// ends the whole group: TERM, then KILL two seconds later when anything of
// it is still running.

#include <atomic>
#include <string>
#include <vector>

#include "app/build/output_backlog.h"
#include "core/function.h"
#include "core/mutex.h"
#include "core/ref_counted.h"
#include "core/result.h"
#include "core/spawn_process.h"

struct build_process_callbacks {
    // Bytes as the build wrote them; a chunk may end inside a character.
    function<void(std::string const& bytes)> output;
    // The exit code, or 128 + the signal that ended it.
    function<void(int status)> exit;
};

class build_process final : public ref_counted {
public:
    // `argv` runs as is, searched in PATH; a failure to start (a program
    // that does not exist, a missing working folder) is the error.
    static result<SP<build_process>, basic_error> start(std::vector<std::string> const& argv, bool through_shell,
                                                        process_environment&& env, std::string const& working_dir,
                                                        build_process_callbacks callbacks);
    ~build_process() override;

    // Main thread.
    void cancel();
    // The callbacks are not called any more.
    void detach();
    bool running() const { return running_.load(); }
    bool cancelled() const { return cancelled_; }
    int process_group() const { return group_; }

private:
    build_process(build_process_callbacks callbacks) : callbacks_(std::move(callbacks)) {}
    static void* read_output(void* self);
    // Reader thread: adds to what waits, posting its delivery once.
    void hand_over(char const* bytes, size_t size);
    // Main thread: one slice, posting itself again for the rest.
    void deliver();
    // Main thread: the exit callback, once the output before it is delivered.
    void finish(int status);

    build_process_callbacks callbacks_;
    process_handle child_;
    int read_fd_ = -1;
    mutex lock_;
    // Under lock_.
    output_backlog waiting_;
    bool delivery_posted_ = false;
    int group_ = 0;
    std::atomic<bool> running_{true};
    bool cancelled_ = false;
    // Read by the reader thread too.
    std::atomic<bool> detached_{false};
};
