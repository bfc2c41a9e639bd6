#pragma once
// process_handle: a child process that this one started and will reap.
//
// Besides the pid the handle keeps a pidfd (a descriptor of that very
// process) when the kernel gives one. Signals and waits go through it, so a
// handle never signals or reaps a process that merely reuses the pid after
// the child was reaped elsewhere (by a monitor thread, say).
//
// Destroying or overwriting a handle that still holds a child waits for the
// child (blocking) unless close() or release() was called first.

// What the timed waits return.
enum : int {
    process_ended = 0,           // the child was reaped and the status decoded
    process_wait_timed_out = 1,  // still running; the handle keeps it
    process_wait_failed = 2,
};

class process_handle {
public:
    process_handle() = default;
    explicit process_handle(int pid);
    process_handle(process_handle&& other) noexcept;
    // Waits for the child held here first, then takes the other's.
    process_handle& operator=(process_handle&& other);
    process_handle(process_handle const&) = delete;
    process_handle& operator=(process_handle const&) = delete;
    ~process_handle();

    explicit operator bool() const { return child_pid != -1; }
    int pid() const { return child_pid; }
    // Gives up the child without waiting and returns its pid (-1 when none).
    int release();
    // Forgets the child without waiting.
    void close();
    // SIGKILL to the child, if one is held.
    void terminate() const;

    // Blocks until the child ends. The status is its exit code (0 to 255) or
    // 128 + the signal that ended it; `status` may be null. False when no
    // child is held or it could not be reaped. The handle is empty afterwards.
    bool wait(int* status);
    // Waits at most timeout_ms; one of the values above.
    int wait(int timeout_ms, int* status);
    // The same by checking every timeout_ms / 10 (10 to 50) milliseconds.
    int polling_wait(int timeout_ms, int* status);

private:
    enum class reap_outcome { reaped, running, failed };
    reap_outcome reap(bool block, int* status);
    void forget();

    int child_pid = -1;
    int child_pidfd = -1;  // -1 when the kernel gave none
};
