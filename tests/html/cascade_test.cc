// The cascade: sheet order, specificity, the index, custom properties in
// their subtrees, length resolution and font faces.

#include "html/cascade.h"

#include <gtest/gtest.h>

#include <string>

#include "html/css_parser.h"
#include "html/html_names.h"
#include "tests/html/styled_document.h"

namespace {

using test_support::styled_document;

// Packed with alpha in the top byte, then red, green and blue. CSS green is the half-bright
// 0x008000, not 0x00ff00.
constexpr uint32_t red = 0xffff0000u, green = 0xff008000u, blue = 0xff0000ffu, black = 0xff000000u;

TEST(cascade, specificity_then_source_order_within_a_sheet) {
    struct order_case {
        char const* sheet;
        uint32_t color;
    };
    // A tag counts 1 and a class 256, so p.x is 257 and beats body p, which is 2, from either
    // side. The id has to beat three classes and a tag, 769. Where two rules weigh the same, as
    // with the two p.x rules, the later one wins. Each pair of colours differs, so a wrong winner
    // shows in the result.
    order_case const cases[] = {
        {"p { color: red } p.x { color: green }", green},
        {"p.x { color: green } p { color: red }", green},
        {"p.x { color: green } p.x { color: blue }", blue},
        {"#i { color: blue } p.x.y.z { color: green }", blue},
        {"p.x { color: green } body p { color: red }", green},
        {"body p { color: red } p { color: green }", red},
        {"* { color: red } p { color: blue }", blue},
    };
    for (auto const& c : cases) {
        styled_document d("<p id=i class=\"x y z\">t</p>", c.sheet);
        EXPECT_EQ(d.style("i").color, c.color) << c.sheet;
    }
}

TEST(cascade, a_later_source_wins_whatever_its_specificity) {
    // Specificity decides within one source, not between sources. Here p.note weighs 257 in the
    // sheet passed as the second argument and still loses to a plain p, weight 1, in the
    // document's style element. Adding the sources' rules to one sorted list would turn the first
    // paragraph red.
    styled_document d(
        "<style>p { color: blue }</style><p id=a class=note>x</p><p id=b class=note style=\"color: green\">y</p>",
        "p.note { color: red }");
    EXPECT_EQ(d.style("a").color, blue) << "a style element beats the control's sheet";
    EXPECT_EQ(d.style("b").color, green) << "a style attribute beats every sheet";
}

TEST(cascade, descendant_and_compound_selectors) {
    // The three rules share the names a and b, so each element shows which kind of match took
    // place. The element "both" has the two classes but no ancestor of class a, so the compound
    // selector alone can colour it. The element "alone" has b without such an ancestor and keeps
    // the initial black.
    styled_document d(
        "<div class=a><p><span id=deep class=b>x</span></p></div><span id=alone class=b>y</span>"
        "<span id=both class=\"a b\">z</span><span id=outer><i id=inner class=a>w</i></span>",
        ".a .b { color: red } .a.b { color: green } span .a { color: blue }");
    EXPECT_EQ(d.style("deep").color, red) << "with elements between";
    EXPECT_EQ(d.style("alone").color, black);
    EXPECT_EQ(d.style("both").color, green);
    EXPECT_EQ(d.style("inner").color, blue);
    EXPECT_EQ(d.style("outer").color, black) << "span .a does not style the span";
}

TEST(cascade, a_rule_under_two_names_is_a_candidate_once) {
    init_core();
    string_table names;
    minihtml::preload_html_names(&names);
    minihtml::style_sheet sheet;
    std::string const text = "div.box { color: red } .box { color: blue } div { color: green }";
    // The rules are parsed straight into a sheet, without a document, so that the index can be
    // questioned directly. The names have to come from the same table the parser interned into, or
    // the lookups below would use other numbers.
    parse_style_sheet(text.data(), text.data() + text.size(), &sheet.rules, &names);
    sheet.build_index();
    // Candidates are rule numbers in the sheet's sorted order, not in source order: div.box is
    // written first but is number 2, as it weighs most. The rule can be reached through "div" and
    // through "box", so the second merge must keep the list sorted and leave out a number it
    // already holds.
    minihtml::rule_numbers candidates, scratch;
    sheet.merge_candidates(names.intern16("div"), &candidates, &scratch);
    sheet.merge_candidates(names.intern16("box"), &candidates, &scratch);
    EXPECT_EQ(candidates, (minihtml::rule_numbers{0, 1, 2})) << "sorted: div (1), .box (256), div.box (257)";
    EXPECT_EQ(minihtml::selector_specificity(sheet.rules[2].selector), 257u);

    // The same text through the whole cascade: all three rules match, and div.box wins with 257
    // although it comes first in the source.
    styled_document d("<div id=d class=box>x</div>", text);
    EXPECT_EQ(d.style("d").color, red);
}

// The section sets --c twice: first red by its tag rule, then green by the class rule. Leaving it
// must bring back the body's blue. Undoing the two settings in the wrong order would leave red
// behind for "twoafter", which is why that span follows the section.
TEST(cascade, custom_properties_live_in_their_subtree) {
    styled_document d(
        "<div id=d><span id=in>x</span></div><span id=after>y</span>"
        "<section id=two class=t><span id=twoin>z</span></section><span id=twoafter>w</span>",
        "div { --c: red } span { color: var(--c) } body { --c: blue } .t { --c: green } section { --c: red }");
    EXPECT_EQ(d.style("in").color, red);
    EXPECT_EQ(d.style("after").color, blue) << "the div's --c ends with its subtree";
    EXPECT_EQ(d.style("twoin").color, green) << "the more specific rule applies last";
    EXPECT_EQ(d.style("twoafter").color, blue) << "back to what it was before the element, not the first rule's";
}

TEST(cascade, a_var_sees_what_is_set_when_it_is_applied) {
    // The p stores --x as the text var(--y), and it is looked up anew at each use. On "s" the
    // style attribute sets --y to green before its own color reads --x, so the result is green. On
    // "t" the sheet's color has already read --y as blue by the time the attribute changes it. On
    // "b" the em's --x fails to resolve, so the p's --x stays in force and gives blue.
    styled_document d(
        "<p><span id=s style=\"--y: green; color: var(--x)\">x</span><span id=t style=\"--y: green\">x</span>"
        "<em><b id=b>y</b></em></p><i id=i>z</i>",
        "body { --y: blue } p { --x: var(--y) } span, b, i { color: var(--x) } em { --x: var(--nope) }");
    EXPECT_EQ(d.style("s").color, green) << "--x stays a var(), resolved where it is used";
    EXPECT_EQ(d.style("t").color, blue) << "the sheets apply before the style attribute";
    EXPECT_EQ(d.style("b").color, blue) << "a --x that refers to nothing registers nothing";
    EXPECT_EQ(d.style("i").color, black) << "--x ends with the p";
}

TEST(cascade, rem_follows_the_root_and_em_the_element) {
    // One rem is the root's 20px, so the p's margin is 20. The h1's font is twice that, 40, and
    // its 0.67em margin is taken from this 40, giving 26.8 and not 13.4.
    styled_document d("<p id=p>x</p><h1 id=h>y</h1>", "html { font-size: 20px } p { margin: 1rem }");
    EXPECT_FLOAT_EQ(d.style("p").margin_top, 20);
    EXPECT_FLOAT_EQ(d.style("h").margin_top, 0.67f * 40) << "an em margin uses the h1's own size";
    // The root cannot measure a rem by the size it is just being given, so 2rem is twice the
    // starting 16.
    styled_document r("<p>x</p>", "html { font-size: 2rem }");
    EXPECT_FLOAT_EQ(r.doc.root->style.font_size, 32) << "the root's rem uses the base's root size";
}

TEST(cascade, lengths_colours_and_images) {
    // The first border names no colour and takes the text's green on all four sides. The second
    // names transparent white, the value that also stands for an unset colour, and so falls back
    // to the text's black. For images, a width in the style beats the attribute, an attribute may
    // hold a fraction, and -1 means that no size was given.
    styled_document d(
        "<p id=pct>a</p><p id=b1 style=\"color: green; border: 1px solid\">b</p>"
        "<p id=b2 style=\"border: 2px solid rgba(255, 255, 255, 0)\">c</p>"
        "<img id=i1 width=\"100\" style=\"width: 20px\"><img id=i2 width=\"100\" height=7.5><img id=i3>",
        "#pct { margin: 50% }");
    EXPECT_FLOAT_EQ(d.style("pct").margin_left, 50) << "a percentage counts as pixels";
    for (int side = 0; side < 4; ++side) EXPECT_EQ(d.style("b1").border_color[side], green);
    EXPECT_EQ(d.style("b2").border_color[0], black) << "a transparent white border is an unset one";
    EXPECT_EQ(d.style("i1").width, 20);
    EXPECT_EQ(d.style("i2").width, 100);
    EXPECT_EQ(d.style("i2").height, 7.5);
    EXPECT_EQ(d.style("i3").width, -1);
    EXPECT_EQ(d.style("i3").height, -1);
}

TEST(cascade, two_style_elements_make_one_sheet_and_every_subtree_is_styled) {
    // Both rules weigh the same, so green can win only if the body's style element comes after the
    // head's in the combined sheet. The h2's 24 is one and a half times the root's 16.
    styled_document d(
        "<html><head><style>.x { color: red }</style></head><body><style>.x { color: green }</style>"
        "<h2 id=h class=x>a</h2><var id=v>b</var><div style=\"display: none\"><span id=n class=x>c</span></div>"
        "</body></html>");
    EXPECT_EQ(d.style("h").color, green);
    EXPECT_EQ(d.style("h").font_weight, 1u) << "h2 is matched by the interned name";
    EXPECT_FLOAT_EQ(d.style("h").font_size, 24);
    EXPECT_EQ(d.style("v").font_style, 1u);
    EXPECT_EQ(d.style("n").color, green) << "inside display none, styled all the same";
    // The head is taken as the root's first child, and the tag check ends the test before its
    // style is judged if another element stands there.
    auto const* head = static_cast<minihtml::element_node const*>(d.doc.root->children[0].get());
    ASSERT_EQ(head->tag, minihtml::name_head);
    EXPECT_EQ(head->style.display, minihtml::display_none);
}

TEST(cascade, the_root_with_the_user_agent_sheet_alone) {
    // The input has no tags at all, so this also shows that the parser supplies the root and the
    // body. The root starts with an opaque white background, while the body, whose background is
    // not inherited, has the transparent white of an unset one.
    styled_document d("x");
    auto const& root = d.doc.root->style;
    EXPECT_EQ(root.display, minihtml::display_block);
    EXPECT_EQ(root.background_color, 0xffffffffu);
    EXPECT_FLOAT_EQ(root.font_size, 16);
    EXPECT_FLOAT_EQ(root.line_height, 1.2f * 16);
    EXPECT_EQ(root.color, black);
    EXPECT_EQ(root.width, -1);
    auto const& body = minihtml::find_body(d.doc.root.get())->style;
    EXPECT_FLOAT_EQ(body.margin_top, 8);
    EXPECT_EQ(body.background_color, 0x00ffffffu) << "a reset field";
    EXPECT_EQ(body.top, minihtml::auto_offset);
}

TEST(cascade, faces_are_shared_until_the_font_changes) {
    // The span changes nothing about the font and must share the p's face by pointer. The i sits
    // inside the b and inherits bold, so its face has both bits set. Four faces cover the whole
    // document: the root's, bold, bold italic and monospace.
    styled_document d("<p id=p><span id=s>a</span><b id=b>x<i id=i>y</i></b><tt id=t>z</tt></p>");
    auto const* p = d.style("p").face;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(d.style("s").face, p);
    EXPECT_NE(d.style("b").face, p);
    auto const* italic = static_cast<test_support::fixed_advance_face const*>(d.style("i").face);
    EXPECT_EQ(italic->bits, unsigned(minihtml::face_bold | minihtml::face_italic));
    auto const* mono = static_cast<test_support::fixed_advance_face const*>(d.style("t").face);
    EXPECT_EQ(mono->family, "monospace");
    EXPECT_EQ(static_cast<test_support::fixed_advance_face const*>(p)->family, "serif");
    EXPECT_EQ(d.fonts.created, 4) << "the root's, b's, i's and tt's";
    EXPECT_EQ(d.doc.faces.size(), 4u);
}

TEST(cascade, every_face_is_given_back_with_the_document) {
    init_core();
    // The fonts are declared outside the block because the document hands its faces back when it
    // is destroyed at the block's end; the counts below are read after that. Inside it, the images
    // are declared before the document and so outlive it.
    test_support::fixed_advance_fonts fonts;
    {
        test_support::counting_images images;
        std::string const text = "<p>a<b>b</b><i>c</i></p>";
        minihtml::document doc(&fonts, &images);
        minihtml::parse_html(substring(text), &doc);
        doc.apply_styles(minihtml::user_agent_style_sheet, {}, minihtml::initial_root_style());
        // One face for the root, shared by the p, one for the b and one for the i.
        EXPECT_EQ(fonts.created, 3);
    }
    EXPECT_EQ(fonts.released, 3);
    EXPECT_TRUE(fonts.live.empty());
}

TEST(cascade, an_unknown_family_falls_back_in_order_then_to_serif) {
    styled_document d("<p id=a style=\"font-family: Nope, monospace\">x</p><p id=b style=\"font-family: Nope\">y</p>",
                      {});
    EXPECT_EQ(static_cast<test_support::fixed_advance_face const*>(d.style("a").face)->family, "monospace");
    EXPECT_EQ(static_cast<test_support::fixed_advance_face const*>(d.style("b").face)->family, "serif");
}

TEST(cascade, the_subset_s_own_rules) {
    // Each beside what a browser would do: the engine reads a smaller CSS.
    struct subset_case {
        char const* style;
        char const* browser;
        uint32_t color;
        uint32_t display;
    };
    // Property names are matched by exact case, so "Color" is ignored. Keyword values are too, so
    // BLOCK leaves the span inline, yet the colour name RED is read. A var() with a fallback
    // yields no colour when its name is unset.
    subset_case const cases[] = {
        {"Color: red", "red", black, minihtml::display_inline},
        {"display: BLOCK; color: RED", "block, red", red, minihtml::display_inline},
        {"color: var(--a, red)", "red", black, minihtml::display_inline},
    };
    for (auto const& c : cases) {
        styled_document d(std::string("<span id=e style=\"") + c.style + "\">x</span>");
        EXPECT_EQ(d.style("e").color, c.color) << c.style << " (a browser: " << c.browser << ")";
        EXPECT_EQ(d.style("e").display, c.display) << c.style;
    }
    // The last rule would win by order if it were read. Green shows that the first rule was kept
    // and that both the child rule and everything after it were dropped.
    styled_document child("<div><p id=p>x</p></div>", "p { color: green } div > p { color: red } p { color: blue }");
    EXPECT_EQ(child.style("p").color, green) << "a child combinator ends the sheet";
    // Here the value before !important still counts, so red replaces green, but the later blue
    // rule is never reached.
    styled_document important("<p id=p>x</p>", "p { color: green } p { color: red !important } p { color: blue }");
    EXPECT_EQ(important.style("p").color, red) << "!important ends the sheet after the value";
}

}  // namespace
