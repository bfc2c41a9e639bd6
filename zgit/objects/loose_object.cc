/*
 * Turns the bytes of a loose file into a typed object. One short first step inflates the header
 * and perhaps the start of the content; parse_header takes the type and size from it. After the
 * size checks, the content that came along is copied over and inflate_exactly carries on with the
 * same stream for the rest. The order of the checks decides which message a damaged file gets.
 */
#include "zgit/objects/loose_object.h"

#include <cstring>

#include "zgit/objects/inflate_exactly.h"

namespace zgit {

namespace {

#define LOCATION (source_code_location{"find_loose_object", __FILE__, __LINE__})

struct loose_header {
    object_type type = object_type::none;
    uint64_t size = 0;
    unsigned length = 0;  // with its NUL; 0 when not a header
};

// The prefix alone is not enough: "blob " has 5 characters, and a bound of 6 asks for 7, leaving
// room for a digit and the NUL. The text must end in a NUL for the comparison.
bool take_prefix(char const* text, unsigned produced, char const* prefix, unsigned more_than) {
    return produced > more_than && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// A type word, a blank, decimal digits and a NUL within the bytes produced.
loose_header parse_header(char const* text, unsigned produced) {
    loose_header h;
    unsigned start = 0;
    if (take_prefix(text, produced, "blob ", 6)) h.type = object_type::blob, start = 5;
    else if (take_prefix(text, produced, "tree ", 6)) h.type = object_type::tree, start = 5;
    else if (take_prefix(text, produced, "tag ", 5)) h.type = object_type::tag, start = 4;
    else if (take_prefix(text, produced, "commit ", 8)) h.type = object_type::commit, start = 7;
    else return h;
    char const* nul = static_cast<char const*>(std::memchr(text, 0, produced));
    // A fresh header drops the type found above, so the caller sees length 0.
    if (!nul) return loose_header();
    for (char const* p = text + start; p < nul && *p >= '0' && *p <= '9'; ++p) {
        uint64_t const digit = static_cast<uint64_t>(*p - '0');
        // A size past 64 bits is as far over every limit as the largest.
        h.size = h.size > (UINT64_MAX - digit) / 10 ? UINT64_MAX : h.size * 10 + digit;
    }
    // For "blob 12" the NUL is at index 7, so the length is 8.
    h.length = static_cast<unsigned>(nul - text) + 1;
    return h;
}

}  // namespace

object_result read_loose_object(char const* data, uint64_t length, size_limit limit) {
    inflate_stream stream;
    char header[32];
    // One byte of the 32 is held back for the NUL that is set below.
    inflate_stream::step_result const first = stream.step(data, length, header, 31);
    if (first.status == inflate_stream::state::error || first.produced == 0)
        return object_result(LOCATION, "Invalid deflate data");
    unsigned const produced = static_cast<unsigned>(first.produced);
    header[produced] = 0;
    loose_header const h = parse_header(header, produced);
    char const* message = nullptr;
    // Checked before anything is allocated or inflated.
    if (!check_size_limit(h.size, object_size_limit(h.type, limit), &message)) return object_result(LOCATION, message);
    if (h.length == 0) return object_result(LOCATION, "Invalid object header");
    // The size is believed only as far as the compressed bytes can back it.
    if (h.size > largest_inflated_size(length)) return object_result(LOCATION, "Unable to read object");
    // The whole size is reserved here, so inflate_exactly has no need to grow the buffer.
    SP<buffer> content = buffer::make(h.size);
    if (!content) return object_result(LOCATION, "Unable to read object");
    // With 31 bytes produced and a header of 8, 23 bytes of content are already here. The NUL was
    // found among the produced bytes, so this cannot go below zero.
    uint64_t const early = produced - h.length;
    // More content than the header declares would overrun the buffer in the copy below.
    if (early > h.size) return object_result(LOCATION, "Unable to read object");
    std::memcpy(content->writable(), header + h.length, early);
    content->set_size(early);
    memory_source rest(data + first.consumed, static_cast<unsigned long>(length - first.consumed));
    // A small object can end within the first step; then there is nothing left to inflate and only
    // the count has to match.
    bool const complete = first.status == inflate_stream::state::end
                              ? early == h.size
                              : inflate_exactly(&stream, &rest, content.get(), h.size);
    if (!complete) return object_result(LOCATION, "Unable to read object");
    return object_data{h.type, std::move(content)};
}

}  // namespace zgit
