// The derived globals of a dark and a light scheme against an independent
// model of the globals table in single precision (Python with numpy), and
// the integer keys, CSS texts and lightness class.

#include "tandril/text/syntax/scheme_globals.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "render/color_text.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/syntax/scheme_fixtures.h"

namespace {

// Reads a scheme (hex colour texts only, and var() of hex variables for
// the palette) and prints the 39 exported colours, then the styles of
// three built-in rules, as "key hex" lines.
char const* const globals_model = R"(
import json, re, sys
import numpy as np
f = np.float32
ONE, ZERO = f(1), f(0)

def unpack(text):
    h = text[1:]
    if not re.fullmatch(r'[0-9a-fA-F]+', h) or len(h) not in (3, 4, 6, 8):
        return None
    if len(h) in (3, 4): h = ''.join(c * 2 for c in h)
    if len(h) == 6: h += 'ff'
    return [f(int(h[i:i + 2], 16)) / f(255) for i in (0, 2, 4, 6)]

def blend(t, a, b): return [t * x + (ONE - t) * y for x, y in zip(a, b)]
def over(c, base): return blend(c[3], c, base)[:3] + [ONE]
def with_alpha(c, a): return c[:3] + [a]

def rgb_to_hsl(c):
    r, g, b, a = c
    mx, mn = max(r, g, b), min(r, g, b)
    d = mx - mn
    l = (mx + mn) / f(2)
    if d == 0: return [ZERO, ZERO, l, a]
    if r == mx: h = (g - b) / d + (f(6) if g < b else ZERO)
    elif g == mx: h = (b - r) / d + f(2)
    else: h = (r - g) / d + f(4)
    s = d / (f(2) - mx - mn) if l > f(0.5) else d / (mx + mn)
    return [h / f(6), s, l, a]

def channel(p, q, t):
    if t < 0: t += ONE
    if t > 1: t -= ONE
    if t < ONE / f(6): return p + (q - p) * f(6) * t
    if t < ONE / f(2): return q
    if t < f(2) / f(3): return p + (q - p) * (f(2) / f(3) - t) * f(6)
    return p

def hsl_to_rgb(c):
    h, s, l, a = c
    if s == 0: return [l, l, l, a]
    q = l * (ONE + s) if l < f(0.5) else l + s - l * s
    p = f(2) * l - q
    return [channel(p, q, h + ONE / f(3)), channel(p, q, h), channel(p, q, h - ONE / f(3)), a]

def scale_value(c, factor):
    r, g, b, a = c
    mx, mn = max(r, g, b), min(r, g, b)
    d = mx - mn
    s = ZERO if mx == 0 else d / mx
    v = mx * factor
    if d == 0: h = ZERO
    elif r > g and r > b: h = ((g - b) / d + (f(6) if g < b else ZERO)) / f(6)
    elif b >= g: h = ((r - g) / d + f(4)) / f(6)
    else: h = ((b - r) / d + f(2)) / f(6)
    fl = np.floor(f(6) * h)
    i, fr = int(fl) % 6, f(6) * h - fl
    p, q, t = v * (ONE - s), v * (ONE - s * fr), v * (ONE - s * (ONE - fr))
    return [[v, t, p], [q, v, p], [p, v, t], [p, q, v], [t, p, v], [v, p, q]][i] + [a]

def quantize(c): return [min(max(np.floor(f(255) * x + f(0.5)) / f(255), ZERO), ONE) for x in c]

def hue_distance(a, b):
    hi, lo = max(a, b), min(a, b)
    d = hi - lo
    return np.fmod(lo + ONE - hi, ONE) if d > f(0.5) else d

def distance(c1, c2):
    a, b = rgb_to_hsl(c1), rgb_to_hsl(c2)
    score = f(18) * hue_distance(a[0], b[0])
    ds, dl = abs(a[1] - b[1]), abs(a[2] - b[2])
    if b[1] < f(0.1): score += f(5)
    elif ds > f(0.5): score += ds
    if b[2] < f(0.15) or b[2] > f(0.85): score += f(5)
    elif dl > f(0.3): score += f(2) * dl
    return score

def hex_text(c):
    byte = lambda x: int(f(x) * f(255)) & 0xff
    out = '#%02x%02x%02x' % tuple(byte(x) for x in c[:3])
    return out + ('%02x' % byte(c[3]) if c[3] != ONE else '')

text = re.sub(r'^\s*//.*$', '', sys.stdin.read(), flags=re.M)
scheme = json.loads(text)
G = scheme.get('globals', {})
V = scheme.get('variables', {})
rules = scheme.get('rules', [])
aliases = {'storage.type': 'keyword.declaration'}
rule_fgs = [unpack(r['foreground']) for r in rules if 'foreground' in r]
rule_fgs += [unpack(r['foreground']) for r in rules if r['scope'] in aliases and 'foreground' in r]

def nearest(target):
    best, chosen = f(128), [ZERO, ZERO, ZERO, ONE]
    for fg in rule_fgs:
        d = distance(target, fg)
        if d < best: best, chosen = d, fg
    return target if chosen == [ZERO, ZERO, ZERO, ONE] else chosen

names = ['redish', 'orangish', 'yellowish', 'greenish', 'cyanish', 'bluish', 'purplish', 'pinkish']
hues = [f(x) for x in ('0', '0.1', '0.17', '0.3', '0.47', '0.6', '0.76', '0.87')]
P = {}
for name, hue in zip(names, hues):
    ideal = hsl_to_rgb([hue, ONE, f(0.5), ONE])
    P[name] = unpack(V['--' + name]) if '--' + name in V else nearest(ideal)

out = dict(P)
def as_is(key, current):
    c = unpack(G[key]) if key in G else None
    return c if c is not None else current
def over_base(key, current, base):
    if key not in G: return current
    c = unpack(G[key])
    return base if c is None else over(c, base)

bg = as_is('background', [ONE, ONE, ONE, ONE])[:3] + [ONE]
gutter = bg if 'background' in G else [ONE] * 4
caret = as_is('caret', [ZERO, ZERO, ZERO, ONE])
fg = [ZERO, ZERO, ZERO, ONE]
rulers = [f(0.25), f(0.25), f(0.25), ONE]
gutter_fg = gutter_fg_hi = [ZERO, ZERO, ZERO, ONE]
if 'foreground' in G:
    fg = over_base('foreground', fg, bg)
    gutter_fg, gutter_fg_hi, rulers = blend(f(0.5), fg, bg), blend(f(0.85), fg, bg), blend(f(0.25), fg, bg)
rulers = over_base('rulers', rulers, bg)
over_bg = lambda key, current: over_base(key, current, bg)
accent = over_bg('accent', P['bluish']) if 'accent' in G else P['bluish']
invisibles = over_bg('invisibles', None) if 'invisibles' in G else blend(f(0.35), fg, bg)
selection = [ZERO, ZERO, ONE, ONE]
inactive, inactive_border, selection_border = [f(0.6), f(0.6), f(0.6), ONE], [ZERO, ZERO, f(0.8), ONE], [ZERO, ZERO, f(0.8), ONE]
if 'selection' in G:
    selection = as_is('selection', selection)
    inactive = inactive_border = blend(f(0.5), selection, bg)
    selection_border = scale_value(selection, f(0.75))
line_highlight = as_is('line_highlight', [f(0.9), f(0.9), f(0.9), ONE])
block_caret = as_is('block_caret', None) if 'block_caret' in G else selection
block_caret_border = as_is('block_caret_border', None) if 'block_caret_border' in G else with_alpha(caret, caret[3] / f(2))
block_caret_underline = as_is('block_caret_underline', None) if 'block_caret_underline' in G else caret
unset = [ZERO] * 4
selection_fg = over_bg('selection_foreground', unset)
inactive_fg = over_bg('inactive_selection_foreground', selection_fg)
selection_border = as_is('selection_border', selection_border)
inactive = as_is('inactive_selection', inactive)
inactive_border = as_is('inactive_selection_border', inactive_border)
misspelling = over_bg('misspelling', [ONE, ZERO, ZERO, ONE])
minimap = over_bg('minimap_border', None) if 'minimap_border' in G else blend(f(0.5), caret, bg)
gutter = over_bg('gutter', gutter)
gutter_fg = over_bg('gutter_foreground', gutter_fg)
gutter_fg_hi = over_base('gutter_foreground_highlight', gutter_fg_hi, fg)
shadow = over_bg('shadow', None) if 'shadow' in G else scale_value(bg, f(0.5))
guide = over_bg('guide', None) if 'guide' in G else blend(f(0.15), fg, bg)
active_guide = over_bg('active_guide', None) if 'active_guide' in G else blend(f(0.35), fg, bg)
stack_guide = over_bg('stack_guide', None) if 'stack_guide' in G else active_guide
highlight = as_is('highlight', [ZERO, ZERO, ZERO, ONE]) if 'highlight' in G else blend(f(0.75), caret, bg)
find_fg = over_bg('find_highlight_foreground', [ZERO, ZERO, ZERO, ONE])
find = as_is('find_highlight', [ZERO, ZERO, ZERO, ONE]) if 'find_highlight' in G else [ONE, f(231) / f(255), f(146) / f(255), ONE]
area = as_is('find_area_highlight', [ZERO, ZERO, ZERO, ONE]) if 'find_area_highlight' in G else with_alpha(highlight, highlight[3] * f(0.3))
scroll = as_is('scroll_highlight', highlight)
scroll_selected = as_is('scroll_selected_highlight', find)
out.update({
    'accent': accent, 'active_guide': active_guide, 'background': bg, 'block_caret': block_caret,
    'block_caret_border': block_caret_border, 'block_caret_underline': block_caret_underline, 'caret': caret,
    'find_area_highlight': area, 'find_highlight': find, 'find_highlight_foreground': find_fg, 'foreground': fg,
    'guide': guide, 'gutter': gutter, 'gutter_foreground': gutter_fg, 'gutter_foreground_highlight': gutter_fg_hi,
    'highlight': highlight, 'inactive_selection': inactive, 'inactive_selection_border': inactive_border,
    'inactive_selection_foreground': inactive_fg, 'invisibles': invisibles, 'line_highlight': line_highlight,
    'minimap_border': minimap, 'misspelling': misspelling, 'rulers': rulers, 'scroll_highlight': scroll,
    'scroll_selected_highlight': scroll_selected, 'selection': selection, 'selection_border': selection_border,
    'selection_foreground': selection_fg, 'shadow': shadow, 'stack_guide': stack_guide})
for key in sorted(out): print(key, hex_text(out[key]))

# Built-in rules as resolved: the default rule's foreground is the global
# foreground as written; translucent rule colours lie over the background.
default_fg = unpack(G['foreground']) if 'foreground' in G else None
dark = max(bg[:3]) < f(0.6)
for scope, hue, alpha, add, sub in (('diff.deleted', 'redish', '0.15', '0.05', '0.2'),
                                    ('diff.inserted.char', 'greenish', '0.3', '0.1', '0.3')):
    back = over(with_alpha(P[hue], f(alpha)), bg)
    text = default_fg if default_fg is not None else [ZERO, ZERO, ZERO, ONE]
    hsl = rgb_to_hsl(text)
    hsl[2] = min(max(hsl[2] + f(add) if dark else hsl[2] - f(sub), ZERO), ONE)
    print(scope, hex_text(quantize(hsl_to_rgb(hsl))), hex_text(back))
region = blend(f(0.5), P['bluish'], selection)
region_fg = P['bluish'] if P['bluish'][3] == ONE else over(P['bluish'], bg)
region_bg = region if region[3] == ONE else over(region, bg)
print('region.bluish', hex_text(region_fg), hex_text(region_bg))
)";

