// Decodes arbitrary bytes as a value. A successful decode must re-encode into
// bytes that decode, without failure, to the same value and encode the same
// again.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/value_binary.h"

namespace {

// Structural equality with doubles compared by their bits, so that NaN
// payloads count as equal to themselves.
bool identical(value const& a, value const& b) {
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case vkNULL: return true;
        case vkINT: return a.as_int() == b.as_int();
        case vkBOOL: return a.as_bool() == b.as_bool();
        case vkDOUBLE: {
            double const x = a.as_double(), y = b.as_double();
            return std::memcmp(&x, &y, sizeof x) == 0;
        }
        case vkSTRING: return a.as_string() == b.as_string();
        case vkARRAY: {
            value_array const& x = a.as_array();
            value_array const& y = b.as_array();
            if (x.size() != y.size()) return false;
            for (size_t i = 0; i < x.size(); ++i) {
                if (!identical(x[i], y[i])) return false;
            }
            return true;
        }
        case vkOBJECT: {
            value_map const& x = a.as_object();
            value_map const& y = b.as_object();
            if (x.size() != y.size()) return false;
            for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
                if (i->first != j->first || !identical(i->second, j->second)) return false;
            }
            return true;
        }
    }
    return false;
}

std::string encode(value const& v) {
    binary_output_stream out;
    out << v;
    return std::string(out.begin, out.end);
}

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    binary_input_stream in(data, data + size);
    value v;
    in >> v;
    if (!in.ok()) {
        check(in.cur == in.end);
        return 0;
    }
    unsigned long const consumed = static_cast<unsigned long>(in.cur - in.begin);

    // Repeated keys are dropped and flag bytes become 0 or 1, so the new form
    // is never longer than what was read.
    std::string const bytes = encode(v);
    check(bytes.size() <= consumed);

    binary_input_stream again(bytes.data(), bytes.data() + bytes.size());
    value copy;
    again >> copy;
    check(again.ok());
    check(again.cur == again.end);
    check(identical(v, copy));
    check(encode(copy) == bytes);
    return 0;
}
