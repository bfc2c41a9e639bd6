/*
 * Packs a text as UTF-8 into a length word and twelve further bytes, which hold either the text
 * itself or a second word and a pointer to a heap block. assign picks the form from the byte
 * count, and storage_form later recovers it from the two words alone, so both must agree on the
 * limits and markers. The readers then decode by form, with code points passing through the two
 * helpers below. A block belongs to one object and is freed by release.
 */
#include "tandril/text/token/buffer/undo_text.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/compression.h"
#include "core/string_buffer.h"

namespace {

constexpr uint32_t inline_limit = 12;
constexpr uint32_t compress_from = 64;
constexpr uint32_t compressed_bit = 0x80000000u;
constexpr uint32_t heap_marker = 0xFFFFFFFFu;
constexpr int lz4_method = 1;

void* checked_malloc(uint64_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) std::abort();
    return p;
}

// UTF-8, extended the way the first UTF-8 was so that no code point the
// storage may hold is lost: surrogates as three bytes, values above U+10FFFF
// in up to six bytes, and the top half of the 32-bit range behind 0xFE.
void encode_code_points(u32substring text, string_buffer* out) {
    // One byte per code point is the least the encoding needs, and exact for ASCII.
    out->reserve_exact(text.length());
    for (char32_t const* p = text.begin; p != text.end; ++p) {
        char32_t const c = *p;
        if (c < 0x80) {
            *out += static_cast<char>(c);
            continue;
        }
        // U+20AC gives tail 2: the lead is 0xE0 | 2 = 0xE2, then six bits at a time follow as 0x82
        // and 0xAC.
        int tail = c < 0x800 ? 1 : c < 0x10000 ? 2 : c < 0x200000 ? 3 : c < 0x4000000 ? 4 : c < 0x80000000 ? 5 : 6;
        // With six tail bytes the shift would be 36, undefined for a 32-bit value, and the lead
        // 0xFE has no payload bits; the six tails carry all 32 bits.
        static unsigned char const leads[] = {0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE};
        *out += static_cast<char>(leads[tail] | (tail == 6 ? 0 : c >> (6 * tail)));
        for (int i = tail - 1; i >= 0; --i) *out += static_cast<char>(0x80 | ((c >> (6 * i)) & 0x3F));
    }
}

// The inverse of encode_code_points; only ever reads bytes it wrote.
std::u32string decode_code_points(std::string const& bytes) {
    std::u32string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        unsigned char lead = static_cast<unsigned char>(bytes[i++]);
        int tail = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : lead < 0xF8 ? 3 : lead < 0xFC ? 4 : lead < 0xFE ? 5 : 6;
        // The mask keeps the payload bits of the lead: for tail 2 it is 0x0F, which turns 0xE2
        // into 2.
        char32_t c = tail == 0 ? lead : tail == 6 ? 0 : lead & (0x3F >> tail);
        for (int k = 0; k < tail && i < bytes.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(bytes[i++]) & 0x3F);
        out += c;
    }
    return out;
}

}  // namespace

static_assert(sizeof(undo_text) == 16);

// For empty text length_word keeps its initial 0, which reads as inline bytes of length zero.
undo_text::undo_text(u32substring text) {
    // An insertion's old text: nothing to encode.
    if (text.length() == 0) return;
    string_buffer bytes;
    encode_code_points(text, &bytes);
    assign(substring(bytes.data, bytes.data + bytes.length));
}

undo_text::undo_text(substring utf8) { assign(utf8); }

