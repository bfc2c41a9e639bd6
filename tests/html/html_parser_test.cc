// The strict HTML parser: its edge cases with their exact log lines, and
// generated documents against html5lib's trees and html.parser's values.

#include "html/html_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/json_reader.h"
#include "core/value.h"
#include "html/document.h"
#include "html/cascade.h"
#include "html/check_document_tree.h"
#include "html/html_names.h"
#include "html/specified_style.h"
#include "tests/html/fixed_advance_font.h"
#include "tests/support/log_lines.h"
#include "tests/support/oracle.h"

namespace {

using minihtml::document;
using minihtml::element_node;
using minihtml::text_node;

// One parsed document with what it depends on. Members are built in the order declared, so the
// core is started before the document, and destroyed in reverse, so doc goes before the fonts and
// images whose addresses it was given. Keep that order.
struct parsed {
    bool core_started = (init_core(), true);  // the string table hashes
    test_support::fixed_advance_fonts fonts;
    test_support::counting_images images;
    std::string source;
    document doc{&fonts, &images};
    test_support::log_lines log;

    explicit parsed(std::string text) : source(std::move(text)) {
        // Parsing waits for the constructor body, when log is already built, so its lines can be
        // asked for afterwards. It must read source, since text has been moved from.
        minihtml::parse_html(substring(source), &doc);
        EXPECT_EQ(minihtml::check_document_tree(doc), "") << source.substr(0, 200);
    }

    std::string name(uint16_t id) const { return doc.names.string16(id).str(); }

    // <tag a=[v]>children</tag>, attributes sorted by name, adjacent texts
    // joined as [text]; the form the oracle script prints.
    void tree(element_node const& e, std::string* out) const {
        // Sorting makes the output independent of the order held in the element: id=main class=x
        // prints class before id.
        std::vector<std::pair<std::string, std::string>> attributes;
        for (auto const& [id, value] : e.attributes) attributes.emplace_back(name(id), value.str());
        std::sort(attributes.begin(), attributes.end());
        *out += "<" + name(e.tag);
        for (auto const& [n, v] : attributes) *out += " " + n + "=[" + v + "]";
        *out += ">";
        // Texts gather here until an element or the end of the children, so how the parser splits
        // a run into nodes does not show. The separate flag keeps an empty text node visible as
        // [], which testing pending for emptiness would lose.
        std::string pending;
        bool has_pending = false;
        for (auto const& child : e.children) {
            if (auto const* t = dynamic_cast<text_node const*>(child.get())) {
                pending += t->text.str();
                has_pending = true;
                continue;
            }
            if (has_pending) *out += "[" + pending + "]";
            pending.clear();
            has_pending = false;
            // A child that is not a text node is taken to be an element without a check, so a
            // third kind of node would need its own branch.
            tree(static_cast<element_node const&>(*child), out);
        }
        if (has_pending) *out += "[" + pending + "]";
        *out += "</" + name(e.tag) + ">";
    }
    std::string tree() const {
        std::string out;
        tree(*doc.root, &out);
        return out;
    }

    // Every element with attributes, in document order, as the oracle prints them.
    void attributes(element_node const& e, std::string* out) const {
        if (!e.attributes.empty()) {
            std::string one;
            // The start tag is printed by running tree() on a childless copy and cutting off the
            // end tag, whose length is the name plus 3 for "</" and ">". For <a href=[x]></a> that
            // keeps 16 - 1 - 3 = 12 characters, <a href=[x]>.
            element_node copy(e.tag);
            copy.attributes = e.attributes;
            tree(copy, &one);
            *out += one.substr(0, one.size() - name(e.tag).size() - 3);
        }
        // The element's own tag is already appended, so going into the children afterwards gives
        // document order. Text nodes fail the cast and are passed over.
        for (auto const& child : e.children) {
            if (auto const* c = dynamic_cast<element_node const*>(child.get())) attributes(*c, out);
        }
    }
    std::string attributes() const {
        std::string out;
        attributes(*doc.root, &out);
        return out;
    }

