// Colour modifiers read from and printed to their text form, against a
// float32 model in Python, and the edge cases of the text form.

#include "ui/theme/color_modifier_text.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <sstream>

#include "html/css_parser.h"
#include "tests/support/oracle.h"

namespace {

// The model works in float32 as the C++ does: every operation of the C++
// is one operation rounded to float32 here. Its hue conversions are
// checked against colorsys on the way.
char const* const modifier_model = R"(
import sys, math, re, colorsys
import numpy as np

def r(x): return float(np.float32(x))
third, sixth, two_thirds = r(1/3), r(1/6), r(2/3)

def to_hsl(c):
    R, G, B, A = c
    mx, mn = max(R, G, B), min(R, G, B)
    d = r(mx - mn); l = r(r(mx + mn) / 2)
    if d == 0: return [0.0, 0.0, l, A]
    if R == mx: h = r(r(r(G - B) / d) + (6 if G < B else 0))
    elif G == mx: h = r(r(r(B - R) / d) + 2)
    else: h = r(r(r(R - G) / d) + 4)
    s = r(d / r(r(2 - mx) - mn)) if l > 0.5 else r(d / r(mx + mn))
    out = [r(h / 6), s, l, A]
    ch, cl, cs = colorsys.rgb_to_hls(R, G, B)
    assert abs(cl - l) < 1e-5 and (s < 1e-4 or abs(cs - s) < 1e-4), (c, out)
    return out

def hue(p, q, t):
    if t < 0: t = r(t + 1)
    if t > 1: t = r(t - 1)
    if t < sixth: return r(p + r(r(r(q - p) * 6) * t))
    if t < 0.5: return q
    if t < two_thirds: return r(p + r(r(r(q - p) * r(two_thirds - t)) * 6))
    return p

def from_hsl(c):
    h, s, l, a = c
    if s == 0: return [l, l, l, a]
    q = r(l * r(1 + s)) if l < 0.5 else r(r(l + s) - r(l * s))
    p = r(r(2 * l) - q)
    return [hue(p, q, r(h + third)), hue(p, q, h), hue(p, q, r(h - third)), a]

def to_hwb(c):
    R, G, B, A = c
    mx, mn = max(R, G, B), min(R, G, B)
    if mx == mn: return [0.0, mn, r(1 - mx), A]
    if R == mn: k, x = 3, r(G - B)
    elif G == mn: k, x = 5, r(B - R)
    else: k, x = 1, r(R - G)
    return [r(r(k - r(x / r(mx - mn))) / 6), mn, r(1 - mx), A]

def from_hwb(c):
    h, w, b, a = c
    if r(w + b) > 1:
        total = r(w + b); w = r(w / total); b = r(b / total)
    v = r(1 - b)
    e = math.floor(r(6 * h)); f = r(r(6 * h) - e)
    x = r(w + r(r(v - w) * (r(1 - f) if e % 2 else f)))
    return {1: [x, v, w], 2: [w, v, x], 3: [w, x, v], 4: [x, w, v], 5: [v, w, x]}.get(e, [v, x, w]) + [a]

def mix(t, c1, c2): return [r(r(t * x) + r(r(1 - t) * y)) for x, y in zip(c1, c2)]

def mix_hue(t, c1, c2):
    out = mix(t, c1, c2)
    hmax, hmin = max(c1[0], c2[0]), min(c1[0], c2[0])
    w = t if c1[0] >= c2[0] else r(1 - t)
    d = r(hmax - hmin)
    if d > r(0.5000001): out[0] = math.fmod(r(r(hmin + 1) + r(w * r(hmax - r(hmin + 1)))), 1.0)
    else: out[0] = r(hmin + r(w * d))
    return out

def clamp(x): return min(max(x, 0.0), 1.0)
def quantise(c): return [clamp(r(math.floor(r(r(255 * x) + 0.5)) / 255)) for x in c]
def byte(x): return 0 if not x > 0 else 255 if x >= 1 else int(r(r(x * 255) + 0.5))
def pack(c): return sum(byte(x) << (8 * i) for i, x in enumerate(c))
def unpack_hex(h):
    h = h[1:]
    if len(h) == 6: h += 'ff'
    return [r(int(h[i:i + 2], 16) / 255) for i in (0, 2, 4, 6)]

variables = {}
piece = re.compile(r'(s|saturation|l|lightness)\((?:([-+*]) )?([-+]?[0-9.]+)%\)'
                   r'|blend\((#[0-9a-f]+|var\(--(c[0-9])\)) ([0-9.]+)%(?: (rgb|hsl|hwb))?\)|(\S+)')

def parse(text):
    out = []
    for m in piece.finditer(text):
        if m.group(8): return None
        if m.group(1):
            op = {None: 'set', '+': 'add', '-': 'sub', '*': 'mul'}[m.group(2)]
            out.append(('s' if m.group(1)[0] == 's' else 'l', op, clamp(r(float(m.group(3)) / 100))))
        else:
            colour = variables[m.group(5)] if m.group(5) else unpack_hex(m.group(4))
            p = float(m.group(6))
            if p > 100: return None
            out.append(('blend', m.group(7) or 'rgb', r(p / 100), colour))
    return out

def apply(mods, c):
    for m in mods:
        if m[0] == 'blend':
            space, t, b = m[1], m[2], m[3]
            if space == 'rgb': c = mix(t, c, b)
            elif space == 'hsl': c = from_hsl(mix_hue(t, to_hsl(c), to_hsl(b)))
            else: c = from_hwb(mix_hue(t, to_hwb(c), to_hwb(b)))
        else:
            hsl = to_hsl(c)
            i = 1 if m[0] == 's' else 2
            x, a = hsl[i], m[2]
            x = {'set': a, 'add': r(x + a), 'sub': r(x - a), 'mul': r(x * a)}[m[1]]
            hsl[i] = clamp(x)
            c = from_hsl(hsl)
        c = quantise(c)
    return c

def percent(a): return '%d%%' % math.floor(r(a * 100) + 0.5)
def hex_text(c):
    digits = ''.join('%02x' % (int(r(x * 255)) & 0xff) for x in c[:3])
    return '#' + digits + ('' if c[3] == 1 else '%02x' % (int(r(c[3] * 255)) & 0xff))

def show(mods):
    parts = []
    for m in mods:
        if m[0] == 'blend': parts.append('blend(%s %s %s)' % (hex_text(m[3]), percent(m[2]), m[1]))
        else: parts.append('%s(%s%s)' % (m[0], {'set': '', 'add': '+ ', 'sub': '- ', 'mul': '* '}[m[1]], percent(m[2])))
    return ' '.join(parts)

for line in sys.stdin:
    line = line.rstrip('\n')
    if line.startswith('var '):
        _, name, value = line.split(' ')
        variables[name] = unpack_hex(value)
        continue
    text, colour = line.split('\t')
    mods = parse(text)
    if mods is None:
        print('FAIL')
    else:
        print('%08x %s' % (pack(apply(mods, unpack_hex(colour))), show(mods)))
)";

