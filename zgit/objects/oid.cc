/*
 * Converts object ids between raw bytes, hex text and hash values. Ids of both formats share one
 * 32-byte struct that is compared whole, so the functions that build an id start from an all-zero
 * one and fill only the bytes they have.
 */
#include "zgit/objects/oid.h"

#include <ostream>

namespace zgit {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string hex_of(unsigned char const* bytes, unsigned n) {
    static char const digits[] = "0123456789abcdef";
    std::string out(2 * n, '0');
    for (unsigned i = 0; i < n; ++i) {
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 15];
    }
    return out;
}

}  // namespace

bool oid::is_zero() const {
    for (unsigned char b : bytes)
        if (b) return false;
    return true;
}

uint64_t hash_value(oid const& id) {
    uint64_t h;
    // memcpy makes no alignment demand on bytes. The value depends on the machine's byte order, so
    // it suits tables in memory, not files.
    std::memcpy(&h, id.bytes, sizeof h);
    return h;
}

oid oid_from_bytes(void const* bytes, object_format format) {
    oid id;
    std::memcpy(id.bytes, bytes, oid_length(format));
    return id;
}

std::string oid_to_hex(oid const& id) {
    bool long_form = false;
    for (unsigned i = 20; i < 32; ++i) long_form |= id.bytes[i] != 0;
    return hex_of(id.bytes, long_form ? 32 : 20);
}

std::string oid_to_hex(oid const& id, object_format format) { return hex_of(id.bytes, oid_length(format)); }

std::string oid_short_hex(oid const& id) { return hex_of(id.bytes, 4); }

oid parse_oid(substring text) {
    oid id;
    unsigned long const n = text.length();
    if (n != 40 && n != 64) return id;
    for (unsigned long i = 0; i < n; i += 2) {
        int const high = hex_digit(text.begin[i]);
        int const low = hex_digit(text.begin[i + 1]);
        // Returns a fresh zero id, not the half-filled one, so a bad digit late in the text can't
        // yield a wrong id.
        if (high < 0 || low < 0) return oid();
        // The digits "af" give 10 << 4 | 15 = 175.
        id.bytes[i / 2] = static_cast<unsigned char>(high << 4 | low);
    }
    return id;
}

std::ostream& operator<<(std::ostream& out, oid const& id) { return out << oid_to_hex(id); }

}  // namespace zgit
