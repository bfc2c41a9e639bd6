// The CSS colour evaluator: the notation's edge cases as a table; names,
// hex and the function forms against Debian's color-string and
// color-convert; the color() adjusters against a golden table made with
// npm's css-color-function; the HSL and HWB forms against Python's colorsys
// in single precision.

#include "html/css_color.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <deque>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "html/css_parser.h"
#include "tests/support/oracle.h"

namespace {

// Parsed texts and the declarations of their variables, kept alive together.
class evaluator {
public:
    // "--name: text" pairs.
    void define(std::string const& name, std::string const& text) {
        // The name is copied into the deque first and the view is taken from that copy, since the
        // argument may be a temporary that dies after this call. The same goes for the text: it is
        // stored before it is parsed, so whatever the parsed values refer to lives as long as the
        // evaluator.
        texts.push_back(name);
        substring const n = texts.back();
        texts.push_back(text);
        css_declaration declaration;
        declaration.name = n;
        parse(texts.back(), &declaration.values);
        declarations.push_back(std::move(declaration));
        // The address is taken from the stored element, after the move. The address of the local
        // declaration would dangle as soon as this function returns.
        variables.insert(&declarations.back());
    }

    // The packed colour (red low), or -1 when it does not evaluate.
    int64_t packed(std::string const& text, bool with_variables = true) {
        // Queries are kept too, so the evaluator grows by one string a call. Earlier texts and
        // variables are left alone, and one evaluator can serve a whole table.
        texts.push_back(text);
        std::vector<css_value> values;
        parse(texts.back(), &values);
        color c;
        // A text counts as a colour only if it parses to exactly one component value. "12 red"
        // would give two and an empty text none, and both report -1 without reaching the
        // evaluator.
        if (values.size() != 1 || !evaluate_css_color(values[0], with_variables ? &variables : nullptr, &c, 0)) {
            return -1;
        }
        // The packed colour is an unsigned 32-bit number widened to 64 bits, so opaque white comes
        // out as 4294967295 and can't be mistaken for the -1 of a failure.
        return c.to_rgba32();
    }

private:
    static void parse(std::string const& text, std::vector<css_value>* out) {
        // Everything is parsed as the value of "color", variables included. The property name
        // matters to the parser: under "font-family" words would be joined into one value, and
        // under "line-height" a bare number would become a dimension.
        css_parser parser;
        parser.begin(text.data(), text.data() + text.size());
        parser.parse_component_values("color", out);
    }

    // Both containers are deques because push_back on a deque leaves references to existing
    // elements valid. A vector would move its elements when it grows, breaking the views into
    // short strings and the pointers that the variables hold.
    std::deque<std::string> texts;
    std::deque<css_declaration> declarations;
    css_variables variables;
};

uint32_t rgba(int r, int g, int b, int a) {
    // There is no masking, so each argument must lie in 0 to 255 or it spills into its neighbour.
    // The casts come before the shifts because 255 shifted left by 24 does not fit a signed int.
    // As an example, rgba(255, 0, 0, 128) is 0x800000ff.
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16 |
           static_cast<uint32_t>(a) << 24;
}

std::string hex(int64_t packed) {
    // Failure becomes a word, so a mismatch reads as "fails" against eight digits. The digits run
    // alpha, blue, green, red, which is the reverse of the CSS notation: opaque red prints as
    // ff0000ff.
    if (packed < 0) return "fails";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(packed));
    return buf;
}