    std::string text() const {
        std::string out;
        minihtml::append_text_content(*doc.root, &out);
        return out;
    }
};

TEST(html_parser, edge_cases_give_these_trees_and_log_lines) {
    struct parse_case {
        char const* text;
        char const* tree;
        char const* log;  // the one line written, or "" for none
    };
    parse_case const cases[] = {
        {"", "<html></html>", ""},
        {" \n\t\r ", "<html></html>", ""},
        {"Hello", "<html><body>[Hello]</body></html>", ""},
        {"<html><head><style>p{}</style></head><body><p>x</p></body></html>",
         "<html><head><style>[p{}]</style></head><body><p>[x]</p></body></html>", ""},
        {"<p>a<br>b</p>", "<html><body><p>[a]<br></br>[b]</p></body></html>", ""},
        {"<b>x</i>", "<html><body><b>[x]</b></body></html>",
         "Parse Error at line 1 column 6: closing i does not match opening b"},
        {"a < b", "<html><body>[a ]</body></html>", "Parse Error at line 1 column 3:  b code: Unexpected character"},
        {"<!doctype html><p>x", "<html><body><p>[x]</p></body></html>", ""},
        {"<p>x<!doctype html>", "<html><body><p>[x]<!doctype html=[]></!doctype></p></body></html>", ""},
        {"x &amp; y", "<html><body>[x & y]</body></html>", ""},
        {"x &amp y", "<html><body>[x & y]</body></html>", ""},
        {"&bogus;", "<html><body>[&bogus;]</body></html>", ""},
        {"a &", "<html><body>[a &]</body></html>", ""},
        {"a &amp", "<html><body>[a ]</body></html>", "Parse Error at line 1 column 6:  code: Unexpected EOF"},
        {"a&amp.b", "<html><body>[a&amp.b]</body></html>", ""},
        {"<a href=\"a&amp;b\">", "<html><body><a href=[a&b]></a></body></html>", ""},
        {"<a href=x>", "<html><body><a href=[x]></a></body></html>", ""},
        {"<a href>", "<html><body><a href=[]></a></body></html>", ""},
        {"<a HREF=x>", "<html><body><a HREF=[x]></a></body></html>", ""},
        {"<p class=x class=y>", "<html><body><p class=[y]></p></body></html>", ""},
        {"<br/>", "<html><body><br></br></body></html>", ""},
        {"<br />", "<html><body><br></br></body></html>", ""},
        {"<p/>x", "<html><body><p>[x]</p></body></html>", ""},
        {"<style>a{}</STYLE >b", "<html><style>[a{}]</style><body>[b]</body></html>", ""},
        {"<style>a{}", "<html><style></style></html>", "Parse Error at line 1 column 10:  code: Unexpected EOF"},
        {"<style>a</b>c</style>", "<html><style>[a</b>c]</style></html>", ""},
        {"<p>text</p >", "<html><body><p>[text]</p></body></html>", ""},
        {"<p>a</p class=\"x\">", "<html><body><p>[a]</p></body></html>", ""},
        {"<P>x</p>", "<html><body><p>[x]</p></body></html>", ""},
        {"<Style>a</style>", "<html><style>[a]</style></html>", ""},
        {"x\n<b>y\n</i>", "<html><body>[x\n]<b>[y\n]</b></body></html>",
         "Parse Error at line 3 column 3: closing i does not match opening b"},
        {"<!-- c -->x", "<html></html>", "Parse Error at line 1 column 1: !-- c -->x code: Unexpected character"},
        {"</html>x", "<html></html>", "Parse Error at line 1 column 2: closing html does not match opening "},
        {"<html><body>a</body></html>b", "<html><body>[a]</body></html>", ""},
        {"<p a=\"1\"b='2'c=3>", "<html><body><p a=[1] b=[2] c=[3]></p></body></html>", ""},
        {"<p a='x&lt;y&#65;z'>", "<html><body><p a=[x<yAz]></p></body></html>", ""},
        {"<p a=&amp;b>", "<html><body><p a=[&b]></p></body></html>", ""},
        {"<p id=main class=\"a\tb  c\">", "<html><body><p class=[a\tb  c] id=[main]></p></body></html>", ""},
        {"&#12ab;", "<html><body>[\x0c]</body></html>", ""},
        {"&#65;&#x42;", "<html><body>[AB]</body></html>", ""},
    };
    for (auto const& c : cases) {
        parsed p(c.text);
        EXPECT_EQ(p.tree(), c.tree) << c.text;
        if (std::string_view(c.log).empty()) {
            auto const lines = p.log.containing("Parse Error");
            EXPECT_TRUE(lines.empty()) << c.text << ": " << (lines.empty() ? "" : lines[0]);
        } else {
            auto const lines = p.log.containing("Parse Error");
            ASSERT_FALSE(lines.empty()) << c.text;
            // The first error line alone is compared, and just its first strlen(c.log) bytes, so
            // an entry may leave off the line's end and says nothing about later errors.
            EXPECT_EQ(lines[0].substr(0, std::strlen(c.log)), c.log) << c.text;
        }
    }
}

TEST(html_parser, a_nul_byte_drops_its_whole_run_and_what_follows) {
    // The length is given because building from a plain literal would stop at the NUL. 21 counts 8
    // bytes of <p>x</p>, 2 of ab, the NUL, 2 of cd and 8 of <p>e</p>; it must change with the
    // text.
    parsed p(std::string("<p>x</p>ab\0cd<p>e</p>", 21));
    EXPECT_EQ(p.tree(), "<html><body><p>[x]</p></body></html>");
    auto const lines = p.log.containing("Parse Error");
    ASSERT_EQ(lines.size(), 1u);
    // The logged excerpt holds the NUL too, so a length is needed again: 33 bytes before the
    // excerpt, 11 in it and 22 after.
    EXPECT_EQ(lines[0], std::string("Parse Error at line 1 column 10: \0cd<p>e</p> code: Unexpected NULL", 66));
}

TEST(html_parser, errors_after_the_first_are_logged_but_build_nothing) {
    // The first error comes at the mismatched </i>, so the paragraph after it is well formed yet
    // missing from the tree. The unclosed quote then causes a second error at the end of the
    // 24-byte text, which shows that reading goes on.
    parsed p("<b>x</i><p>y</p><a b=\"c>");
    EXPECT_EQ(p.tree(), "<html><body><b>[x]</b></body></html>");
    auto const lines = p.log.containing("Parse Error");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "Parse Error at line 1 column 24:  code: Unexpected EOF");
}

