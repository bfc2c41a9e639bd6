#pragma once
// The ring of a controller's log lines: at most `capacity` of them, the
// oldest dropped first when a new one arrives in a full ring. Main thread.

#include <cstdint>
#include <string>
#include <vector>

class progress_message_log {
public:
    explicit progress_message_log(uint32_t capacity) : slots(capacity) {}

    // Does nothing in a ring of capacity 0.
    void add(std::string text);
    // Oldest first.
    std::vector<std::string> messages() const;
    uint32_t size() const { return static_cast<uint32_t>(end - head); }
    uint32_t capacity() const { return static_cast<uint32_t>(slots.size()); }

    // Empty while the counts are within their bounds, else the first that is not.
    std::string check_invariants() const;

private:
    std::vector<std::string> slots;
    // Counts of messages taken in; both stay below twice the capacity.
    uint64_t head = 0;
    uint64_t end = 0;
};
