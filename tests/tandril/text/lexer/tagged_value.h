/*
 * Walks a value recursively and appends its tagged form to a string buffer, children before the
 * parent's own position. A bracket opened at the start of each call is closed at its end, so the
 * nesting follows the recursion. A wrapper returns the result as a string.
 */
#pragma once
// A value as JSON that keeps what plain JSON loses, for the Python oracles
// to compare: ["n"], ["b", true], ["i", 5], ["d", "1.5"], ["s", "text"],
// ["a", [...]], ["o", [["key", ...], ...]], each optionally followed by the
// value's 0-based line and column.

#include <charconv>
#include <string>

#include "core/json_writer.h"
#include "core/string_buffer.h"
#include "core/value.h"
#include "tandril/text/lexer/source_location.h"

namespace lexer_test {

inline void write_tagged(value const& v, bool positions, string_buffer* out) {
    auto text = [out](substring s) { write_json_string(s, out); };
    out->append(substring("["));
    switch (v.kind()) {
    case vkNULL: out->append(substring("\"n\"")); break;
    case vkBOOL: out->append(substring(v.as_bool() ? "\"b\",true" : "\"b\",false")); break;
    case vkINT: out->append(substring("\"i\"," + std::to_string(v.as_int()))); break;
    case vkDOUBLE: {
        char digits[64];
        // The shortest digits that read back as the same double, ended by the returned pointer and
        // not by a zero byte. They go out as text: 1.0 becomes ["d","1"], distinct from the
        // integer ["i",1].
        auto end = std::to_chars(digits, digits + sizeof digits, v.as_double()).ptr;
        out->append(substring("\"d\","));
        text(substring(digits, end));
        break;
    }
    case vkSTRING:
        out->append(substring("\"s\","));
        text(v.as_string());
        break;
    case vkARRAY: {
        out->append(substring("\"a\",["));
        bool first = true;
        for (value const& element : v.as_array()) {
            if (!first) out->append(substring(","));
            first = false;
            write_tagged(element, positions, out);
        }
        out->append(substring("]"));
        break;
    }
    case vkOBJECT: {
        out->append(substring("\"o\",["));
        bool first = true;
        // Members are written as pairs in a list, in the order the object yields them, which a
        // JSON object would not guarantee.
        for (auto const& [key, member] : v.as_object()) {
            if (!first) out->append(substring(","));
            first = false;
            out->append(substring("["));
            text(key);
            out->append(substring(","));
            write_tagged(member, positions, out);
            out->append(substring("]"));
        }
        out->append(substring("]"));
        break;
    }
    }
    if (positions) {
        // Rows and columns are unpacked from one number; a null at row 2, column 5 becomes
        // ["n",2,5].
        source_location at = unpack_source_location(v.source_position());
        out->append(substring("," + std::to_string(at.row) + "," + std::to_string(at.column)));
    }
    out->append(substring("]"));
}

inline std::string tagged(value const& v, bool positions) {
    string_buffer out;
    write_tagged(v, positions, &out);
    return out.str();
}

}  // namespace lexer_test
