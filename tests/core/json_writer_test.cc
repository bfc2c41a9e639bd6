/*
 * Checks the one-line and the indented JSON forms the writer produces. Fixed cases state the exact
 * text, and two larger tests compare it with what a Python script computes from the same input.
 * Other tests feed the text back to the project's reader and expect an equal value, apart from
 * NaN, which comes back as null. The Python tests pair input and output by line number, so each
 * value must take exactly one line in both directions.
 */
#include "core/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/json_reader.h"
#include "core/string_buffer.h"
#include "core/value.h"
#include "tests/support/json_values.h"
#include "tests/core/byte_frames.h"
#include "tests/core/random_values.h"
#include "tests/support/oracle.h"

namespace {

using test_support::compact;

// Returns the indented form together with the line break that ends it.
std::string pretty(value const& v) {
    string_buffer out;
    write_pretty_value(v, &out);
    return out.str();
}

// Records a failed parse without stopping the test, since a function that returns a value cannot
// use ASSERT macros.
value parsed(std::string const& text) {
    value v;
    char const* message = nullptr;
    EXPECT_TRUE(parse_value(substring(text), &v, nullptr, nullptr, &message)) << text << ": " << message;
    return v;
}

value object(std::initializer_list<value_map::value_type> members) { return value(value_map(members)); }

TEST(json_writer, compact_form) {
    struct writer_case {
        value v;
        char const* text;
    };
    writer_case const cases[] = {
        {object({{"b", value(value_array{value::make_int(1), value::make_double(2.5), value::make_bool(true)})},
                 {"a", value()}}),
         R"({"a": null, "b": [1, 2.5, true]})"},
        {value::make_double(3), "3.0"},
        {value::make_double(1e-7), "1e-07"},
        {value::make_double(100), "100.0"},
        {value::make_double(0.1), "0.1"},
        {value::make_double(1e20), "1e+20"},
        {value::make_double(-0.0), "-0.0"},
        {value::make_int(std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
        {value(std::string("\x01", 1)), R"("\u0001")"},
        {value(std::string("\b\t\n\f\r\"\\/\x1f\x7f\xc3\xa9", 12)), "\"\\b\\t\\n\\f\\r\\\"\\\\/\\u001f\x7f\xc3\xa9\""},
        {value(std::string("\0", 1)), R"("\u0000")"},
        {value(value_array{}), "[]"},
        {value(value_map{}), "{}"},
        {object({{"", value(value_array{value(value_map{})})}}), R"({"": [{}]})"},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(compact(c.v), c.text);
    }
}

TEST(json_writer, pretty_form) {
    // A container that belongs to a key opens on the line below it, at the key's own indentation,
    // while a scalar stays beside its key.
    value const v = object({{"a", value::make_int(1)}, {"b", value(value_array{value::make_int(2)})}});
    EXPECT_EQ(pretty(v), "{\n\t\"a\": 1,\n\t\"b\":\n\t[\n\t\t2\n\t]\n}\n");
    EXPECT_EQ(pretty(value(value_array{})), "[\n]\n");
    EXPECT_EQ(pretty(value(value_map{})), "{\n}\n");
    EXPECT_EQ(pretty(value("x")), "\"x\"\n");
    // Array elements have no key, so a nested container starts directly at its indentation. Empty
    // ones still take two lines.
    value const nested = value(value_array{value(value_array{}), object({{"k", value(value_map{})}})});
    EXPECT_EQ(pretty(nested), "[\n\t[\n\t],\n\t{\n\t\t\"k\":\n\t\t{\n\t\t}\n\t}\n]\n");

    // The helper continues the current line and breaks with the given text.
    string_buffer out;
    // Depth 2 describes the line being continued: elements get three tabs and the closing bracket
    // two. No break follows the bracket, which leaves the comma or line end to the caller.
    write_pretty_value_helper(value(value_array{value::make_int(1), value::make_int(2)}), &out, 2, substring("\r\n"));
    EXPECT_EQ(out.str(), "[\r\n\t\t\t1,\r\n\t\t\t2\r\n\t\t]");
}

TEST(json_writer, appends_to_the_buffer) {
    string_buffer out;
    out.append(substring("x="));
    write_value(value::make_int(1), &out);
    // The pretty form adds its own line end and the compact form above adds nothing, so the two
    // values stand side by side on one line.
    write_pretty_value(value::make_bool(false), &out);
    EXPECT_EQ(out.str(), "x=1false\n");
}

// Long strings with and without bytes to escape, on both sides of the size
// where a string is copied whole.
TEST(json_writer, long_strings) {
    for (size_t n : {1023, 1024, 1025, 5000}) {
        std::string plain(n, 'a');
        EXPECT_EQ(compact(value(plain)), "\"" + plain + "\"");
        std::string with_escape = plain;
        // One byte in the middle becomes a two-character escape, so for n = 1024 the output has
        // 1027 characters including the quotes. The text on both sides must survive uncut.
        with_escape[n / 2] = '\n';
        std::string expected = "\"" + plain.substr(0, n / 2) + "\\n" + plain.substr(n / 2 + 1) + "\"";
        EXPECT_EQ(compact(value(with_escape)), expected);
    }
}

// Infinities are written so that they read back as infinities; NaN has no
// JSON form and becomes null.
TEST(json_writer, non_finite_doubles_read_back) {
    double const inf = std::numeric_limits<double>::infinity();
    // 1e999 lies beyond the range of a double, so reading it overflows to infinity.
    EXPECT_EQ(compact(value::make_double(inf)), "1e999");
    EXPECT_EQ(compact(value::make_double(-inf)), "-1e999");
    EXPECT_EQ(compact(value::make_double(std::nan(""))), "null");
    EXPECT_EQ(compact(value::make_double(-std::nan(""))), "null");
    value const v(value_array{value::make_double(inf), value::make_double(-inf), value::make_double(std::nan(""))});
    // The third element is null, as NaN does not survive the trip.
    value const expected(value_array{value::make_double(inf), value::make_double(-inf), value()});
    EXPECT_EQ(parsed(compact(v)), expected);
    EXPECT_EQ(parsed(pretty(v)), expected);
}

// Python's json module with our separators writes the same text for every
// value without doubles; the oracle builds each value from a Python literal,
// not from our text.
TEST(json_writer, compact_matches_python) {
    std::mt19937 rng(1122);
    std::vector<value> values;
    std::string literals;
    for (int i = 0; i < 3000; ++i) {
        values.push_back(random_values::random_value(rng, {}));
        // One literal per line. A literal with a raw line break would be split by the script and
        // shift every later pair.
        literals += random_values::python_literal(values.back()) + "\n";
    }
    // The options mirror the writer: keys sorted, a space after comma and colon, and non-ASCII
    // characters left as they are. The surrogatepass handler lets lone surrogates be encoded
    // instead of raising an error.
    std::string const script =
        "import sys, json, ast\n"
        "out = sys.stdout.buffer\n"
        "for line in sys.stdin.read().splitlines():\n"
        "    v = ast.literal_eval(line)\n"
        "    text = json.dumps(v, ensure_ascii=False, sort_keys=True, separators=(', ', ': '))\n"
        "    out.write(text.encode('utf-8', 'surrogatepass') + b'\\n')\n";
    auto const expected = byte_frames::lines(test_support::run_python(script, literals));
    // Stops before the loop indexes the lines, should Python have printed too few or too many.
    ASSERT_EQ(expected.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(compact(values[i]), expected[i]) << "value " << i;
}

// Doubles carry 12 significant digits in the shortest of fixed and exponent
// form, like C's %.12g, with ".0" added when neither a point nor an exponent
// shows. Where 12 digits round-trip and both pick the same form, that is also
// Python's shortest repr.
TEST(json_writer, doubles_match_python) {
    // The list gathers values near the edges of the rule. 123456789012.0 just fits into 12 digits,
    // while 999999999999.5 does not and rounds up to 1e+12. 4.9e-324 is the smallest subnormal.
    std::vector<double> doubles = {
        0.0, -0.0, 1.0, -1.0, 0.1, 0.2, 0.3, 0.1 + 0.2, 1.0 / 3, 2.0 / 3, 2.5, 100.0, 1e-7, 1.5e-5, 1e-4, 1e-5,
        0.0001234, 123456789012.0, 999999999999.0, 999999999999.5, 1e12, 1234567890123.0, 1e15, 1e16, 1e20, 1e21,
        1e100, 1e-300, 4.9e-324, 2.2250738585072014e-308, 1.7976931348623157e308, 9007199254740992.0,
        9007199254740993.0, 3.14159265358979, 6.02214076e23, -273.15, 0.5, 0.05, 12.0, 1234.5678,
    };
    std::mt19937 rng(122);
    for (int i = 0; i < 500; ++i) doubles.push_back(random_values::random_short_double(rng));
    std::uniform_int_distribution<uint64_t> bits;
    while (doubles.size() < 1500) {
        // Random bit patterns spread over the whole exponent range, unlike a uniform draw between
        // two numbers. Infinities and NaN are skipped, and the loop runs until there are 1500
        // doubles in total.
        uint64_t const b = bits(rng);
        double d;
        // Copying the bytes is the defined way to reinterpret them; reading through a cast pointer
        // would break the aliasing rules.
        std::memcpy(&d, &b, sizeof d);
        if (std::isfinite(d)) doubles.push_back(d);
    }

    std::string hex;
    for (double d : doubles) {
        char text[64];
        // Hexadecimal form is exact, so Python works on the very same double and no decimal
        // rounding slips in between.
        std::snprintf(text, sizeof text, "%a\n", d);
        hex += text;
    }
    // Per double: our rule in Python's locale-free % formatting, then repr
    // or "-" where the two rules part.
    std::string const script =
        "import sys\n"
        "for line in sys.stdin.read().split():\n"
        "    d = float.fromhex(line)\n"
        "    ours = '%.12g' % d\n"
        "    if not any(c in ours for c in '.eE'): ours += '.0'\n"
        "    exponent = int(('%.0e' % float(ours)).split('e')[1]) if d else 0\n"
        "    normal = d == 0 or abs(d) >= sys.float_info.min\n"
        "    same = normal and float(ours) == d and not 12 <= exponent < 16\n"
        "    print(ours, repr(d) if same else '-')\n";
    // The script withholds repr in three cases. When 12 digits lose precision, 0.1 + 0.2 gives 0.3
    // here but 0.30000000000000004 in Python. For exponents 12 to 15 the forms differ: 1e15 is
    // 1e+15 here and 1000000000000000.0 there. Subnormals can read back equal from different
    // digits, as with 4.94065645841e-324 and 5e-324.
    auto const lines = byte_frames::lines(test_support::run_python(script, hex));
    ASSERT_EQ(lines.size(), doubles.size());
    int compared_with_repr = 0;
    for (size_t i = 0; i < doubles.size(); ++i) {
        std::string const ours = compact(value::make_double(doubles[i]));
        // Neither number contains a space, so the first one separates our rule's text from the
        // repr or "-".
        size_t const space = lines[i].find(' ');
        EXPECT_EQ(ours, lines[i].substr(0, space)) << doubles[i];
        std::string const repr = lines[i].substr(space + 1);
        if (repr == "-") continue;
        ++compared_with_repr;
        EXPECT_EQ(ours, repr) << doubles[i];
    }
    // The generated short doubles alone give hundreds of shortest forms.
    EXPECT_GT(compared_with_repr, 400);
}

TEST(json_writer, round_trips_through_the_reader) {
    std::mt19937 rng(1121);
    random_values::options o;
    o.doubles = true;
    for (int i = 0; i < 3000; ++i) {
        // The writer keeps 12 digits, so 0.1 + 0.2 would come back as 0.3. This test relies on the
        // generator's doubles surviving that.
        value const v = random_values::random_value(rng, o);
        std::string const text = compact(v);
        EXPECT_EQ(parsed(text), v) << text;
        // The indented form must read back as the same value, so its line breaks and tabs may not
        // alter the content.
        std::string const lines = pretty(v);
        EXPECT_EQ(parsed(lines), v) << lines;
    }
}

}  // namespace
