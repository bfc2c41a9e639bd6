// Differential test of the reader's decimal numbers against Python's float(),
// a correctly rounded reader of its own: Python writes number texts from the
// cases where rounding is hardest, each with the bits of its double, and
// ours must give the same double bit for bit wherever it meets the text.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "core/json_reader.h"
#include "core/value.h"
#include "tests/support/oracle.h"

namespace {

// Prints "text bits" lines. Every text has a point or an exponent, so that
// both readers see a double. The cases: random doubles in their shortest,
// 17-digit and longer spellings; the exact decimal of the midpoint between
// neighbouring doubles (up to 767 digits), cut to 17-40 digits and moved a
// unit either way, and followed by zeros and a final 1; random digit strings
// of 1-40 digits at any exponent; subnormals and the edges of the range
// (the smallest subnormal and half of it, the largest double and the
// halfway point to the next power of two); exponents spelled with leading
// zeros, a plus sign or a capital E, and integer parts of hundreds of
// digits against an exponent that brings them back.
constexpr char generator_py[] = R"PY(
import random, struct, sys
from decimal import Decimal, getcontext
getcontext().prec = 3000
rnd = random.Random(int(sys.argv[1]))
count = int(sys.argv[2])
out = []

def bits(x):
    return struct.unpack('<Q', struct.pack('<d', x))[0]

def double_of(b):
    return struct.unpack('<d', struct.pack('<Q', b))[0]

def exponent_text(e):
    sign = '-' if e < 0 else rnd.choice(['', '+'])
    return rnd.choice('eE') + sign + '0' * rnd.choice([0, 0, 0, 1, 3]) + str(abs(e))

def spell(negative, digits, exponent):
    # The number int(digits) * 10**exponent in one of its spellings.
    digits = digits.lstrip('0') or '0'
    sign = '-' if negative else ''
    r = rnd.random()
    if r < 0.4:
        mantissa = digits[0] + ('.' + digits[1:] if len(digits) > 1 else rnd.choice(['', '.0']))
        return sign + mantissa + exponent_text(exponent + len(digits) - 1)
    if r < 0.55:
        return sign + digits + exponent_text(exponent)
    if exponent >= 0:
        if exponent > 400:
            return sign + digits + exponent_text(exponent)
        return sign + digits + '0' * exponent + '.0' + '0' * rnd.randrange(3)
    point = len(digits) + exponent
    if point > 0:
        return sign + digits[:point] + '.' + digits[point:]
    if -point > 400:
        return sign + '0.' + digits + 'e' + str(exponent + len(digits))
    return sign + '0.' + '0' * -point + digits

def digits_and_exponent(d):
    # The exact decimal of a Decimal as a digit string and a power of ten.
    t = d.as_tuple()
    return ''.join(map(str, t.digits)), t.exponent

def add(text):
    out.append('%s %x' % (text, bits(float(text))))

def random_double(subnormal=False):
    while True:
        b = rnd.getrandbits(63)
        if subnormal:
            b &= (1 << 52) - 1
        if b >> 52 != 0x7ff and b != 0:
            return double_of(b)

def add_midpoint_cases(d):
    up = double_of(bits(d) + 1)
    if up == float('inf'):
        up_exact = Decimal(2) ** 1024
    else:
        up_exact = Decimal(up)
    mid = (Decimal(d) + up_exact) / 2
    digits, exponent = digits_and_exponent(mid)
    negative = rnd.random() < 0.5
    add(spell(negative, digits, exponent))
    zeros = rnd.randrange(30)
    add(spell(negative, digits + '0' * zeros + '1', exponent - zeros - 1))
    for n in (17, 18, 19, 20, 21, 25, 40):
        if n >= len(digits):
            continue
        cut = int(digits[:n])
        shift = exponent + len(digits) - n
        for near in (cut - 1, cut, cut + 1):
            add(spell(negative, str(near), shift))

for _ in range(count):
    r = rnd.random()
    if r < 0.25:
        d = random_double(subnormal=rnd.random() < 0.15)
        negative = rnd.random() < 0.5
        for form in (repr(abs(d)), '%.16e' % abs(d), '%.19e' % abs(d), '%.25e' % abs(d)):
            mantissa, _, e = form.partition('e')
            whole, _, fraction = mantissa.partition('.')
            add(spell(negative, whole + fraction, (int(e) if e else 0) - len(fraction)))
    elif r < 0.55:
        add_midpoint_cases(random_double(subnormal=rnd.random() < 0.15))
    elif r < 0.85:
        n = rnd.randrange(1, 41)
        digits = str(rnd.randrange(1, 10)) + ''.join(rnd.choice('0123456789') for _ in range(n - 1))
        add(spell(rnd.random() < 0.5, digits, rnd.randrange(-345, 312) - n + 1))
    else:
        # Digit strings of hundreds of digits whose exponent brings them
        # back near a double, and the integer part of a double in full.
        n = rnd.randrange(100, 800)
        digits = str(rnd.randrange(1, 10)) + ''.join(rnd.choice('0123456789') for _ in range(n - 1))
        add(spell(rnd.random() < 0.5, digits, rnd.randrange(-330, 300) - n + 1))
        big = random_double()
        if big >= 1:
            add(spell(rnd.random() < 0.5, str(int(big)), 0))

edges = [double_of(1), double_of(2), double_of((1 << 52) - 1), double_of(1 << 52),
         double_of((1 << 52) + 1), double_of(0x7fefffffffffffff), double_of(0x7feffffffffffffe),
         double_of(0x0010000000000001), 1.0, 0.1, 9007199254740993.0, 2.0 ** 63, 2.0 ** 64]
for d in edges:
    add_midpoint_cases(d)
    add(repr(d))
    add('-' + repr(d))
for text in ['0.0', '-0.0', '0e0', '-0E+5', '0.000e-999999', '0.0e999999', '1e-400', '-1e-400', '1e309',
             '-1e309', '1e999999999', '2e-999999999', '1.7976931348623157e308', '1.7976931348623158e308',
             '1.7976931348623159e308', '4.9406564584124654e-324', '2.4703282292062327e-324',
             '2.4703282292062328e-324', '2.2250738585072011e-308', '2.2250738585072012e-308',
             '2.2250738585072014e-308', '0.' + '0' * 330 + '1', '0.' + '0' * 300 + '1e300',
             '1' + '0' * 308 + '.0', '1' + '0' * 309 + '.0', '123456789012345678901234567890e-30',
             '9007199254740993.0', '9007199254740992.5', '9007199254740993.000000000000001',
             '1e-5', '1e23', '8.589973e9', '0.30000000000000004', '1.00000000000000011102230246251565404236316680908203125',
             '1.00000000000000011102230246251565404236316680908203124', '1.00000000000000011102230246251565404236316680908203126',
             '1e0000000000000000000000000001', '1E+000000000000000000000000308', '7.' + '9' * 800 + 'e-322']:
    add(text)
sys.stdout.write('\n'.join(out) + '\n')
)PY";

