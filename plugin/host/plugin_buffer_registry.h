#pragma once
// The buffers plug-ins know of: a buffer is known while at least one
// registered view shows it, under its own id. Views register and
// unregister it through their plug-in handlers; the last view to go makes
// the buffer unknown. Main thread only.

#include <cstdint>
#include <map>

class TextBuffer;

class plugin_buffer_registry {
public:
    // One more view shows the buffer, whose id it answers.
    uint32_t add_view(TextBuffer const* buffer, uint32_t buffer_id);
    // One view less; the buffer's id when it was the last one, else 0 (also
    // for a buffer that is not known). The buffer is never read, so it may
    // be gone already.
    uint32_t remove_view(TextBuffer const* buffer);
    // 0 when not known.
    uint32_t id_of(TextBuffer const* buffer) const;
    // How many registered views show it.
    uint32_t view_count(TextBuffer const* buffer) const;
    // Which time the buffer became known, counted over all buffers; 0 when
    // it is not known. A buffer known again is known anew.
    uint64_t registration_of(TextBuffer const* buffer) const;

private:
    struct entry {
        uint32_t id;
        uint32_t views;
        uint64_t registration;
    };
    std::map<TextBuffer const*, entry> buffers;
    uint64_t registrations = 0;
};

plugin_buffer_registry& plugin_buffers();
