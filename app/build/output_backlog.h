#pragma once
// output_backlog: a build's output waiting for the main thread, kept as the
// chunks the reader read. Adding a chunk moves it in and taking a slice
// copies only that slice, so neither side holds the build's lock for longer
// than a small copy, however much waits (a single growing string made the
// main thread wait while the reader copied megabytes into it).
// Not synchronised: its owner locks around it.

#include <cstddef>
#include <deque>
#include <string>

class output_backlog {
public:
    void add(std::string chunk);
    // At most `most` bytes from the front, in order; empty when none wait.
    std::string take(size_t most);
    // Bytes added and not taken yet.
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

private:
    std::deque<std::string> chunks_;
    // The front of chunks_.front() already taken.
    size_t taken_ = 0;
    size_t size_ = 0;
};