TEST(css_color, edge_cases) {
    struct color_case {
        char const* text;
        int64_t expected;  // -1: fails
    };
    // Channels are rounded once, at packing: alpha 0.5 is 127.5 and gives 128. A blend's
    // percentage is the share of the first colour, so red with blue 25% is 63.75 and 191.25, or 64
    // and 191. The blank after a sign matters: "lightness(+ 10%)" raises red from 50% to 60%,
    // while "lightness(+10%)" sets it to 10%. Alpha is scaled instead: 0.5 with "+ 10%" is 0.55,
    // or 140.
    color_case const cases[] = {
        {"#fff", rgba(255, 255, 255, 255)},
        {"#ffff", rgba(255, 255, 255, 255)},
        {"#ffffff", rgba(255, 255, 255, 255)},
        {"#ffffffff", rgba(255, 255, 255, 255)},
        {"#0008", rgba(0, 0, 0, 0x88)},
        {"#12345", -1},
        {"#ggg", -1},
        {"#-12", -1},
        {"# ff", -1},
        {"#+fff", -1},
        {"#12g4", -1},
        {"#AbC", rgba(0xaa, 0xbb, 0xcc, 255)},
        {"transparent", rgba(0, 0, 0, 0)},
        {"Transparent", -1},
        {"RED", rgba(255, 0, 0, 255)},
        {"Red", rgba(255, 0, 0, 255)},
        {"\"r e d\"", rgba(255, 0, 0, 255)},
        {"\"red\"", rgba(255, 0, 0, 255)},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", -1},
        {"rebeccapurple", rgba(0x66, 0x33, 0x99, 255)},
        {"rgb(255, 0, 0)", rgba(255, 0, 0, 255)},
        {"rgb(256, 0, 0)", -1},
        {"rgb(255, 0)", -1},
        {"rgb(50%, 0, 0)", rgba(50, 0, 0, 255)},
        {"rgba(0, 0, 0, 0.5)", rgba(0, 0, 0, 128)},
        {"rgba(0, 0, 0, 50%)", -1},
        {"hsl(120, 100%, 50%)", rgba(0, 255, 0, 255)},
        {"hsl(120, 100, 50)", -1},
        {"hwb(0, 0%, 0%)", rgba(255, 0, 0, 255)},
        {"hwb(0, 0%, 0%, 0.5)", rgba(255, 0, 0, 128)},
        {"HSL(120, 100%, 50%)", -1},
        {"color(red blend(blue 25%))", rgba(64, 0, 191, 255)},
        {"color(rgba(255, 0, 0, 0.2) blend(blue 50%))", rgba(128, 0, 128, 51)},
        {"color(rgba(255, 0, 0, 0.2) blenda(blue 50%))", rgba(128, 0, 128, 153)},
        {"color(red blend(blue 25% lab))", -1},
        {"color(red blend(blue))", -1},
        {"color(red alpha(0.5))", rgba(255, 0, 0, 128)},
        {"color(red alpha(50%))", rgba(255, 0, 0, 128)},
        {"color(rgba(0,0,0,0.5) alpha(+ 10%))", rgba(0, 0, 0, 140)},
        {"color(red alpha(* 0.5))", -1},
        {"color(red lightness(+ 10%))", rgba(255, 51, 51, 255)},
        {"color(red lightness(+10%))", rgba(51, 0, 0, 255)},
        {"color(red lightness(50%))", rgba(255, 0, 0, 255)},
        {"color(red l(50))", -1},
        {"color(red l(x 10%))", rgba(255, 0, 0, 255)},
        {"color(red blackness(+ 20%))", rgba(204, 0, 0, 255)},
        {"color(white min-contrast(white 30))", -1},
        {"color(white min-contrast(white 4.5px))", -1},
        {"color(red)", rgba(255, 0, 0, 255)},
        {"color()", -1},
        {"color(red, blue)", -1},
        {"color(red 5)", -1},
        {"color(red l(10%) foo(1))", -1},
        {"12px", -1},
        {"inherit", -1},
    };
    evaluator e;
    for (auto const& c : cases) EXPECT_EQ(hex(e.packed(c.text)), hex(c.expected)) << c.text;
}

