#include "core/value_binary.h"

#include <cstdint>
#include <string>
#include <utility>

namespace {

// As deep as the JSON reader goes: the top-level value is at depth 1.
constexpr int max_depth = 512;

// The least an object member takes: an empty key's length and a kind byte.
constexpr unsigned long min_member_bytes = 5;

void read_value(binary_input_stream& in, value& v, int depth) {
    if (depth > max_depth) {
        in.fail();
        return;
    }
    unsigned char const kind = read_primitive<unsigned char>(in);
    if (kind > vkOBJECT) {
        in.fail();
        return;
    }
    v.set_source_position(-1);
    switch (kind) {
        case vkNULL:
            v.set_null();
            break;
        case vkINT:
            v.set_int(read_primitive<int64_t>(in));
            break;
        case vkBOOL:
            v.set_bool(read_primitive<unsigned char>(in) != 0);
            break;
        case vkDOUBLE:
            v.set_double(read_primitive<double>(in));
            break;
        case vkSTRING:
            in >> v.set_string();
            break;
        case vkARRAY: {
            value_array& elements = v.set_array();
            uint32_t const count = read_primitive<uint32_t>(in);
            // Every element takes at least its kind byte. Elements are added as
            // they are read, so memory follows the bytes actually decoded.
            if (count > in.remaining()) {
                in.fail();
                break;
            }
            for (uint32_t i = 0; i < count && in.ok(); ++i) {
                elements.emplace_back();
                read_value(in, elements.back(), depth + 1);
            }
            break;
        }
        case vkOBJECT: {
            value_map& members = v.set_object();
            uint32_t const count = read_primitive<uint32_t>(in);
            if (count > in.remaining() / min_member_bytes) {
                in.fail();
                break;
            }
            // Keys come sorted from our writer; others are sorted once at the
            // end, and a repeated key keeps its first value.
            value_map::storage entries;
            for (uint32_t i = 0; i < count && in.ok(); ++i) {
                entries.emplace_back();
                in >> entries.back().first;
                read_value(in, entries.back().second, depth + 1);
            }
            members.assign_unsorted(std::move(entries), value_map::repeated_key::first_wins);
            break;
        }
    }
}

}  // namespace

binary_output_stream& operator<<(binary_output_stream& out, value const& v) {
    out << static_cast<unsigned char>(v.kind());
    switch (v.kind()) {
        case vkNULL:
            break;
        case vkINT:
            out << static_cast<long>(v.as_int());
            break;
        case vkBOOL:
            out << v.as_bool();
            break;
        case vkDOUBLE:
            out << v.as_double();
            break;
        case vkSTRING:
            out << v.as_string();
            break;
        case vkARRAY:
            out << static_cast<uint32_t>(v.as_array().size());
            for (value const& element : v.as_array()) out << element;
            break;
        case vkOBJECT:
            out << static_cast<uint32_t>(v.as_object().size());
            for (auto const& [key, member] : v.as_object()) out << key << member;
            break;
    }
    return out;
}

binary_input_stream& operator>>(binary_input_stream& in, value& v) {
    read_value(in, v, 1);
    return in;
}