// Modifier texts of the model's grammar, some of them failing as a whole.
class modifier_texts {
public:
    explicit modifier_texts(uint32_t seed) : random(seed) {}

    // The lowest byte is red and is printed first: 0xff102030 becomes #302010ff. Without alpha
    // snprintf still gets four values and ignores the one the format does not use.
    std::string hex(uint32_t packed, bool with_alpha) {
        char text[16];
        std::snprintf(text, sizeof text, with_alpha ? "#%02x%02x%02x%02x" : "#%02x%02x%02x", packed & 0xff,
                      packed >> 8 & 0xff, packed >> 16 & 0xff, packed >> 24);
        return text;
    }
    uint32_t packed() { return static_cast<uint32_t>(random()); }
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

    // Whole percentages print back to the same amount; fractions do not.
    std::string percentage(int max, bool* whole) {
        // Drawn in hundredths of a percent: 3745 is printed as 37 three times out of four,
        // otherwise as 37.45, and then whole is cleared. A multiple of 100 is printed without a
        // fraction.
        int const hundredths = pick(max * 100 + 1);
        if (pick(4) != 0 || hundredths % 100 == 0) return std::to_string(hundredths / 100);
        *whole = false;
        char text[16];
        std::snprintf(text, sizeof text, "%d.%02d", hundredths / 100, hundredths % 100);
        return text;
    }