TEST(css_color, variables_and_their_depth) {
    evaluator e;
    e.define("--c", "blue");
    e.define("--border", "1px solid blue");
    e.define("--c0", "red");
    // Each variable refers to the one before it, down to --c0, which holds the only literal
    // colour. The chain is longer than the evaluator will follow, so both sides of the limit can
    // be probed below.
    for (int i = 1; i <= 40; ++i) e.define("--c" + std::to_string(i), "var(--c" + std::to_string(i - 1) + ")");
    EXPECT_EQ(hex(e.packed("var(--c)")), hex(rgba(0, 0, 255, 255)));
    // Without a variable set even a defined name fails.
    EXPECT_EQ(hex(e.packed("var(--c)", false)), "fails");
    // The variable exists, but it stands for three values and a colour needs one.
    EXPECT_EQ(hex(e.packed("var(--border)")), "fails");
    EXPECT_EQ(hex(e.packed("var(--missing)")), "fails");
    // A second argument makes var() fail although --c is defined; the fallback is not used in its
    // place.
    EXPECT_EQ(hex(e.packed("var(--c, red)")), "fails");
    EXPECT_EQ(hex(e.packed("color(var(--c) a(0.5))")), hex(rgba(0, 0, 255, 128)));
    // var(--cN) opens N + 1 levels of var() over the text "red" at the bottom.
    EXPECT_EQ(hex(e.packed("var(--c31)")), hex(rgba(255, 0, 0, 255)));
    // This one needs 33 levels. The line above passes with 32, so the two together pin the limit
    // exactly.
    EXPECT_EQ(hex(e.packed("var(--c32)")), "fails");
    EXPECT_EQ(hex(e.packed("var(--c40)")), "fails");
}

// Hand-derived: blenda mixes alpha as it mixes the channels; min-contrast
// walks towards black or white until the ratio is met (grey 0x76 is the
// first step of the bisection on white that reaches 4.5).
TEST(css_color, blenda_and_min_contrast) {
    struct color_case {
        char const* text;
        int64_t expected;
    };
    // In the first row the weights are 25% and 75%: red 63.75, blue 191.25 and alpha 0.75 * 255 =
    // 191.25 round to 64, 191 and 191. Mixing in hsl averages the hues, so red at 0 and lime at
    // 120 meet at 60, which is yellow. The last row asks for 21, the ratio of black on white,
    // which nothing reaches against #777; the walk then ends at white.
    color_case const cases[] = {
        {"color(rgba(255, 0, 0, 0) blenda(rgba(0, 0, 255, 1) 25%))", rgba(64, 0, 191, 191)},
        {"color(rgba(255, 0, 0, 1) blenda(transparent 50%))", rgba(128, 0, 0, 128)},
        {"color(red blenda(blue 100% hsl))", rgba(255, 0, 0, 255)},
        {"color(red blenda(lime 50% hsl))", rgba(255, 255, 0, 255)},
        {"color(black min-contrast(white))", rgba(0, 0, 0, 255)},
        {"color(white min-contrast(black))", rgba(255, 255, 255, 255)},
        {"color(white min-contrast(white 1))", rgba(255, 255, 255, 255)},
        {"color(white min-contrast(white))", rgba(0x76, 0x76, 0x76, 255)},
        {"color(#777 min-contrast(#777 21))", rgba(0xff, 0xff, 0xff, 255)},
    };
    evaluator e;
    for (auto const& c : cases) EXPECT_EQ(hex(e.packed(c.text)), hex(c.expected)) << c.text;
}

// Within `steps` of each other on every channel: one step is the packing's
// rounding.
bool near(uint32_t a, uint32_t b, int steps = 1) {
    // Channels are compared one byte at a time, because closeness of the whole numbers means
    // nothing: 0x00ff and 0x0100 differ by one, yet their low bytes are 255 apart. The bytes are
    // held as signed ints so that both subtractions below can go negative.
    for (int shift = 0; shift < 32; shift += 8) {
        int x = a >> shift & 0xff, y = b >> shift & 0xff;
        if (x - y > steps || y - x > steps) return false;
    }
    return true;
}

