/*
 * Wraps one zlib inflate state and remembers in last how the previous step ended. A step runs zlib
 * only while last is more; end and error stay until reset() starts the next stream on the same
 * state.
 */
#include "core/inflate_stream.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <new>

namespace {
// Per thread, so counting needs no lock and other threads' streams do not show up.
thread_local uint64_t streams_started = 0;
}  // namespace

struct inflate_stream::impl {
    z_stream z{};
    bool ready = false;
};

inflate_stream::inflate_stream() : self(new impl) {
    // The zeroed z_stream selects zlib's default allocator and announces no input yet.
    self->ready = inflateInit(&self->z) == Z_OK;
    if (!self->ready) last = state::error;
    ++streams_started;
}

inflate_stream::~inflate_stream() {
    if (self->ready) inflateEnd(&self->z);
    delete self;
}

void inflate_stream::reset() {
    // After a failed set-up there is no state to reset, and the error stays.
    if (!self->ready) return;
    last = inflateReset(&self->z) == Z_OK ? state::more : state::error;
    ++streams_started;
}

inflate_stream::step_result inflate_stream::step(void const* input, unsigned long input_length, void* output,
                                                 unsigned long output_room) {
    step_result done;
    done.status = last;
    if (last != state::more) return done;
    // zlib counts in 32 bits; a longer piece is taken in part.
    uInt const in = static_cast<uInt>(std::min<unsigned long>(input_length, UINT_MAX));
    uInt const room = static_cast<uInt>(std::min<unsigned long>(output_room, UINT_MAX));
    // The cast is for zlib's non-const field; inflate only reads the input.
    self->z.next_in = static_cast<Bytef*>(const_cast<void*>(input));
    self->z.avail_in = in;
    self->z.next_out = static_cast<Bytef*>(output);
    self->z.avail_out = room;
    int const status = inflate(&self->z, Z_NO_FLUSH);
    done.consumed = in - self->z.avail_in;
    done.produced = room - self->z.avail_out;
    // Z_BUF_ERROR only means that no progress was possible, so the stream can go on with more
    // input or room. Other codes, a preset dictionary request included, end it as an error.
    if (status == Z_STREAM_END) last = state::end;
    else if (status == Z_OK || status == Z_BUF_ERROR) last = state::more;
    else last = state::error;
    done.status = last;
    return done;
}

uint64_t inflate_streams_started_on_this_thread() { return streams_started; }
