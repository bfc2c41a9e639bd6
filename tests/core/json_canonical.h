#pragma once
// A canonical text of a value for comparing our reader with Python's json
// module: both sides print the same tagged form, so a test compares strings.
// null n, booleans t/f, integers i<decimal>, doubles d<16 hex digits of the
// bits>, strings s<hex of the bytes>, arrays [a,b], objects {<hex key>:v,...}
// with keys in byte order.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/value.h"

namespace json_canonical {

// Defines canon(v) for what json.loads returns.
inline constexpr char canon_py[] = R"PY(
import struct
def canon(v):
    if v is None: return 'n'
    if v is True: return 't'
    if v is False: return 'f'
    if isinstance(v, int): return 'i%d' % v
    if isinstance(v, float): return 'd%016x' % struct.unpack('<Q', struct.pack('<d', v))[0]
    if isinstance(v, str): return 's' + v.encode('utf-8').hex()
    if isinstance(v, list): return '[' + ','.join(canon(x) for x in v) + ']'
    items = sorted((k.encode('utf-8'), x) for k, x in v.items())
    return '{' + ','.join(k.hex() + ':' + canon(x) for k, x in items) + '}'
)PY";

inline void append_hex(std::string const& bytes, std::string* out) {
    static constexpr char digits[] = "0123456789abcdef";
    for (unsigned char c : bytes) {
        *out += digits[c >> 4];
        *out += digits[c & 15];
    }
}

inline void canonical(value const& v, std::string* out) {
    switch (v.kind()) {
    case vkNULL: *out += 'n'; break;
    case vkBOOL: *out += v.as_bool() ? 't' : 'f'; break;
    case vkINT: *out += 'i' + std::to_string(v.as_int()); break;
    case vkDOUBLE: {
        uint64_t bits;
        double d = v.as_double();
        std::memcpy(&bits, &d, 8);
        char text[20];
        std::snprintf(text, sizeof text, "d%016llx", static_cast<unsigned long long>(bits));
        *out += text;
        break;
    }
    case vkSTRING:
        *out += 's';
        append_hex(v.as_string(), out);
        break;
    case vkARRAY: {
        *out += '[';
        char const* separator = "";
        for (value const& element : v.as_array()) {
            *out += separator;
            separator = ",";
            canonical(element, out);
        }
        *out += ']';
        break;
    }
    case vkOBJECT: {
        *out += '{';
        char const* separator = "";
        for (auto const& [key, member] : v.as_object()) {
            *out += separator;
            separator = ",";
            append_hex(key, out);
            *out += ':';
            canonical(member, out);
        }
        *out += '}';
        break;
    }
    }
}

inline std::string canonical(value const& v) {
    std::string out;
    canonical(v, &out);
    return out;
}

// Splits the output of a Python script that wrote each item as a 4-byte
// little-endian length and its bytes.
inline std::vector<std::string> unframe(std::string const& data) {
    std::vector<std::string> items;
    size_t i = 0;
    while (i + 4 <= data.size()) {
        uint32_t n = 0;
        for (int b = 0; b < 4; ++b) n |= static_cast<uint32_t>(static_cast<unsigned char>(data[i + b])) << (8 * b);
        items.push_back(data.substr(i + 4, n));
        i += 4 + n;
    }
    return items;
}

}  // namespace json_canonical