struct number_case {
    std::string text;
    uint64_t bits = 0;
};

std::vector<number_case> generated_cases(int seed, int count) {
    std::string const lines =
        test_support::run_python(generator_py, {}, {std::to_string(seed), std::to_string(count)});
    std::vector<number_case> cases;
    std::istringstream in(lines);
    number_case c;
    while (in >> c.text >> std::hex >> c.bits) cases.push_back(c);
    return cases;
}

std::string hex_of(uint64_t bits) {
    std::ostringstream out;
    out << std::hex << bits;
    return out.str();
}

// The double parse_number reads from [text, text + length + padding), or a
// description of what went wrong.
std::string read_one(std::string const& text, std::string const& after, uint64_t* bits) {
    std::string const buffer = text + after;
    value v;
    unsigned long const taken = parse_number(buffer.data(), buffer.data() + buffer.size(), &v);
    if (taken != text.size()) return "took " + std::to_string(taken) + " bytes";
    if (v.kind() != vkDOUBLE) return "not a double";
    *bits = std::bit_cast<uint64_t>(v.as_double());
    return {};
}

TEST(json_number_python, decimals_round_as_python_float_rounds_them) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 is not installed";
    std::vector<number_case> const cases = generated_cases(9301, 20000);
    ASSERT_GT(cases.size(), 20000u);
    // Alone at the end of the text, where the reader may not look ahead;
    // followed by a comma and more text, where the block reads may take
    // their turn; and all together in one array, read as a document.
    std::string const after_number = ",1.5, 2.25, 3.125, 4.0625]   ";
    int failures = 0;
    std::string document = "[";
    for (number_case const& c : cases) {
        for (std::string const& after : {std::string(), after_number}) {
            uint64_t ours = 0;
            std::string const problem = read_one(c.text, after, &ours);
            bool const wrong = !problem.empty() || ours != c.bits;
            if (wrong && ++failures <= 20) {
                ADD_FAILURE() << c.text << (after.empty() ? " alone" : " with text after") << ": "
                              << (problem.empty() ? "bits " + hex_of(ours) : problem) << ", Python "
                              << hex_of(c.bits);
            }
        }
        if (document.size() > 1) document += ',';
        document += c.text;
    }
    document += ']';
    value read;
    ASSERT_TRUE(parse_value(document, &read, nullptr, nullptr, nullptr));
    ASSERT_EQ(read.kind(), vkARRAY);
    ASSERT_EQ(read.as_array().size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        value const& element = read.as_array()[i];
        uint64_t const ours = element.kind() == vkDOUBLE ? std::bit_cast<uint64_t>(element.as_double()) : 0;
        if ((element.kind() != vkDOUBLE || ours != cases[i].bits) && ++failures <= 40) {
            ADD_FAILURE() << cases[i].text << " in the document: bits " << hex_of(ours) << ", Python "
                          << hex_of(cases[i].bits);
        }
    }
    // In coordinate pairs and as members of an object, the other places
    // the reader takes numbers.
    std::string pairs = "[";
    std::string members = "{";
    for (size_t i = 0; i < cases.size(); ++i) {
        if (i % 2 == 0) pairs += i ? ",[" : "[";
        pairs += cases[i].text + (i % 2 == 0 && i + 1 < cases.size() ? "," : "]");
        char key[24];
        std::snprintf(key, sizeof key, "%08zu", i);
        members += std::string(i ? ",\"" : "\"") + key + "\":" + cases[i].text;
    }
    pairs += ']';
    members += '}';
    value read_pairs, read_members;
    ASSERT_TRUE(parse_value(pairs, &read_pairs, nullptr, nullptr, nullptr));
    ASSERT_TRUE(parse_value(members, &read_members, nullptr, nullptr, nullptr));
    ASSERT_EQ(read_pairs.as_array().size(), (cases.size() + 1) / 2);
    ASSERT_EQ(read_members.as_object().size(), cases.size());
    size_t i = 0;
    for (auto const& [key, member] : read_members.as_object()) {
        value const& in_pair = read_pairs.as_array()[i / 2].as_array()[i % 2];
        for (value const* element : {&in_pair, &member}) {
            uint64_t const ours = element->kind() == vkDOUBLE ? std::bit_cast<uint64_t>(element->as_double()) : 0;
            if ((element->kind() != vkDOUBLE || ours != cases[i].bits) && ++failures <= 60) {
                ADD_FAILURE() << cases[i].text << (element == &member ? " as a member" : " in a pair") << ": bits "
                              << hex_of(ours) << ", Python " << hex_of(cases[i].bits);
            }
        }
        ++i;
    }
    EXPECT_EQ(failures, 0);
}

}  // namespace
