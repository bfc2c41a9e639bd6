#pragma once
// inflate_stream: zlib decompression fed in pieces. Each step takes what
// input it can and fills at most the output room it is given, and says how
// many bytes it consumed and produced and whether the stream has ended. The
// caller decides how much to allocate, so a damaged length field never does.

#include <cstdint>

class inflate_stream {
public:
    enum class state { more, end, error };

    struct step_result {
        unsigned long consumed = 0;
        unsigned long produced = 0;
        state status = state::error;
    };

    inflate_stream();
    ~inflate_stream();
    inflate_stream(inflate_stream const&) = delete;
    inflate_stream& operator=(inflate_stream const&) = delete;

    // A step after the end or after an error consumes and produces nothing
    // and repeats that state. `more` with nothing consumed and nothing
    // produced means the stream needs input or room it was not given.
    step_result step(void const* input, unsigned long input_length, void* output, unsigned long output_room);

    // Starts a new stream, keeping the allocated state.
    void reset();

private:
    struct impl;
    impl* self;
    state last = state::more;
};

// The most that `compressed_length` bytes of a zlib stream can inflate to:
// a deflate stream spends at least two bits on a 258-byte match.
inline uint64_t largest_inflated_size(uint64_t compressed_length) { return compressed_length * 1032; }

// Streams started on the calling thread so far, for tests that show work
// was not repeated.
uint64_t inflate_streams_started_on_this_thread();