TEST(html_parser, the_doctype_and_the_names_keep_their_ids) {
    // New names get ids in the order they are met: SRC first, then h1, while the word DOCTYPE
    // takes none. Another name that is not built in, placed earlier in this text, would shift both
    // expected ids.
    parsed p("<!DOCTYPE html><IMG SRC=a><strong>b</strong><h1>c</h1>");
    element_node const& body = static_cast<element_node const&>(*p.doc.root->children[0]);
    ASSERT_EQ(body.tag, minihtml::name_body);
    auto const& img = static_cast<element_node const&>(*body.children[0]);
    EXPECT_EQ(img.tag, minihtml::name_img);
    EXPECT_EQ(img.attribute(minihtml::name_src), nullptr) << "attribute names keep their case";
    EXPECT_EQ(static_cast<element_node const&>(*body.children[1]).tag, minihtml::name_strong);
    EXPECT_EQ(img.attributes[0].first, minihtml::builtin_name_count) << "SRC, the first new name, takes the next id";
    EXPECT_EQ(static_cast<element_node const&>(*body.children[2]).tag, minihtml::builtin_name_count + 1);
    EXPECT_EQ(minihtml::find_body(p.doc.root.get()), &body);
}

TEST(html_parser, finding_ancestors_and_elements_by_tag) {
    parsed p("<p><b>x<i>y</i></b><b>z</b></p>");
    element_node* body = minihtml::find_body(p.doc.root.get());
    auto* para = static_cast<element_node*>(body->children[0].get());
    auto* first_b = static_cast<element_node*>(para->children[0].get());
    auto* italic = static_cast<element_node*>(first_b->children[1].get());
    minihtml::dom_node* text = italic->children[0].get();
    EXPECT_EQ(minihtml::find_ancestor_with_tag(text, minihtml::name_b), first_b);
    EXPECT_EQ(minihtml::find_ancestor_with_tag(italic, minihtml::name_i), italic) << "the node itself counts";
    EXPECT_EQ(minihtml::find_ancestor_with_tag(text, minihtml::name_a), nullptr);
    auto const bs = minihtml::find_elements_with_tag(p.doc.root.get(), minihtml::name_b);
    ASSERT_EQ(bs.size(), 2u);
    EXPECT_EQ(bs[0], first_b);
    EXPECT_EQ(minihtml::find_elements_with_tag(first_b, minihtml::name_b).size(), 1u) << "the element included";
}

