#include "app/build/build_process.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/main_thread_queue.h"
#include "core/pipe_files.h"
#include "core/thread.h"

namespace {

constexpr int kill_delay_ms = 2000;
// Output waiting for the main thread beyond which the reader pauses.
constexpr size_t most_waiting = 8 << 20;
// One main-thread turn takes at most this much, so keys typed meanwhile
// wait for one slice of the flood, not for all of it. 8 KiB is about half
// a millisecond of the panel's work: a key's usual wait stays within twice
// an idle one's, for a little more time over the whole flood than 64 KiB.
constexpr size_t most_delivered = 8 << 10;

}  // namespace

result<SP<build_process>, basic_error> build_process::start(std::vector<std::string> const& argv, bool through_shell,
                                                            process_environment&& env,
                                                            std::string const& working_dir,
                                                            build_process_callbacks callbacks) {
    if (argv.empty() || argv[0].empty()) return {CURRENT_SOURCE_LOCATION, "No command to run"};
    result<pipe_files, basic_error> pipe = pipe_files::create(0);
    if (!pipe) return pipe.error();
    std::vector<char const*> args;
    for (std::string const& a : argv) args.push_back(a.c_str());
    args.push_back(nullptr);
    char const* folder = working_dir.empty() ? nullptr : working_dir.c_str();
    unsigned const flags = spawn_process_group | spawn_search_path;
    result<process_handle, basic_error> child =
        through_shell ? spawn_shell(args[0], std::move(env), nullptr, &pipe.value(), &pipe.value(), folder, flags)
                      : spawn_process(args[0], args.data(), std::move(env), nullptr, &pipe.value(), &pipe.value(),
                                      folder, flags);
    if (!child) return child.error();
    SP<build_process> made(new build_process(std::move(callbacks)));
    made->group_ = child->pid();
    made->child_ = std::move(child.value());
    made->read_fd_ = pipe->read_end.release();
    // The reader thread holds its own reference until it posted the exit.
    made->retain();
    thread_handle const reader = create_thread(&build_process::read_output, made.get());
    if (reader) detach_thread(reader);
    if (!reader) {
        made->release();
        made->cancel();
        return {CURRENT_SOURCE_LOCATION, "Unable to start the build's reader thread"};
    }
    return made;
}

build_process::~build_process() {
    if (read_fd_ >= 0) ::close(read_fd_);
}

void* build_process::read_output(void* arg) {
    set_current_thread_name("build_output");
    auto* self = static_cast<build_process*>(arg);
    SP<build_process> keep(self);
    self->release();
    char chunk[65536];
    for (;;) {
        ssize_t const got = ::read(self->read_fd_, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        self->hand_over(chunk, size_t(got));
    }
    int status = -1;
    self->child_.wait(&status);
    self->running_.store(false);
    px_run_on_main_thread([keep, status]() { keep->finish(status); }, 0);
    return nullptr;
}

void build_process::hand_over(char const* bytes, size_t size) {
    // Copied before taking the lock, which the main thread waits for.
    std::string chunk(bytes, size);
    for (;;) {
        // Nobody shows a detached build's output.
        if (detached_.load()) return;
        {
            lock_guard hold(&lock_);
            if (waiting_.size() < most_waiting) {
                waiting_.add(std::move(chunk));
                if (delivery_posted_) return;
                delivery_posted_ = true;
                break;
            }
        }
        ::usleep(1000);
    }
    SP<build_process> keep(this);
    // The exit is posted after this, so it comes after the output.
    px_run_on_main_thread([keep]() { keep->deliver(); }, 0);
}

void build_process::finish(int status) {
    bool waiting = false;
    {
        lock_guard hold(&lock_);
        waiting = !waiting_.empty();
    }
    // The output still waiting has its slices posted; the end follows them.
    if (waiting) {
        SP<build_process> keep(this);
        px_run_on_main_thread([keep, status]() { keep->finish(status); }, 0);
        return;
    }
    if (!detached_ && callbacks_.exit) callbacks_.exit(status);
}

void build_process::deliver() {
    // The callback may drop the last other reference.
    SP<build_process> keep(this);
    std::string bytes;
    {
        lock_guard hold(&lock_);
        bytes = waiting_.take(most_delivered);
    }
    // The delivery stays posted while the slice is shown: output read
    // meanwhile must not post the next slice ahead of a key typed meanwhile.
    if (!detached_ && callbacks_.output && !bytes.empty()) callbacks_.output(bytes);
    bool more = false;
    {
        lock_guard hold(&lock_);
        more = !waiting_.empty();
        delivery_posted_ = more;
    }
    if (more) px_run_on_main_thread([keep]() { keep->deliver(); }, 0);
}

void build_process::cancel() {
    if (!running_.load() || cancelled_) return;
    cancelled_ = true;
    ::kill(-group_, SIGTERM);
    SP<build_process> keep(this);
    px_run_on_main_thread(
        [keep]() {
            // Grandchildren can outlive the group's leader.
            ::kill(-keep->group_, SIGKILL);
        },
        kill_delay_ms);
}

void build_process::detach() { detached_.store(true); }