// Prints one line for each non-empty input line, in order, which is what lets the test pair
// answers with texts by index. The raw conversions keep their fractions, so each channel is
// rounded only once, at the end. Alpha comes as 0 to 1 and is scaled to 255 to match our packing.
char const* const node_oracle = R"(
const cs = require('color-string'), cc = require('color-convert');
const lines = require('fs').readFileSync(0, 'utf8').split('\n').filter(l => l.length);
for (const text of lines) {
    const got = cs.get(text);
    if (!got) { console.log('fails'); continue; }
    let [a, b, c, alpha] = got.value;
    let rgb = got.model === 'rgb' ? [a, b, c] : got.model === 'hsl' ? cc.hsl.rgb.raw(a, b, c) : cc.hwb.rgb.raw(a, b, c);
    console.log(rgb.map(x => Math.round(x)).concat([Math.round(alpha * 255)]).join(' '));
}
)";

// Texts both notations read the same way.
std::vector<std::string> differential_texts() {
    // The fixed seed gives the same texts on every run, and taking the remainder avoids the
    // library distributions, whose results differ between implementations. Adding or removing a
    // pick changes every random text after it.
    std::mt19937 rng(27);
    auto pick = [&](int n) { return static_cast<int>(rng() % n); };
    char const* const hex_digits = "0123456789abcdefABCDEF";
    char const* const names[] = {"red", "Teal", "goldenrod", "SlateGray", "rebeccapurple", "aliceblue", "yellowgreen",
                                 "navy", "DarkOliveGreen", "papayawhip", "black", "white"};
    std::vector<std::string> texts;
    for (int length : {3, 4, 6, 8}) {
        for (int i = 0; i < 12; ++i) {
            std::string t = "#";
            // There are 22 digits to choose from: ten decimal, six lower-case and six upper-case.
            // A larger bound would reach the string's terminator.
            for (int k = 0; k < length; ++k) t += hex_digits[pick(22)];
            texts.push_back(t);
        }
    }
    for (char const* name : names) texts.push_back(name);
    for (int i = 0; i < 50; ++i) {
        std::ostringstream t;
        int r = pick(256), g = pick(256), b = pick(256);
        if (i % 2) {
            t << "rgba(" << r << ", " << g << ", " << b << ", " << pick(101) / 100.0 << ")";
        } else {
            t << "rgb(" << r << "," << g << ", " << b << ")";
        }
        texts.push_back(t.str());
    }
    for (int i = 0; i < 60; ++i) {
        std::ostringstream t;
        // The bound of 361 lets hue 360 turn up, which has to wrap round to the same colour as 0.
        int h = pick(361), s = pick(101), l = pick(101);
        if (i % 3 == 0) {
            t << "hsla(" << h << ", " << s << "%, " << l << "%, " << pick(11) / 10.0 << ")";
        } else {
            t << "hsl(" << h << ", " << s << "%, " << l << "%)";
        }
        texts.push_back(t.str());
    }
    for (int i = 0; i < 60; ++i) {
        std::ostringstream t;
        // Whiteness and blackness are drawn independently, so their sum can pass 100%, as with 70%
        // and 60%. Such texts exercise the scaling that brings the pair back to a sum of one.
        int h = pick(361), w = pick(101), b = pick(101);
        t << "hwb(" << h << ", " << w << "%, " << b << "%";
        if (i % 3 == 0) t << ", " << pick(11) / 10.0;
        t << ")";
        texts.push_back(t.str());
    }
    return texts;
}

