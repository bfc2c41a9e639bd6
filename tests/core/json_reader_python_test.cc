// Differential test of the JSON reader against Python's json module: Python
// generates documents, reads them with json.loads and prints a canonical
// dump of what it read; the same dump of our value must match.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json_reader.h"
#include "core/value.h"
#include "tests/core/json_canonical.h"
#include "tests/support/oracle.h"

namespace {

// Writes each document three times: the strict text Python reads, the same
// document dressed with comments and trailing commas (for our reader only),
// and the canonical dump of json.loads(strict). A document is a random tree
// with varied spellings of the same data: escapes in either case, escaped
// surrogate pairs, integers at the 64-bit edges, floats from repr and %.17g,
// exponents, and runs of nesting up to our depth limit.
constexpr char generator_py[] = R"PY(
import json, random, struct, sys

sys.setrecursionlimit(20000)
rnd = random.Random(int(sys.argv[1]))
count = int(sys.argv[2])

GAP, TRAIL = object(), object()

def piece_string(s):
    out = ['"']
    for c in s:
        o = ord(c)
        r = rnd.random()
        if c in '"\\':
            out.append('\\' + c)
        elif c == '/' and r < 0.5:
            out.append('\\/')
        elif c in '\b\f\n\r\t' and r < 0.6:
            out.append({'\b': '\\b', '\f': '\\f', '\n': '\\n', '\r': '\\r', '\t': '\\t'}[c])
        elif o < 0x20 or r < 0.3:
            fmt = '\\u%04x' if rnd.random() < 0.5 else '\\u%04X'
            if o >= 0x10000:
                v = o - 0x10000
                out.append(fmt % (0xd800 + (v >> 10)) + fmt % (0xdc00 + (v & 0x3ff)))
            else:
                out.append(fmt % o)
        else:
            out.append(c)
    out.append('"')
    return ''.join(out)

def random_char():
    r = rnd.random()
    if r < 0.45: return chr(rnd.randrange(0x20, 0x7f))
    if r < 0.55: return chr(rnd.randrange(0, 0x20))
    if r < 0.7: return chr(rnd.randrange(0x80, 0x800))
    if r < 0.85: return chr(rnd.choice([rnd.randrange(0x800, 0xd800), rnd.randrange(0xe000, 0x10000)]))
    return chr(rnd.randrange(0x10000, 0x110000))

def random_text():
    return ''.join(random_char() for _ in range(rnd.choice([0, 1, 3, 8, 20, 40])))

EDGE_INTS = [0, 1, -1, 7, 2**31 - 1, -2**31, 2**32, 2**53, 2**53 + 1, 2**63 - 1, -2**63, -2**63 + 1]

def random_int_text():
    r = rnd.random()
    if r < 0.4: i = rnd.choice(EDGE_INTS)
    elif r < 0.7: i = rnd.randrange(-1000, 1000)
    else: i = rnd.randrange(-2**63, 2**63)
    return '-0' if i == 0 and rnd.random() < 0.2 else str(i)

def random_float_text():
    r = rnd.random()
    if r < 0.35:
        while True:
            x = struct.unpack('<d', rnd.getrandbits(64).to_bytes(8, 'little'))[0]
            if x == x and abs(x) != float('inf'): break
    elif r < 0.7:
        x = rnd.uniform(-1e6, 1e6) * 10.0 ** rnd.randrange(-30, 30)
    else:
        return rnd.choice(['0.0', '-0.0', '1E400', '-1e400', '1e-400', '-1e-400', '2.5e-324', '4.9e-324',
                           '1.7976931348623157e308', '1.7976931348623159e308', '2.2250738585072011e-308',
                           '0.1', '1e22', '1e23', '123456789012345678901234567890.0', '1.0e+0', '10E-1',
                           '9007199254740993.0', '0.30000000000000004', '1' + '0' * 400 + '.5', '0.' + '0' * 400 + '1'])
    text = repr(x) if rnd.random() < 0.6 else '%.17g' % x
    if 'e' in text and rnd.random() < 0.3: text = text.replace('e', 'E')
    if '.' not in text and 'e' not in text.lower(): text += '.0'
    return text

def gen(depth, budget):
    r = rnd.random()
    if depth >= 500 or budget[0] <= 0 or r < 0.45:
        k = rnd.random()
        if k < 0.1: return ['null']
        if k < 0.2: return [rnd.choice(['true', 'false'])]
        if k < 0.45: return [random_int_text()]
        if k < 0.7: return [random_float_text()]
        return [piece_string(random_text())]
    budget[0] -= 1
    out = []
    if r < 0.72:
        out.append('[')
        n = rnd.choice([0, 1, 2, 3, 5, 8])
        for i in range(n):
            if i: out.append(',')
            out += [GAP] + gen(depth + 1, budget) + [GAP]
        if n: out.append(TRAIL)
        out += [GAP, ']']
    else:
        out.append('{')
        n = rnd.choice([0, 1, 2, 3, 5, 8])
        keys = []
        for i in range(n):
            if i: out.append(',')
            if keys and rnd.random() < 0.1: key = rnd.choice(keys)
            else: key = random_text()
            keys.append(key)
            out += [GAP, piece_string(key), GAP, ':', GAP] + gen(depth + 1, budget) + [GAP]
        if n: out.append(TRAIL)
        out += [GAP, '}']
    return out

def deep(n):
    out = []
    for _ in range(n):
        if rnd.random() < 0.5: out += ['[', GAP]
        else: out += ['{', GAP, piece_string(random_text()), ':', GAP]
    out.append(random_int_text())
    closers = [']' if p == '[' else '}' for p in out if p in ('[', '{')]
    return out + [GAP] + [c for c in reversed(closers)]

def render(pieces, lenient):
    out = []
    for p in pieces:
        if p is GAP:
            out.append(rnd.choice(['', '', ' ', '\n', '\t', '\r\n', '  \n ']))
            if lenient and rnd.random() < 0.15:
                out.append(rnd.choice(['// note ' + random_text().replace('\n', ' ').replace('\r', ' ') + '\n',
                                       '/* ' + random_text().replace('*', '') + ' */', '/**/', '//\r\n']))
        elif p is TRAIL:
            if lenient and rnd.random() < 0.5: out.append(',')
        else:
            out.append(p)
    return ''.join(out)

def frame(b):
    return struct.pack('<I', len(b)) + b

out = sys.stdout.buffer
for i in range(count):
    if i % 50 == 0: pieces = deep(rnd.choice([1, 100, 300, 511]))
    else: pieces = [GAP] + gen(0, [rnd.choice([1, 5, 20, 60])]) + [GAP]
    strict = render(pieces, False)
    lenient = render(pieces, True)
    out.write(frame(strict.encode('utf-8')) + frame(lenient.encode('utf-8')) +
              frame(canon(json.loads(strict)).encode()))
)PY";

