// Regions of a "Para" view as HTML: spans only where the scheme's style
// differs from its defaults, regions cut at their ends, the enclosing div,
// minihtml white space, and the locale-proof font size. Python's html.parser
// reads exports back as an independent check of the text.

#include "tandril/text/renderer/styled_text_as_html.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "tandril/text/syntax/styler.h"
#include "tandril/text/view/copy_as_html.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/view/paragraph_view.h"

namespace {

using paragraph_testing::paragraph_view;

// Exports regions of small "Para" views through styled_text_as_html and compares the markup, or
// the text an HTML parser reads back from it, with what is expected. html_view gives each test a
// view with known default colours; a test adds its rules first and then calls html() or whole().
// Exact strings pin down spans, escapes and the enclosing div, while the round trips through
// parsed_text cover longer texts and regions cut inside tokens.
color from_hex(uint32_t rgba) { return color::from_rgba32(rgba); }

// Foreground #101010 and background #f0f0f0, with rules of the tests' own.
struct html_view {
    explicit html_view(std::string const& text) : v(text, "Para", false) {
        // A styler of its own keeps the rules a test adds apart from the scheme the view came
        // with.
        v.view->color_scheme = SP<Styler>(new Styler);
        v.view->style.globals.foreground = from_hex(0xff101010);
        v.view->style.globals.background = from_hex(0xfff0f0f0);
        // The same colour as the global foreground, so that text no rule matches does not differ
        // from the defaults and needs no span.
        v.view->color_scheme->shared()->default_rule.foreground = from_hex(0xff101010);
    }
    void rule(char const* selector, RuleStyle const& style) {
        v.view->color_scheme->shared()->add_rule(substring(selector), style);
        // Clearing goes with every added rule, so tests should add rules through this method and
        // not on shared() directly.
        v.view->color_scheme->clear();
    }
    // Each call writes into a new buffer, so several exports in one test do not run together.
    std::string html(SelectionSet const& regions, uint32_t flags = 0) {
        string_buffer out;
        return styled_text_as_html(*v.view, regions, flags, &out).str();
    }
    // The end is the buffer's size in characters, which is less than the UTF-8 byte count once the
    // text has letters such as é.
    std::string whole(uint32_t flags = 0) { return html(SelectionSet(SelectionRegion(0, v.buffer->size())), flags); }
    paragraph_view v;
};

RuleStyle font_style(uint8_t bold, uint8_t italic, uint8_t underline, uint8_t glow) {
    RuleStyle style;
    style.font_style_set = 1;
    style.bold = bold;
    style.italic = italic;
    style.underline = underline;
    style.glow = glow;
    return style;
}

// The text content html.parser reads from the export.
std::string parsed_text(std::string const& html) {
    // With convert_charrefs the parser hands over &amp; as & already, but it may hold back text at
    // the end of the input until close(), so close() has to come before the join. A br tag counts
    // as a newline, as the export writes one for it.
    return test_support::run_python(
        "import sys, html.parser\n"
        "class P(html.parser.HTMLParser):\n"
        "    def __init__(self):\n"
        "        super().__init__(convert_charrefs=True); self.out = []\n"
        "    def handle_starttag(self, tag, attrs):\n"
        "        if tag == 'br': self.out.append('\\n')\n"
        "    def handle_data(self, d): self.out.append(d)\n"
        "p = P(); p.feed(sys.stdin.read()); p.close()\n"
        "sys.stdout.write(''.join(p.out))\n",
        html);
}

TEST(StyledTextAsHtmlTest, PlainTextHasNoSpans) {
    html_view h("int a = b & c < d;\nx > \"y\"");
    // In text only & and < are escaped; > and the quotes stay as they are.
    EXPECT_EQ(h.whole(), "int a = b &amp; c &lt; d;<br>x > \"y\"");
}

TEST(StyledTextAsHtmlTest, StyledTokensGetSpansInOrder) {
    // Colours have red in the low byte: 0xff0000ff is written #ff0000, and 0x80ff0000 is blue with
    // its alpha appended, #0000ff80. Opaque colours get no alpha digits. The glow takes the
    // default foreground, #101010, as these rules set no other.
    struct {
        char const* name;
        RuleStyle style;
        char const* css;
    } cases[] = {
        {"colour", [] { RuleStyle s; s.foreground = from_hex(0xff0000ff); return s; }(), "color:#ff0000;"},
        {"alpha", [] { RuleStyle s; s.foreground = from_hex(0x80ff0000); return s; }(), "color:#0000ff80;"},
        {"background", [] { RuleStyle s; s.background = from_hex(0xff00ffff); return s; }(),
         "background-color:#ffff00;"},
        {"underline", font_style(0, 0, underline_plain, 0), "text-decoration:underline;"},
        {"squiggly", font_style(0, 0, underline_squiggly, 0),
         "text-decoration:underline;text-decoration-style:wavy;"},
        {"stippled", font_style(0, 0, underline_stippled, 0),
         "text-decoration:underline;text-decoration-style:dashed;"},
        {"bold", font_style(1, 0, 0, 0), "font-weight:bold;"},
        {"italic", font_style(0, 1, 0, 0), "font-style:italic;"},
        {"bold glow", font_style(1, 0, 0, 1), "font-weight:bold;text-shadow:0 0 .5em #101010;"},
    };
    for (auto& c : cases) {
        html_view h("a \"s\" b");
        h.rule("string", c.style);
        // The opening quote, the s and the closing quote are three tokens, and each gets its own
        // span although the styles are equal.
        EXPECT_EQ(h.whole(), std::string("a <span style=\"") + c.css + "\">\"</span><span style=\"" + c.css +
                                 "\">s</span><span style=\"" + c.css + "\">\"</span> b")
            << c.name;
    }
}

TEST(StyledTextAsHtmlTest, GlowAloneAndSchemeBackgroundGetNoSpan) {
    html_view h("a \"s\" b");
    // A glow is exported only together with bold, as the "bold glow" case above shows; alone it
    // leaves the text without a span.
    h.rule("string", font_style(0, 0, 0, 1));
    EXPECT_EQ(h.whole(), "a \"s\" b");
    html_view same("a \"s\" b");
    RuleStyle background;
    // Equal to the view's global background, so the rule changes nothing that can be seen.
    background.background = from_hex(0xfff0f0f0);
    same.rule("string", background);
    EXPECT_EQ(same.whole(), "a \"s\" b");
}

TEST(StyledTextAsHtmlTest, RegionsAreCutAtTheirEndsAndFollowEachOther) {
    html_view h("alpha beta // gamma");
    RuleStyle comment;
    comment.foreground = from_hex(0xff00ff00);
    h.rule("comment", comment);
    SelectionSet regions;
    regions.add(SelectionRegion(1, 3));
    // The comment starts at 11, so this region begins and ends inside it: 14 to 17 is "gam", still
    // in the comment's colour. The export puts nothing between two regions.
    regions.add(SelectionRegion(14, 17));
    std::string const html = h.html(regions);
    EXPECT_EQ(html, "lp<span style=\"color:#00ff00;\">gam</span>");
    EXPECT_EQ(parsed_text(html), "lpgam");
}

TEST(StyledTextAsHtmlTest, MinihtmlSpacesAndTabs) {
    html_view h("a\tb  c\n\td");
    // The tab after "a" stands at column 1 and fills up to column 4 with three spaces; the one
    // opening the second line gives four. Without the minihtml flag both stay tabs.
    h.v.set("tab_size", value::make_int(4));
    EXPECT_EQ(h.whole(html_minihtml), "a&nbsp;&nbsp;&nbsp;b&nbsp;&nbsp;c<br>&nbsp;&nbsp;&nbsp;&nbsp;d");
    EXPECT_EQ(h.whole(), "a\tb  c<br>\td");
}

TEST(StyledTextAsHtmlTest, EnclosingDivUnderDecimalCommaLocale) {
    html_view h("x");
    // The face name needs escaping because it lands inside a quoted attribute: here quotes become
    // &quot; as well, while > still stays.
    h.v.view->get_settings()->set("font_face", value("Mono \"Pro\" & <B>"));
    h.v.view->get_settings()->set("font_size", value::make_int(10));
    h.v.set("tab_size", value::make_int(3));
    char const* const previous = std::setlocale(LC_ALL, nullptr);
    // A later setlocale call may overwrite the string behind the returned pointer, so the name is
    // copied before the locale changes.
    std::string const saved = previous ? previous : "C";
    // Where the locale is missing, setlocale returns null and leaves the current one in force.
    bool const comma_locale = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    // Both exports must run before the locale is restored: under German rules printf would write
    // the size as 10,000000, which CSS does not read as a number.
    std::string const html = h.whole(html_enclosing_tags);
    std::string const bare = h.whole(html_enclosing_tags | html_no_font_size | html_no_font_family);
    std::setlocale(LC_ALL, saved.c_str());
    if (!comma_locale) GTEST_LOG_(INFO) << "de_DE.UTF-8 is not installed: the size is checked in the C locale";
    EXPECT_EQ(html,
              "<div style=\"white-space:pre;font-size:10.000000px;font-family:Mono &quot;Pro&quot; &amp; &lt;B>;"
              "color:#101010;background-color:#f0f0f0;-moz-tab-size:3;tab-size:3;\">x</div>");
    EXPECT_EQ(bare, "<div style=\"white-space:pre;color:#101010;background-color:#f0f0f0;-moz-tab-size:3;tab-size:3;\">"
                    "x</div>");
    h.v.view->get_settings()->set("word_wrap", value::make_bool(true));
    // The first 35 characters reach just past "pre-wrap;", so the rest of the div is not compared
    // again.
    EXPECT_EQ(h.whole(html_enclosing_tags | html_no_font_size | html_no_font_family).substr(0, 35),
              "<div style=\"white-space:pre-wrap;co");
}

TEST(StyledTextAsHtmlTest, ExportReadsBackAsTheText) {
    html_view h("int f() { /* é & ü < */ return \"x\\ty\"; }\n\tif (a > b) {}\n");
    RuleStyle comment;
    comment.foreground = from_hex(0xff00ff00);
    h.rule("comment", comment);
    h.rule("string", font_style(1, 1, underline_squiggly, 0));
    std::string const text = h.v.text();
    // Offsets count characters. 3 to 14 ends inside the comment right after é, 12 to 40 starts in
    // the comment and stops before the newline, and 20 to 41 takes the newline but not the tab
    // after it.
    for (auto [begin, end] : {std::pair<int64_t, int64_t>{0, static_cast<int64_t>(h.v.buffer->size())}, {3, 14},
                              {12, 40}, {20, 41}}) {
        std::string const expected = h.v.text_of(SelectionRegion(begin, end));
        EXPECT_EQ(parsed_text(h.html(SelectionSet(SelectionRegion(begin, end)))), expected) << begin << " " << end;
    }
}

TEST(StyledTextAsHtmlTest, LongTextsExportEveryCharacterOnce) {
    // Long enough to be walked in several pieces, with a comment longer than one.
    std::string text = "int a; /* " + std::string(40000, 'c') + " */\n";
    // Everything is ASCII, so byte positions in the string equal character offsets in the buffer;
    // the substr below depends on that.
    for (int line = 0; text.size() < 90000; ++line) text += "x" + std::to_string(line) + " = \"s & t\"; // <n>\n";
    html_view h(text);
    RuleStyle comment;
    comment.foreground = from_hex(0xff00ff00);
    h.rule("comment", comment);
    h.rule("string", font_style(1, 0, 0, 0));
    EXPECT_EQ(parsed_text(h.whole()), text);
    int64_t const size = static_cast<int64_t>(h.v.buffer->size());
    // Starts at the ; of the first line and stops just before the last line's //, so 5 + 7 = 12
    // characters are missing from the text.
    EXPECT_EQ(parsed_text(h.html(SelectionSet(SelectionRegion(5, size - 7)))), text.substr(5, text.size() - 12));
}

}  // namespace