TEST(css_color, agrees_with_color_string_and_color_convert) {
    if (!test_support::have_program("node")) GTEST_SKIP() << "node is not installed (scripts/debian-packages)";
    std::vector<std::string> texts = differential_texts();
    // The same colours reached through nested variables, the oracle seeing the text at the bottom.
    evaluator e;
    // The two lists run in step: ours[i] is what our evaluator reads and texts[i] is what the
    // oracle reads for the same colour. Anything appended to one needs a partner in the other.
    std::vector<std::string> ours = texts;
    // Every fifth text is taken, up to index 195. That stays within the 230 generated ones and
    // touches hex, names, rgb, hsl and hwb alike. Each is reached through two variables, b naming
    // a and a holding the text.
    for (size_t i = 0; i < 40; ++i) {
        std::string const name = "--v" + std::to_string(i);
        e.define(name + "a", texts[i * 5]);
        e.define(name + "b", "var(" + name + "a)");
        ours.push_back("var(" + name + "b)");
        texts.push_back(texts[i * 5]);
    }
    // Our names ignore letter case; color-string's do not.
    std::string input;
    // The loop works on a copy, so the list keeps its original spelling for the messages. Only
    // bare names are lowered, "SlateGray" to "slategray"; a text with '#' or a bracket goes out as
    // it is.
    for (auto t : texts) {
        if (t[0] != '#' && t.find('(') == std::string::npos) {
            for (char& ch : t) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        }
        input += t + "\n";
    }
    auto run = test_support::run_command({"env", "NODE_PATH=/usr/share/nodejs", "node", "-e", node_oracle}, input);
    ASSERT_EQ(run.exit_status, 0);
    std::istringstream lines(run.out);
    for (size_t i = 0; i < texts.size(); ++i) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line)) << "no answer for " << texts[i];
        int64_t const got = e.packed(ours[i]);
        if (line == "fails") {
            EXPECT_EQ(hex(got), "fails") << ours[i];
            continue;
        }
        int r, g, b, a;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d %d %d %d", &r, &g, &b, &a), 4) << line;
        // This has to come before the cast below: -1 as an unsigned number is 0xffffffff, opaque
        // white, and a failure would then pass wherever the oracle answers white.
        ASSERT_GE(got, 0) << ours[i];
        EXPECT_TRUE(near(static_cast<uint32_t>(got), rgba(r, g, b, a)))
            << ours[i] << ": ours " << hex(got) << ", theirs " << hex(rgba(r, g, b, a));
    }
}

TEST(css_color, color_function_golden_table) {
    std::ifstream golden(test_support::source_dir() + "/tests/html/css_color_function_golden.txt");
    ASSERT_TRUE(golden) << "the golden table is missing";
    evaluator e;
    std::string line;
    int rows = 0;
    while (std::getline(golden, line)) {
        // A row is the colour text, a tab, and four decimal channels. The text itself holds spaces
        // and commas, hence the tab as separator. A blank line has no tab and stops the test.
        size_t const tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        std::string const text = line.substr(0, tab);
        int r, g, b, a;
        ASSERT_EQ(std::sscanf(line.c_str() + tab + 1, "%d %d %d %d", &r, &g, &b, &a), 4) << line;
        int64_t const got = e.packed(text);
        ASSERT_GE(got, 0) << text;
        // Their colour holds HSL rounded to whole degrees and percents
        // between adjusters, which moves a channel by up to two steps.
        EXPECT_TRUE(near(static_cast<uint32_t>(got), rgba(r, g, b, a), 2))
            << text << ": ours " << hex(got) << ", golden " << hex(rgba(r, g, b, a));
        ++rows;
    }
    // Without this an empty table would pass, having compared nothing.
    EXPECT_GT(rows, 0);
}

// colorsys in float32: hls_to_rgb for HSL, and HWB through HSV.
char const* const colorsys_oracle = R"(
import sys, colorsys, numpy as np
f = np.float32
for line in sys.stdin:
    kind, h, x, y = line.split()
    h, x, y = f(h) / f(360), f(x) / f(100), f(y) / f(100)
    if kind == 'hsl':
        rgb = colorsys.hls_to_rgb(h, y, x)
    else:
        if x + y > 1:
            x, y = x / (x + y), y / (x + y)
        v = f(1) - y
        s = f(0) if v == 0 else f(1) - x / v
        rgb = colorsys.hsv_to_rgb(h, s, v)
    print(' '.join(str(int(f(c) * f(255) + f(0.5))) for c in rgb))
)";