std::string read_canonical(std::string const& text, std::string* error) {
    value v;
    int line = 0, column = 0;
    char const* message = nullptr;
    if (!parse_value(text, &v, &line, &column, &message)) {
        *error = std::string(message) + " at " + std::to_string(line) + ":" + std::to_string(column);
        return {};
    }
    return json_canonical::canonical(v);
}

TEST(json_reader_python, generated_documents_read_as_json_loads_reads_them) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 is not installed";
    int const count = 3000;
    std::vector<std::string> items = json_canonical::unframe(
        test_support::run_python(std::string(json_canonical::canon_py) + generator_py, {}, {"1120", std::to_string(count)}));
    ASSERT_EQ(items.size(), 3u * count);
    int failures = 0;
    for (int i = 0; i < count && failures < 10; ++i) {
        std::string const& strict = items[3 * i];
        std::string const& lenient = items[3 * i + 1];
        std::string const& expected = items[3 * i + 2];
        std::string error;
        std::string got = read_canonical(strict, &error);
        EXPECT_EQ(got, expected) << "document " << i << " " << error << "\n" << strict.substr(0, 400);
        std::string got_lenient = read_canonical(lenient, &error);
        EXPECT_EQ(got_lenient, expected) << "document " << i << " with comments " << error << "\n"
                                         << lenient.substr(0, 400);
        failures += got != expected || got_lenient != expected;
    }
}