TEST(html_parser, the_tree_checker_finds_broken_trees) {
    parsed p("<p id=a class=b>x<br>y</p>");
    // The untouched tree passes, so the messages below come from the edits. The first two edits
    // are undone before the next one, or the checker could report the earlier break again.
    EXPECT_EQ(minihtml::check_document_tree(p.doc), "");
    auto* para = static_cast<element_node*>(minihtml::find_body(p.doc.root.get())->children[0].get());
    auto* br = static_cast<element_node*>(para->children[1].get());
    br->children.push_back(std::make_unique<text_node>(substring("z")));
    br->children.back()->parent = br;
    EXPECT_EQ(minihtml::check_document_tree(p.doc), "a void element has children");
    br->children.clear();
    para->children[0]->parent = nullptr;
    EXPECT_EQ(minihtml::check_document_tree(p.doc), "a child's parent is not its element");
    para->children[0]->parent = para;
    // The p has id=a, so the name id of href cannot be the right value.
    para->id_value = minihtml::name_href;
    EXPECT_EQ(minihtml::check_document_tree(p.doc), "id_value is not the id attribute's name");
}

TEST(html_parser, nesting_stops_at_511_levels_and_comes_back) {
    std::string text;
    // 600 divs are opened, but with the implied body as level 1 the limit of 511 leaves room for
    // 510; the other 90 get no element, and the text inside them is lost. End tags still count for
    // the dropped ones: 90 of them bring the depth from 600 back to 510, so "back" lands in the
    // innermost div kept.
    for (int i = 0; i < 600; ++i) text += "<div>";
    text += "deep";
    for (int i = 0; i < 90; ++i) text += "</div>";
    text += "back";
    for (int i = 90; i < 600; ++i) text += "</div>";
    parsed p(text);
    EXPECT_TRUE(p.log.containing("Parse Error").empty());
    element_node const* e = minihtml::find_body(p.doc.root.get());
    int divs = 0;
    while (!e->children.empty()) {
        auto const* child = dynamic_cast<element_node const*>(e->children[0].get());
        if (!child) break;
        e = child;
        ++divs;
    }
    EXPECT_EQ(divs, 510) << "the implied body is the first level";
    ASSERT_EQ(e->children.size(), 1u) << "the deep text is dropped; the text after the 90th end tag is kept";
    EXPECT_EQ(static_cast<text_node const&>(*e->children[0]).text, substring("back"));
}

TEST(html_parser, plain_text_is_one_node_in_an_implied_body) {
    init_core();
    test_support::fixed_advance_fonts fonts;
    test_support::counting_images images;
    std::string const text = "a <b> &amp;";
    document doc(&fonts, &images);
    minihtml::parse_plain_text(substring(text), &doc);
    auto* body = minihtml::find_body(doc.root.get());
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->children.size(), 1u);
    EXPECT_EQ(static_cast<text_node const&>(*body->children[0]).text, substring(text));
    document blank(&fonts, &images);
    // Text of nothing but blanks gives no body at all, as parse_html does with blank input.
    minihtml::parse_plain_text(" \n ", &blank);
    EXPECT_TRUE(blank.root->children.empty());
}

TEST(html_parser, deep_nesting_and_truncated_input_do_not_crash) {
    std::string deep;
    // None of the spans is closed, and elements still open at the end of input are no error. The
    // tree check in the constructor runs on this result as well.
    for (int i = 0; i < 100000; ++i) deep += "<span>";
    parsed p(deep);
    EXPECT_TRUE(p.log.containing("Parse Error").empty());
    // These texts end inside a tag, an attribute value, a character reference or the raw text of a
    // style element, and must log exactly one end-of-input error.
    for (std::string const text : {"<a href=\"x", "<a href='x", "<a href=x", "<a", "</a", "<", "<p ", "<p/",
                                   "<a href=\"&amp", "&#x4", "<style>", "<p a=", "</p x"}) {
        parsed t(text);
        EXPECT_EQ(t.log.containing("Unexpected EOF").size(), 1u) << text;
    }
}