TEST(css_color, hsl_and_hwb_agree_with_colorsys) {
    std::mt19937 rng(2027);
    std::string input;
    std::vector<std::string> texts;
    for (int i = 0; i < 400; ++i) {
        bool const hsl = i % 2 == 0;
        int h = rng() % 361, x = rng() % 101, y = rng() % 101;
        // The oracle gets bare numbers and our evaluator the CSS text, built from the same three
        // draws. For hsl, x is saturation and y lightness; for hwb they are whiteness and
        // blackness. Colorsys takes lightness before saturation, so the script swaps them.
        input += std::string(hsl ? "hsl " : "hwb ") + std::to_string(h) + " " + std::to_string(x) + " " +
                 std::to_string(y) + "\n";
        texts.push_back(std::string(hsl ? "hsl(" : "hwb(") + std::to_string(h) + ", " + std::to_string(x) + "%, " +
                        std::to_string(y) + "%)");
    }
    std::istringstream expected(test_support::run_python(colorsys_oracle, input));
    evaluator e;
    for (auto const& text : texts) {
        int r, g, b;
        ASSERT_TRUE(expected >> r >> g >> b);
        int64_t const got = e.packed(text);
        ASSERT_GE(got, 0) << text;
        EXPECT_TRUE(near(static_cast<uint32_t>(got), rgba(r, g, b, 255)))
            << text << ": ours " << hex(got) << ", colorsys " << hex(rgba(r, g, b, 255));
    }
}

TEST(css_color, names_for_themes) {
    struct name_case {
        char const* text;
        int64_t expected;
    };
    // This lookup has its own answers: gray is 0xbe and Green is full green, as in the X11 colour
    // list, where CSS has 0x80 for both. Names with a blank are accepted, and "transparent" is no
    // name here although the CSS evaluator knows it.
    name_case const cases[] = {
        {"cornflowerblue", rgba(0x64, 0x95, 0xed, 255)},
        {"deepskyblue", rgba(0x00, 0xbf, 0xff, 255)},
        {"chocolate", rgba(0xd2, 0x69, 0x1e, 255)},
        {"coral", rgba(0xff, 0x7f, 0x50, 255)},
        {"gray", rgba(0xbe, 0xbe, 0xbe, 255)},
        {"Green", rgba(0, 0xff, 0, 255)},
        {"antique white", rgba(0xfa, 0xeb, 0xd7, 255)},
        {"#08f", rgba(0, 0x88, 0xff, 255)},
        {"#11223344", rgba(0x11, 0x22, 0x33, 0x44)},
        {"#12345", -1},
        {"transparent", -1},
        {"nosuchcolour", -1},
    };
    for (auto const& c : cases) {
        uint32_t packed = 0;
        bool const ok = parse_color_name(c.text, &packed);
        // The widening is needed for the failure case. Between a uint32_t and -1 the conditional
        // would yield a uint32_t, and a failed lookup would print as ffffffff instead of "fails".
        EXPECT_EQ(hex(ok ? int64_t{packed} : -1), hex(c.expected)) << c.text;
    }
    uint32_t argb = 0;
    ASSERT_TRUE(parse_hex_color("#11223344", &argb));
    // Alpha is written last in the text but lands in the top byte, with red below it and blue
    // lowest. The red-low packing used by the tests above would make the same colour 0x44332211.
    EXPECT_EQ(argb, 0x44112233u);
    EXPECT_EQ(pack_argb(color{1, 0, 0, 0.5f}), 0x80ff0000u);
}

}  // namespace