    // Half the texts change a channel and half blend a colour. whole is only ever cleared and
    // fails only ever set, so the caller can pass the same two flags for each part of a longer
    // text.
    std::string adjustment(bool* whole, bool* fails) {
        static char const* const channels[] = {"s", "saturation", "l", "lightness"};
        // With a space the sign is an operation, without one it belongs to the number: l(+ 10%)
        // adds a tenth, l(+10%) sets the lightness to a tenth, and l(-10%) sets it to 0 after
        // clamping.
        static char const* const signs[] = {"", "+ ", "- ", "* ", "+", "-"};
        static char const* const spaces[] = {"", " rgb", " hsl", " hwb"};
        if (pick(2) == 0) {
            std::string const sign = signs[pick(6)];
            bool const signed_number = sign == "+" || sign == "-";
            // Amounts up to 160 go past the limit, so clamping to 100 percent is covered too.
            std::string amount = percentage(signed_number ? 100 : 160, whole);
            return std::string(channels[pick(4)]) + "(" + sign + amount + "%)";
        }
        // Names --c0 to --c7, which the test has to define on both sides before the first case.
        std::string colour = pick(3) == 0 ? "var(--c" + std::to_string(pick(8)) + ")" : hex(packed(), pick(2) == 0);
        // About one blend in forty asks for more than 100 percent. Unlike a channel's amount this
        // is not clamped: the whole text fails.
        bool const over = pick(40) == 0;
        std::string amount = over ? std::to_string(101 + pick(50)) : percentage(100, whole);
        if (over) *fails = true;
        return "blend(" + colour + " " + amount + "%" + spaces[pick(4)] + ")";
    }

    // Every pick advances this generator, so one more call anywhere changes the texts that follow
    // it.
    std::mt19937 random;
};

// Keeps the strings and declarations that css_variables and the parser are given pointers to. A
// deque leaves its elements where they are when more are pushed at the end, while a vector may
// move them.
struct variable_set {
    void define(std::string name, std::string text) {
        texts.push_back(std::move(name));
        substring const n = texts.back();
        texts.push_back(std::move(text));
        css_declaration declaration;
        declaration.name = n;
        css_parser parser;
        parser.begin(texts.back().data(), texts.back().data() + texts.back().size());
        parser.parse_component_values("", &declaration.values);
        declarations.push_back(std::move(declaration));
        variables.insert(&declarations.back());
    }
    std::deque<std::string> texts;
    std::deque<css_declaration> declarations;
    css_variables variables;
};

