#pragma once
// Values written as JSON text in tests, and values printed back compactly.

#include <gtest/gtest.h>

#include <string>

#include "core/json_reader.h"
#include "core/json_writer.h"
#include "core/string_buffer.h"
#include "core/value.h"

namespace test_support {

// A failed parse fails the test and gives null.
inline value json(char const* text) {
    value v;
    char const* message = nullptr;
    EXPECT_TRUE(parse_value(text, &v, nullptr, nullptr, &message)) << text << ": " << (message ? message : "");
    return v;
}

inline std::string compact(value const& v) {
    string_buffer out;
    write_value(v, &out);
    return out.str();
}

}  // namespace test_support