// Runs from the constructors, on an object that owns no block yet: it overwrites the words without
// freeing anything.
void undo_text::assign(substring utf8) {
    uint64_t const n = utf8.length();
    if (n <= inline_limit) {
        length_word = static_cast<uint32_t>(n);
        if (n) std::memcpy(rest, utf8.begin, n);
        return;
    }
    // The second word will hold n, so n must fit in 32 bits and differ from heap_marker, which
    // tells the large form apart.
    if (n >= compress_from && n < heap_marker) {
        unsigned long bound = compressed_size_bound(lz4_method, n);
        if (bound != 0) {
            char* packed = static_cast<char*>(checked_malloc(bound));
            unsigned long size = compress_data(lz4_method, utf8.begin, n, packed, bound);
            // The packed size shares its word with compressed_bit and must leave bit 31 free; a
            // zero or larger size falls through to the plain forms.
            if (size != 0 && size < compressed_bit) {
                // If shrinking fails, realloc leaves the first block valid, and that one is kept.
                char* shrunk = static_cast<char*>(std::realloc(packed, size));
                set_block(shrunk ? shrunk : packed);
                set_second_word(static_cast<uint32_t>(n));
                length_word = static_cast<uint32_t>(size) | compressed_bit;
                return;
            }
            std::free(packed);
        }
    }
    // Plain heap bytes; a size that does not fit in 31 bits leads the block
    // as 8 bytes of its own.
    set_second_word(heap_marker);
    if (n < compressed_bit) {
        char* p = static_cast<char*>(checked_malloc(n));
        std::memcpy(p, utf8.begin, n);
        set_block(p);
        length_word = static_cast<uint32_t>(n);
    } else {
        char* p = static_cast<char*>(checked_malloc(n + sizeof n));
        std::memcpy(p, &n, sizeof n);
        std::memcpy(p + sizeof n, utf8.begin, n);
        set_block(p);
        length_word = heap_marker;
    }
}

undo_text::undo_text(undo_text&& other) noexcept : length_word(other.length_word) {
    std::memcpy(rest, other.rest, sizeof rest);
    // A zero length reads as inline, so the stale pointer left in rest is neither used nor freed
    // by the source.
    other.length_word = 0;
}

undo_text& undo_text::operator=(undo_text&& other) noexcept {
    // On self-assignment release would free the block that is about to be taken over.
    if (this != &other) {
        release();
        length_word = other.length_word;
        std::memcpy(rest, other.rest, sizeof rest);
        other.length_word = 0;
    }
    return *this;
}

void undo_text::release() {
    if (storage_form() != form::inline_bytes) std::free(block());
    length_word = 0;
}

undo_text::form undo_text::storage_form() const {
    // Must come first, as heap_marker has compressed_bit set too. A compressed text never has
    // heap_marker as its second word, since assign keeps n below it.
    if (length_word == heap_marker && second_word() == heap_marker) return form::large_heap_bytes;
    if (length_word & compressed_bit) return form::compressed;
    if (length_word <= inline_limit) return form::inline_bytes;
    return form::heap_bytes;
}

uint64_t undo_text::byte_size() const {
    switch (storage_form()) {
    case form::inline_bytes:
    case form::heap_bytes: return length_word;
    case form::compressed: return second_word();
    case form::large_heap_bytes: {
        uint64_t n;
        std::memcpy(&n, block(), sizeof n);
        return n;
    }
    }
    return 0;
}

std::string undo_text::utf8() const {
    switch (storage_form()) {
    case form::inline_bytes: return std::string(reinterpret_cast<char const*>(rest), length_word);
    case form::heap_bytes: return std::string(block(), length_word);
    case form::large_heap_bytes: return std::string(block() + sizeof(uint64_t), byte_size());
    case form::compressed: {
        std::string out(second_word(), '\0');
        // Our own block: it decodes unless memory was damaged.
        if (!decompress_data(lz4_method, block(), length_word & ~compressed_bit, out.data(), out.size())) std::abort();
        return out;
    }
    }
    return {};
}

uint64_t undo_text::character_count() const {
    uint64_t n = 0;
    // Counts the bytes that are not of the form 10xxxxxx, one per code point: C3 A9 counts as 1. A
    // compressed text is unpacked on each call.
    for (char c : utf8()) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

std::u32string undo_text::utf32() const { return decode_code_points(utf8()); }

uint32_t undo_text::second_word() const {
    uint32_t w;
    std::memcpy(&w, rest, sizeof w);
    return w;
}

void undo_text::set_second_word(uint32_t w) { std::memcpy(rest, &w, sizeof w); }

char* undo_text::block() const {
    char* p;
    // Bytes 0 to 3 of rest are the second word and the pointer follows; memcpy is used because a
    // byte array holds no pointer object to read directly.
    std::memcpy(&p, rest + 4, sizeof p);
    return p;
}

void undo_text::set_block(char* p) { std::memcpy(rest + 4, &p, sizeof p); }