// The same documents as the elements of one array, a text large enough for
// its objects to take their blocks from the reader's chunks. The deeply
// nested ones are left out: the array's level would take them past the
// depth limit.
TEST(json_reader_python, generated_documents_in_one_array_read_as_json_loads_reads_them) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 is not installed";
    int const count = 3000;
    std::vector<std::string> items = json_canonical::unframe(
        test_support::run_python(std::string(json_canonical::canon_py) + generator_py, {}, {"1121", std::to_string(count)}));
    ASSERT_EQ(items.size(), 3u * count);
    std::string text = "[";
    std::vector<std::string const*> expected;
    for (int i = 0; i < count; ++i) {
        if (i % 50 == 0) continue;
        text += (expected.empty() ? "" : ",") + items[3 * i + 1];
        expected.push_back(&items[3 * i + 2]);
    }
    text += "]";
    ASSERT_GE(text.size(), 1000000u);
    value v;
    int line = 0, column = 0;
    char const* message = "";
    ASSERT_TRUE(parse_value(text, &v, &line, &column, &message)) << message << " at " << line << ":" << column;
    ASSERT_EQ(v.as_array().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(json_canonical::canonical(v.as_array()[i]), *expected[i]) << "element " << i;
}


// Large objects take the reader's other sorting paths: keys in byte order
// already, reversed, shuffled, numbered with a long shared prefix (whose
// byte order is not their numeric order), or alike in their first eight
// bytes; some keys repeat, anywhere in the object, and the last one read
// wins, as json.loads keeps it. Sizes lie on both sides of the points where
// the sort changes method.
constexpr char large_objects_py[] = R"PY(
import json, random, struct, sys

rnd = random.Random(int(sys.argv[1]))
count = int(sys.argv[2])

def key_text(i, style):
    if style == 'numbered': return 'package_%d' % i
    if style == 'alike': return 'abcdefgh' + rnd.choice(['', '\x00', 'a', '\xff', '\u00e9']) + '%03d' % (i % 900)
    if style == 'short': return chr(0x20 + i % 90) + ('' if i < 90 else chr(0x20 + i // 90 % 90))
    return ''.join(rnd.choice('ab\x00\u00e9\U0001f600') for _ in range(rnd.randrange(0, 12)))

def order(keys):
    r = rnd.random()
    if r < 0.3: return sorted(keys, key=lambda k: k.encode('utf-8'))
    if r < 0.45: return sorted(keys, key=lambda k: k.encode('utf-8'), reverse=True)
    rnd.shuffle(keys)
    return keys

def member_value(depth):
    r = rnd.random()
    if depth == 0 and r < 0.03: return large_object(1)
    if r < 0.4: return json.dumps(rnd.randrange(-10**6, 10**6))
    if r < 0.6: return json.dumps(rnd.random())
    return json.dumps(key_text(rnd.randrange(1000), 'random'))

def large_object(depth):
    n = rnd.choice([31, 32, 33, 63, 64, 65, 200, 3000 if depth == 0 else 100])
    style = rnd.choice(['numbered', 'alike', 'short', 'random'])
    keys = order([key_text(i, style) for i in range(n)])
    for _ in range(rnd.choice([0, 0, 1, 5])):
        keys.insert(rnd.randrange(len(keys) + 1), rnd.choice(keys))
    return '{' + ','.join(json.dumps(k) + ':' + member_value(depth) for k in keys) + '}'

def frame(b):
    return struct.pack('<I', len(b)) + b

out = sys.stdout.buffer
for _ in range(count):
    text = large_object(0)
    out.write(frame(text.encode('utf-8')) + frame(canon(json.loads(text)).encode()))
)PY";

TEST(json_reader_python, large_objects_read_as_json_loads_reads_them) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 is not installed";
    int const count = 150;
    std::vector<std::string> items = json_canonical::unframe(test_support::run_python(
        std::string(json_canonical::canon_py) + large_objects_py, {}, {"93", std::to_string(count)}));
    ASSERT_EQ(items.size(), 2u * count);
    for (int i = 0; i < count; ++i) {
        std::string error;
        std::string const got = read_canonical(items[2 * i], &error);
        ASSERT_EQ(got, items[2 * i + 1]) << "document " << i << " " << error << "\n" << items[2 * i].substr(0, 400);
    }
}

}  // namespace