// Writes the loaded scheme in the same layout as the Python model prints, so the two texts can be
// compared whole. The model sorts its keys, so the exported object has to iterate in sorted key
// order too, and a change in spacing or line ends on one side must be matched on the other.
std::string ours(test_support::loaded_scheme& scheme) {
    std::ostringstream out;
    // Going through the exported value rather than the fields also tests the export itself: its
    // key names, and that each colour comes out as a string.
    value const exported = scheme_globals_to_value(scheme.styler->globals);
    for (auto const& [key, text] : exported.as_object()) out << key << " " << text.as_string() << "\n";
    char buf[16];
    // The scopes stand in the order in which the model prints them after the colours. They need no
    // rules in the fixture, as they are resolved through built-in rules that take their colours
    // from the globals.
    for (char const* scope : {"diff.deleted", "diff.inserted.char", "region.bluish"}) {
        Style const& s = scheme.style(scope);
        // Foreground and background share buf, so the first text is put into the stream before the
        // second is formatted.
        out << scope << " " << format_hex_color(s.foreground, buf);
        out << " " << format_hex_color(s.background, buf) << "\n";
    }
    return out.str();
}

// Returns the whole file as text. A file that can't be opened gives an empty string rather than an
// error, which is why the caller checks for empty text before using it.
std::string fixture(std::string const& name) {
    std::ifstream in(test_support::source_dir() + "/tests/tandril/text/syntax/data/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs each fixture through the loader and through the model and expects identical text. The hex
// digits come from truncated channels, so a result that is off by one rounding step can show up as
// a different digit; the model therefore computes in single precision and follows a fixed order of
// operations. Changing a formula in the globals means changing it in the model as well.
TEST(scheme_globals, agree_with_the_single_precision_model) {
    for (std::string const name : {"Dusk.corvane-color-scheme", "Noon.corvane-color-scheme"}) {
        std::string const text = fixture(name);
        // Stops here on a missing fixture, so that the failure names the file instead of appearing
        // later as a load or Python error.
        ASSERT_FALSE(text.empty()) << name;
        test_support::scheme_test_loader loader;
        // The loader and the model get the same bytes. The model strips only comments that fill a
        // whole line, so a fixture can't have a comment after a value.
        loader.files["Packages/Fixtures/" + name] = text;
        auto scheme = test_support::load_scheme(loader, "Packages/Fixtures/" + name);
        ASSERT_FALSE(scheme->failure) << name;
        // The 39 keys are the 8 palette colours and the 31 other colours that the model adds to
        // them. A newly exported colour needs a new count here and an entry in the model.
        EXPECT_EQ(scheme_globals_to_value(scheme->styler->globals).as_object().size(), 39u);
        EXPECT_EQ(ours(*scheme), test_support::run_python(globals_model, text)) << name;
    }
}

}  // namespace

namespace {

// Loads a scheme that has globals and no rules. The globals argument is the inside of the JSON
// object, without its braces, for example "shadow_width": "3". With no rule colours to pick from,
// the palette stays at its ideal hues. The path is fixed, so a second call on the same loader
// replaces the first file.
std::unique_ptr<test_support::loaded_scheme> scheme_with_globals(test_support::scheme_test_loader& loader,
                                                                 std::string const& globals) {
    loader.files["Packages/G/G.corvane-color-scheme"] = "{\"globals\": {" + globals + "}}";
    return test_support::load_scheme(loader, "Packages/G/G.corvane-color-scheme");
}

// Checks how integer and shape keys are read from text: the limits, the fallback for text that is
// no number, and the effect that radius and style have on each other.
TEST(scheme_globals, integer_keys_and_shapes) {
    struct integer_case {
        char const* globals;
        // A pointer to member lets one table cover different fields; each row names the field it
        // checks, which need not be the key it sets.
        int32_t SchemeGlobals::*field;
        int32_t expected;
    };
    // Out-of-range numbers are handled in two ways. Corner radius and border width are clamped: 25
    // becomes 10, -3 becomes 1, and a border of 9 becomes 4. line_diff_width falls back instead,
    // so both 0 and 9 give 3 while 8 is kept. Text with no leading number gives 0 for the clamped
    // keys, but "7px" reads as 7. A square style forces the radius to 0, and a radius of 0 forces
    // the style to 0. A shadow_width of 0 counts as not given, so the background decides it.
    integer_case const cases[] = {
        {R"("block_caret_corner_radius": "25")", &SchemeGlobals::block_caret_corner_radius, 10},
        {R"("block_caret_corner_radius": "0", "block_caret_corner_style": "round")", &SchemeGlobals::block_caret_corner_style, 0},
        {R"("block_caret_corner_radius": "4", "block_caret_corner_style": "square")", &SchemeGlobals::block_caret_corner_radius, 0},
        {R"("block_caret_corner_radius": "-3")", &SchemeGlobals::block_caret_corner_radius, 1},
        {R"("block_caret_corner_radius": "wide")", &SchemeGlobals::block_caret_corner_radius, 0},
        {R"("block_caret_corner_style": "cut")", &SchemeGlobals::block_caret_corner_style, 2},
        {R"("block_caret_corner_style": "oval")", &SchemeGlobals::block_caret_corner_style, 1},
        {R"("selection_border_width": "-2")", &SchemeGlobals::selection_border_width, 1},
        {R"("selection_border_width": "9")", &SchemeGlobals::selection_border_width, 4},
        {R"("selection_border_width": "x")", &SchemeGlobals::selection_border_width, 0},
        {R"("selection_corner_radius": "7px")", &SchemeGlobals::selection_corner_radius, 7},
        {R"("selection_corner_style": "cut", "selection_corner_radius": "0")", &SchemeGlobals::selection_corner_style, 0},
        {R"("line_diff_width": "9")", &SchemeGlobals::line_diff_width, 3},
        {R"("line_diff_width": "0")", &SchemeGlobals::line_diff_width, 3},
        {R"("line_diff_width": "8")", &SchemeGlobals::line_diff_width, 8},
        {R"("background": "#000000")", &SchemeGlobals::shadow_width, 8},
        {R"("background": "#808080")", &SchemeGlobals::shadow_width, 5},
        {R"("background": "#7f7f7f")", &SchemeGlobals::shadow_width, 8},
        {R"("background": "#808080", "shadow_width": "0")", &SchemeGlobals::shadow_width, 5},
        {R"("shadow_width": "3")", &SchemeGlobals::shadow_width, 3},
    };
    for (auto const& c : cases) {
        // A new loader for each row keeps the rows independent of each other.
        test_support::scheme_test_loader loader;
        auto scheme = scheme_with_globals(loader, c.globals);
        ASSERT_FALSE(scheme->failure) << c.globals;
        // The member access in c.field binds tighter than the .* operator, so this reads the field
        // that the row names from the loaded globals.
        EXPECT_EQ(scheme->styler->globals.*c.field, c.expected) << c.globals;
    }
}

// Checks how the option words and colours of brackets, their contents and tags become styles, both
// with a colour given and with one derived from the caret and background.
TEST(scheme_globals, brackets_and_tags) {
    test_support::scheme_test_loader loader;
    // Black on white makes the derived mix easy to work out. Only brackets_foreground is given, so
    // the contents and the tags have to use the mix.
    auto scheme = scheme_with_globals(loader, R"("background": "#ffffff", "caret": "#000000",
        "brackets_options": "bold", "brackets_foreground": "#ff0000",
        "bracket_contents_options": "underline", "tags_options": "foreground squiggly_underline glow")");
    ASSERT_FALSE(scheme->failure);
    SchemeGlobals const& g = scheme->styler->globals;
    EXPECT_EQ(test_support::describe(g.brackets), "fg ff0000ff bg - b");
    // The caret mix: 0.65 of black over white.
    EXPECT_EQ(test_support::describe(g.bracket_contents), "fg - bg - u1");
    // describe leaves out the decoration colour, so it is checked on its own. "underline" without
    // "foreground" puts the mix here and leaves the text colour unset. The mix is 0.65 * 0 + 0.35
    // * 1 = 0.35, and 0.35 * 255 = 89.25 gives 89, hex 59, in each channel.
    EXPECT_EQ(test_support::packed_hex(g.bracket_contents.decoration), "ff595959");
    // With "foreground" among the options the same mix becomes the text colour. The squiggly
    // underline is described as u2, where the plain one above is u1.
    EXPECT_EQ(test_support::describe(g.tags), "fg ff595959 bg - g u2");
}

// Compares the three generated style sheets as exact text, then checks where a background changes
// from dark to light. A change in the spacing or rule order of the built-in CSS has to be repeated
// here.
TEST(scheme_globals, css_and_lightness_class) {
    test_support::scheme_test_loader loader;
    auto scheme = scheme_with_globals(loader, R"("background": "#102030", "foreground": "#e0e0e0",
        "popup_css": "p { margin: 0; }", "sheet_css": "h1 { color: red; }")");
    ASSERT_FALSE(scheme->failure);
    SchemeGlobals const& g = scheme->styler->globals;
    // All three sheets open with this block, trailing space included. The scheme gives no accent,
    // so accent equals bluish. The hex digits are truncated: bluish has hue 0.6, so its green is
    // (2/3 - 0.6) * 6 = 0.4, which in single precision falls just short of 102 of 255 and becomes
    // 101, hex 65.
    std::string const variables =
        "html { --background: #102030; --foreground: #e0e0e0; --accent: #0065ff; --redish: #ff0000; "
        "--orangish: #ff9900; --yellowish: #f9ff00; --greenish: #33ff00; --cyanish: #00ffd1; --bluish: #0065ff; "
        "--purplish: #8e00ff; --pinkish: #ff00c6; } ";
    // The scheme's own popup_css comes last, after a space, so at equal specificity its rules win
    // over the built-in ones.
    EXPECT_EQ(g.popup_css,
              variables +
                  "html { background-color: color(var(--background) blend(#fff 95%)); color: var(--foreground); } "
                  "html.light { background-color: color(var(--background) blend(#000 95%)); } a { color: "
                  "var(--bluish); } .error, .deleted { color: var(--redish); } .warning, .modified { color: "
                  "var(--orangish); } .success, .inserted { color: var(--greenish); } p { margin: 0; }");
    // No phantom_css was given, so the text ends with the built-in rules and has no trailing
    // space. Phantoms have a fully transparent background, and their error, warning and success
    // classes tint the background where the other two sheets colour the text.
    EXPECT_EQ(g.phantom_css,
              variables +
                  "html { background-color: #00000000; color: var(--foreground); } a { color: var(--bluish); } "
                  ".error, .deleted { background-color: color(var(--redish) blend(var(--background) 30%)); color: "
                  "var(--foreground); } .warning, .modified { background-color: color(var(--orangish) "
                  "blend(var(--background) 30%)); color: var(--foreground); } .success, .inserted { "
                  "background-color: color(var(--greenish) blend(var(--background) 30%)); color: "
                  "var(--foreground); }");
    // Sheets use the background unblended, unlike popups, and the scheme's sheet_css again follows
    // the built-in rules.
    EXPECT_EQ(g.sheet_css,
              variables +
                  "html { background-color: color(var(--background)); color: var(--foreground); } html.light { "
                  "background-color: color(var(--background)); } a { color: var(--bluish); } .error, .deleted { "
                  "color: var(--redish); } .warning, .modified { color: var(--orangish); } .success, .inserted { "
                  "color: var(--greenish); } h1 { color: red; }");
    struct class_case {
        char const* background;
        char const* expected;
    };
    // The two middle greys lie on either side of one half: 127 / 255 is about 0.498 and dark, 128
    // / 255 about 0.502 and light. The same pair separates the shadow widths 8 and 5 in the
    // integer table. The model's test for adjusting the text of the diff rules is a different one,
    // with a limit of 0.6 on the largest channel.
    class_case const cases[] = {{"#102030", "dark"}, {"#808080", "light"}, {"#7f7f7f", "dark"}, {"#ffffff", "light"}};
    for (auto const& c : cases) {
        // Each background gets its own loader and scheme, so g above still refers to the globals
        // of the first scheme.
        test_support::scheme_test_loader other;
        auto s = scheme_with_globals(other, std::string("\"background\": \"") + c.background + "\"");
        EXPECT_EQ(s->styler->globals.lightness_class, c.expected) << c.background;
    }
    // The class is worked out during a load; globals that were never loaded have an empty one,
    // neither dark nor light.
    EXPECT_EQ(SchemeGlobals().lightness_class, "");
}

}  // namespace