TEST(color_modifier_text, parse_apply_and_print_match_the_python_model) {
    // Imports numpy itself, because an installed python3 alone is not enough for the model's
    // float32 arithmetic.
    if (test_support::run_command({"python3", "-c", "import numpy"}).exit_status != 0) {
        GTEST_SKIP() << "python3-numpy is missing";
    }
    modifier_texts make(65);
    variable_set vars;
    std::string input;
    for (int i = 0; i < 8; ++i) {
        std::string const colour = make.hex(make.packed(), true);
        // The same colour goes to both sides, under --c0 here and as c0 to the model, which leaves
        // out the dashes. These lines come before the cases, since the model reads its input in
        // order.
        vars.define("--c" + std::to_string(i), colour);
        input += "var c" + std::to_string(i) + " " + colour + "\n";
    }
    struct case_ {
        std::string text;
        uint32_t colour;
        bool whole = true;
        bool fails = false;
    };
    std::vector<case_> cases;
    for (int i = 0; i < 2000; ++i) {
        case_ k;
        // One to four adjustments, applied in order, each to the result of the one before.
        int const count = 1 + make.pick(4);
        for (int j = 0; j < count; ++j) {
            if (j) k.text += " ";
            k.text += make.adjustment(&k.whole, &k.fails);
        }
        // About one text in fifty ends in an unknown function, which makes the good parts before
        // it fail too.
        if (make.pick(50) == 0) {
            k.text += " foo(1)";
            k.fails = true;
        }
        k.colour = make.packed();
        // The texts hold spaces, so a tab parts text and colour. This has to happen before k is
        // moved into cases.
        input += k.text + "\t" + make.hex(k.colour, true) + "\n";
        cases.push_back(std::move(k));
    }
    std::istringstream expected(test_support::run_python(modifier_model, input));
    int failing = 0;
    for (case_ const& k : cases) {
        std::string line;
        ASSERT_TRUE(std::getline(expected, line)) << k.text;
        color_modifier m;
        bool const parsed = parse_color_modifier(substring(k.text), &vars.variables, &m);
        if (line == "FAIL") {
            ++failing;
            // A refusal by the model must be one the generator caused, and a refused text leaves
            // no adjustments behind, not even the good ones.
            EXPECT_TRUE(k.fails) << k.text;
            EXPECT_FALSE(parsed) << k.text;
            EXPECT_TRUE(m.adjustments.empty()) << k.text;
            continue;
        }
        ASSERT_TRUE(parsed) << k.text;
        char packed[16];
        // Both sides pack red into the lowest byte, so colour and printed text can be compared as
        // one line: eight hex digits, a space, the modifier.
        std::snprintf(packed, sizeof packed, "%08x", m.apply(color::from_rgba32(k.colour)).to_rgba32());
        EXPECT_EQ(std::string(packed) + " " + to_string(m), line) << k.text;
        // 37.45% is printed as 37%, which reads back as another amount, so only whole percentages
        // are sent round.
        if (!k.whole) continue;
        color_modifier again;
        // No variables are needed: the printed text has their colours in place of their names.
        EXPECT_TRUE(parse_color_modifier(substring(to_string(m)), nullptr, &again));
        EXPECT_EQ(again, m) << k.text << " printed as " << to_string(m);
    }
    EXPECT_GT(failing, 0) << "the sample holds failing texts";
}

// The result of the parse is dropped, so a failing text comes out as an empty modifier here.
color_modifier parsed(char const* text) {
    color_modifier m;
    parse_color_modifier(text, nullptr, &m);
    return m;
}

