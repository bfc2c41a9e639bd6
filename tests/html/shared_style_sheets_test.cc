// Documents styled with sheets parsed once for many documents against the
// same documents styled with the sheets parsed for them alone.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "html/cascade.h"
#include "html/document.h"
#include "html/html_parser.h"
#include "html/layout.h"
#include "html/shared_style_sheets.h"
#include "html/specified_style.h"
#include "tests/html/chromium_page.h"
#include "tests/html/fixed_advance_font.h"

namespace {

using minihtml::computed_style;
using minihtml::element_node;

// Every element's tag and style in tree order, then the layout's size.
void describe(minihtml::document const& doc, element_node const& e, std::ostringstream* out) {
    // The text is only compared with another made the same way, so a field left out here is a
    // difference the tests can't see. Of the borders only the first side is written.
    computed_style const& s = e.style;
    *out << doc.names.string16(e.tag).str() << ':' << s.display << ' ' << s.position << ' ' << s.background_color << ' ' << s.white_space << ' '
         << s.font_weight << ' ' << s.font_style << ' ' << s.font_size << ' ' << s.text_align << ' '
         << s.text_decoration << ' ' << s.color << ' ' << s.margin_top << ' ' << s.margin_right << ' '
         << s.margin_bottom << ' ' << s.margin_left << ' ' << s.padding_top << ' ' << s.padding_left << ' '
         << s.border_width[0] << ' ' << s.border_color[0] << ' ' << s.line_height << ' ' << s.width << ' '
         << s.height << '\n';
    // Text nodes fail the cast and are passed over; they have no line of their own, but their
    // effect shows in the layout's size and line count.
    for (auto const& child : e.children)
        if (auto const* c = dynamic_cast<element_node const*>(child.get())) describe(doc, *c, out);
}

// Turns a styled document into one string, so that two documents can be compared whole and a
// failure prints both. A document without a root gives a fixed text, which makes two rootless
// documents equal.
std::string styled(minihtml::document& doc) {
    std::ostringstream out;
    if (!doc.root) return "no root";
    describe(doc, *doc.root, &out);
    // Layout reads the computed styles, so apply_styles must have run on the document first. Both
    // documents of a pair get the same width of 300.
    minihtml::html_layout const laid = minihtml::layout(doc, 300);
    out << "layout " << laid.width << 'x' << laid.height << " lines " << laid.lines.size();
    return out.str();
}

struct styled_both_ways {
    // Members are initialised in the order they are declared, so standing first makes init_core
    // run before the fonts and images are built. The comma gives the member a value to hold.
    bool core_started = (init_core(), true);
    test_support::fixed_advance_fonts fonts;
    test_support::counting_images images;

    // By the sheets' texts, then by the shared sheets.
    std::pair<std::string, std::string> style(std::string const& html, std::string const& sheet) {
        // Both documents use the same fonts and images, so a difference between the results can
        // only come from the way the sheets were given.
        minihtml::document own(&fonts, &images);
        minihtml::parse_html(substring(html), &own);
        own.apply_styles(minihtml::user_agent_style_sheet, substring(sheet), minihtml::initial_root_style());

        // The shared sheets go in at construction, before the HTML is parsed, so the document's
        // own names arrive after the sheets'. That is why apply_styles below takes only the root
        // style.
        minihtml::document shared(&fonts, &images,
                                  minihtml::shared_style_sheets_for(minihtml::user_agent_style_sheet, substring(sheet)));
        minihtml::parse_html(substring(html), &shared);
        shared.apply_styles(minihtml::initial_root_style());
        return {styled(own), styled(shared)};
    }
};

// Names the documents use, some only here and some also in their own
// style elements, and names nothing uses.
char const* const control_sheets[] = {
    "",
    "html { font-size: 12px } .box { color: red } .b { margin-top: 3px } p { padding: 2px } #x { color: blue }",
    ".only-here { color: #123456 } only-tag { display: block; margin: 5px } span.box.b { border: 1px solid #f00 }",
};

// The two results are compared with each other and not with stored values, so this shows that they
// agree, not that either one is right.
TEST(shared_style_sheets_test, styles_the_corpus_as_the_sheets_parsed_for_each_document) {
    styled_both_ways both;
    std::vector<std::string> documents = test_support::read_documents("layout_documents.txt");
    for (std::string const& more : test_support::read_documents("computed_style_documents.txt"))
        documents.push_back(more);
    // With no documents the loops below would compare nothing and still pass.
    ASSERT_GT(documents.size(), 10u);
    // Every document is styled under each of the three sheets, the empty one included, which
    // leaves the user agent's rules and the document's own.
    for (char const* sheet : control_sheets) {
        for (std::string const& html : documents) {
            auto const [own, shared] = both.style(html, sheet);
            EXPECT_EQ(own, shared) << sheet << "\n" << html;
        }
    }
}

// Selectors must match by the name's text, whichever side met the name first. In the second case
// one element takes three rules, by tag and class, by id and as a descendant. In the third, the i
// element gets its colour from the document's own style element and its size from the sheet.
TEST(shared_style_sheets_test, names_new_to_the_document_match_the_sheets_selectors) {
    styled_both_ways both;
    struct case_ {
        char const* html;
        char const* sheet;
    };
    // The names come in the document before, after and only in the sheet.
    case_ const cases[] = {
        {"<p class=\"late\">a</p><only-tag>b</only-tag>", ".late { color: #010203 } only-tag { display: block }"},
        {"<new-a><new-b class=\"c d\" id=\"e\">x</new-b></new-a>",
         "new-b.c { color: #ff0000 } #e { margin-left: 7px } new-a new-b.d { font-weight: bold }"},
        {"<span class=\"z\">one</span><style>.z { color: #00ff00 } .y { color: #0000ff }</style><i class=y>two</i>",
         ".y { font-size: 20px } .unused { color: #000 }"},
    };
    for (case_ const& c : cases) {
        auto const [own, shared] = both.style(c.html, c.sheet);
        EXPECT_EQ(own, shared) << c.html;
    }
    // The rules did apply: without the sheet the styles differ.
    EXPECT_NE(both.style(cases[1].html, "").second, both.style(cases[1].html, cases[1].sheet).second);
}

// Compares addresses, since equal contents would not show that the parse was shared. All three
// handles stay alive to the end, so no address can be used twice.
TEST(shared_style_sheets_test, the_same_texts_share_one_parse_and_a_changed_one_parses_again) {
    // This test does without styled_both_ways, which would otherwise have started the core.
    init_core();
    auto const first = minihtml::shared_style_sheets_for(minihtml::user_agent_style_sheet, ".a { color: red }");
    auto const again = minihtml::shared_style_sheets_for(minihtml::user_agent_style_sheet, ".a { color: red }");
    // Only the second text differs, so both texts must count when an earlier parse is looked up.
    auto const other = minihtml::shared_style_sheets_for(minihtml::user_agent_style_sheet, ".a { color: blue }");
    EXPECT_EQ(first.get(), again.get());
    EXPECT_NE(first.get(), other.get());
    // The result carries the text it was parsed from, here the changed one and not that of the
    // earlier parse.
    EXPECT_EQ(other->extra_text, ".a { color: blue }");
}

}  // namespace
