#pragma once
// Frames gathered from a stream without blocking: bytes are appended as they
// arrive and whole frames taken out, so a peer that stops halfway through a
// frame holds only its own buffer, never the reader.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class frame_buffer {
public:
    void append(char const* bytes, size_t count) { pending.insert(pending.end(), bytes, bytes + count); }

    // The next whole frame's bytes, or nothing yet. A length above
    // max_frame_length makes the buffer broken, and nothing is allocated.
    std::optional<std::string> take_frame();
    bool broken() const { return is_broken; }
    // Part of a frame has come and the rest not yet.
    bool mid_frame() const { return !pending.empty(); }

private:
    std::vector<char> pending;
    bool is_broken = false;
};