TEST(html_parser, a_full_name_table_gives_new_names_no_id) {
    std::string text = "<p";
    // A 16-bit id has 65,536 values, so 66,000 distinct attribute names fill the table whatever
    // the built-in names take. newtag comes after them and finds no room.
    for (int i = 0; i < 66000; ++i) text += " a" + std::to_string(i) + "=1";
    text += "><newtag class=x>y</newtag></p>";
    parsed p(text);
    auto const& para = static_cast<element_node const&>(*minihtml::find_body(p.doc.root.get())->children[0]);
    auto const& newtag = static_cast<element_node const&>(*para.children[0]);
    EXPECT_EQ(newtag.tag, string_table::no_id16);
    EXPECT_EQ(p.name(newtag.tag), "") << "the name of no id is empty, not a built-in name";
    // The reported column is the offset of the name, two past the start of "</newtag>". The text
    // has no line feed, so the offset in the whole string serves.
    std::string const column = std::to_string(text.find("</newtag>") + 2);
    EXPECT_TRUE(p.log.has("Parse Error at line 1 column " + column + ": closing newtag does not match opening "))
        << "its end tag meets the empty name";
    // Rules naming what the table cannot hold match nothing, not everything.
    p.doc.apply_styles(minihtml::user_agent_style_sheet, "x, p { color: red } .y.z { color: blue }",
                       minihtml::initial_root_style());
    EXPECT_EQ(newtag.style.display, minihtml::display_inline) << "div, p, h1 ... are not in the full table";
    // No colour rule matches newtag itself: x names an unknown tag and the blue rule asks for
    // classes y and z. The red of its parent p comes through, as opaque ARGB.
    EXPECT_EQ(newtag.style.color, 0xffff0000u) << "the p rule holds, inherited";
    EXPECT_FLOAT_EQ(newtag.style.font_size, 16);
}

// 3,000 generated documents: html5lib's tree, html.parser's values.
TEST(html_parser, generated_documents_agree_with_html5lib_and_html_parser) {
    std::string const script = test_support::source_dir() + "/tests/html/parser_oracle_documents.py";
    auto const run = test_support::run_command({"/usr/bin/python3", script, "3000", "71"});
    // Asking for html5lib separately tells a machine without the library, where the test is
    // skipped, from a script that failed for another reason, which must fail at the assertion
    // below.
    bool const have_html5lib = test_support::run_command({"/usr/bin/python3", "-c", "import html5lib"}).exit_status == 0;
    if (run.exit_status != 0 && !have_html5lib) {
        GTEST_SKIP() << "python3-html5lib is not installed";
    }
    ASSERT_EQ(run.exit_status, 0);
    value all;
    char const* message = nullptr;
    ASSERT_TRUE(parse_value(substring(run.out), &all, nullptr, nullptr, &message)) << message;
    ASSERT_EQ(all.as_array().size(), 3000u);
    int mismatches = 0;
    for (value const& one : all.as_array()) {
        std::string doc, tree, attributes, text;
        ASSERT_TRUE(one.get_member("doc", &doc) && one.get_member("tree", &tree) &&
                    one.get_member("attributes", &attributes) && one.get_member("text", &text));
        parsed p(doc);
        // The script prints trees and attributes in the form tree() and attributes() write, so a
        // change of format must be made on both sides. A logged parse error counts as a mismatch
        // even if the trees agree.
        bool const same = p.tree() == tree && p.attributes() == attributes && p.text() == text &&
                          p.log.containing("Parse Error").empty();
        // The count goes up for each mismatch, but at most three are printed in full; the last
        // check reports the total.
        if (!same && ++mismatches <= 3) {
            ADD_FAILURE() << "document: " << doc << "\nhtml5lib: " << tree << "\nengine:   " << p.tree()
                          << "\nattributes: " << attributes << "\nengine:     " << p.attributes() << "\ntext: " << text
                          << "\nengine: " << p.text();
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
