#include "zgit/objects/inflate_exactly.h"

namespace zgit {

bool memory_source::next(char const** data, unsigned long* length) {
    if (left == 0) return false;
    *data = rest;
    *length = left;
    rest += left;
    left = 0;
    return true;
}

bool inflate_exactly(inflate_stream* stream, compressed_source* source, buffer* out, uint64_t expected) {
    char const* input = nullptr;
    unsigned long input_left = 0;
    bool exhausted = false;
    for (;;) {
        // The stream may still hold output when its input is used up.
        if (input_left == 0 && !exhausted) exhausted = !source->next(&input, &input_left);
        uint64_t const have = out->size();
        if (have > expected) return false;
        // Once the expected bytes are in, one byte of spare room tells a
        // stream that ends from one that would go on.
        char spare;
        char* room = &spare;
        uint64_t room_size = 1;
        if (have < expected) {
            uint64_t const step = expected - have < (1u << 20) ? expected - have : (1u << 20);
            if (!grow_buffer(out, have + step, expected)) return false;
            room = out->writable() + have;
            room_size = out->capacity() - have;
        }
        inflate_stream::step_result const done = stream->step(input, input_left, room, room_size);
        input += done.consumed;
        input_left -= done.consumed;
        if (room == &spare && done.produced) return false;
        if (room != &spare) out->set_size(have + done.produced);
        if (done.status == inflate_stream::state::end) return out->size() == expected;
        if (done.status == inflate_stream::state::error) return false;
        // No progress with room left: out of input, or stuck.
        if (done.consumed == 0 && done.produced == 0 && (exhausted || input_left > 0)) return false;
    }
}

}  // namespace zgit
