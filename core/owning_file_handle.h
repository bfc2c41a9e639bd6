#pragma once
// owning_file_handle: a file descriptor that is closed when its owner goes
// away. Movable, not copyable; -1 means none.

class owning_file_handle {
public:
    owning_file_handle() = default;
    explicit owning_file_handle(int fd) : fd(fd) {}
    owning_file_handle(owning_file_handle&& other) noexcept : fd(other.release()) {}
    // Closes the descriptor held here first.
    owning_file_handle& operator=(owning_file_handle&& other) noexcept;
    owning_file_handle(owning_file_handle const&) = delete;
    owning_file_handle& operator=(owning_file_handle const&) = delete;
    ~owning_file_handle() { close(); }

    explicit operator bool() const { return fd != -1; }
    // Gives up the descriptor without closing it.
    int release();
    // Closes the descriptor, if any, and leaves -1.
    void close();

    int fd = -1;
};