TEST(color_modifier_text, edge_cases) {
    struct edge {
        char const* text;
        bool ok;
        char const* printed;  // the canonical text when it parses
    };
    // Channel amounts are clamped, so s(150%) becomes s(100%), but a blend of 120% is refused. A
    // semicolon ends the text, and what follows does not count. The printed form is canonical:
    // short names, six or eight hex digits, whole percentages and the colour space written out.
    edge const cases[] = {
        {"l(+ 10%)", true, "l(+ 10%)"},
        {"l(+10%)", true, "l(10%)"},
        {"l(-10%)", true, "l(0%)"},
        {"s(150%)", true, "s(100%)"},
        {"s(* 50%)", true, "s(* 50%)"},
        {"s(120%)", true, "s(100%)"},
        {"blend(#ff0000 120%)", false, ""},
        {"blend(red 50% lab)", false, ""},
        {"blend(red)", false, ""},
        {"blend(red, 50%)", false, ""},
        {"l(10%) foo(1)", false, ""},
        {"l(10%) 5", false, ""},
        {"l(10%); foo(1) bar", true, "l(10%)"},
        {"l(+ 10.4%)", true, "l(+ 10%)"},
        {"blend(#fff 50%)", true, "blend(#ffffff 50% rgb)"},
        {"blend(#00000000 50% hwb)", true, "blend(#00000000 50% hwb)"},
        {"lightness(5%) saturation(- 5%)", true, "l(5%) s(- 5%)"},
        {"l(10px)", false, ""},
        {"l(~ 10%)", false, ""},
        {"blend(var(--accent) 50%)", false, ""},
        {"   ", true, ""},
    };
    for (edge const& e : cases) {
        color_modifier m;
        // Two leftover adjustments show that both outcomes replace the list: a refused text
        // empties it, and so does one of spaces.
        m.adjustments.resize(2);
        EXPECT_EQ(parse_color_modifier(e.text, nullptr, &m), e.ok) << e.text;
        EXPECT_EQ(to_string(m), e.printed) << e.text;
    }

    color_modifier untouched = parsed("l(10%)");
    // The empty text differs from the one of three spaces above, which is accepted too but clears
    // the list.
    EXPECT_TRUE(parse_color_modifier("", nullptr, &untouched));
    EXPECT_EQ(untouched, parsed("l(10%)")) << "an empty text changes nothing";

    EXPECT_FLOAT_EQ(parsed("l(+ 10%)").adjustments[0].amount, 0.1f);
    EXPECT_EQ(parsed("l(+ 10%)").adjustments[0].operation, color_adjustment::add);
    EXPECT_FLOAT_EQ(parsed("s(150%)").adjustments[0].amount, 1.0f);

    // Half of white and half of transparent black gives 0.5 in all four channels. The result is
    // then rounded to bytes, floor(127.5 + 0.5) = 128, which is why r is 128 / 255 and not 0.5.
    color const grey = parsed("blend(#00000000 50%)").apply(color{1, 1, 1, 1});
    EXPECT_EQ(grey.to_rgba32(), 0x80808080u) << "alpha blends too";
    EXPECT_EQ(grey.r, 128.0f / 255);

    // A grey has no saturation, so each channel equals the lightness: 64 / 255 + 0.2 is 115 / 255,
    // and 115 is 0x73.
    color const lighter = parsed("l(+ 20%)").apply(color::from_rgba32(0xff404040u));
    EXPECT_EQ(lighter.to_rgba32(), 0xff737373u) << "0x40 and 0.2 of lightness";
}

TEST(color_modifier_text, an_amount_of_five_hundredths_prints_as_5) {
    color_modifier m;
    color_adjustment a;
    a.kind = color_adjustment::lightness;
    a.operation = color_adjustment::subtract;
    // A float holds 0.05 only nearly; printing rounds a hundred times the amount to the nearest
    // whole percent.
    a.amount = 0.05f;
    m.adjustments = {a};
    string_buffer out;
    out.append(substring("x"));
    print_color_modifier(m, &out);
    EXPECT_EQ(out.str(), "x l(- 5%)") << "a space before the first when the buffer holds text";
}

TEST(color_modifier_text, value_forms) {
    color_modifier m = parsed("s(10%)");
    // A value of the wrong kind is refused before it touches m, whereas a text that fails to
    // parse, like the last one here, leaves m empty.
    EXPECT_FALSE(from_value(value::make_int(3), &m));
    EXPECT_EQ(m, parsed("s(10%)")) << "other kinds leave it";
    EXPECT_TRUE(from_value(value("blend(#fff 50% hsl)"), &m));
    EXPECT_EQ(to_value(m), value("blend(#ffffff 50% hsl)"));
    EXPECT_FALSE(from_value(value("bogus(1)"), &m));
    EXPECT_TRUE(m.adjustments.empty()) << "a text that does not parse leaves it empty";
}

}  // namespace
