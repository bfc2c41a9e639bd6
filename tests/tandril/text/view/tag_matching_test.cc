// Tags found from the scopes of the team-written markup syntax: the tag
// scanner, pairs of tags and their limits, expansion to tags, closing the
// open tag and folding tag attributes. Every expected position is worked
// out by hand from the marked texts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tandril/text/token/storage/tag_search.h"
#include "tandril/text/view/close_tag.h"
#include "tandril/text/view/expand_to_tag.h"
#include "tandril/text/view/fold_tag_attributes.h"
#include "tandril/text/view/view_folds.h"
#include "tests/tandril/text/view/tag_fixture.h"

namespace {

using tag_testing::tag_view;

// Narrow strings let the buffer's text be compared with the tables' plain literals, and a failure
// then prints as readable text.
std::string utf8(std::u32string const& text) { return convert_utf32_to_utf8(u32substring(text)); }

// The text with every "|" taken out, and where they stood.
struct marked_text {
    // Each char is widened one to one, so the marked texts have to be ASCII, and a literal "|"
    // can't be part of a text. A mark's position is the length of the text gathered so far, so
    // earlier marks don't count: "<a>|<b>|" gives the text "<a><b>" with carets 3 and 6.
    explicit marked_text(std::string const& marked) {
        for (char c : marked) {
            if (c == '|') {
                carets.push_back(static_cast<int64_t>(text.size()));
            } else {
                text += static_cast<char32_t>(c);
            }
        }
    }
    std::u32string text;
    // In ascending order, since the text only grows between two marks.
    std::vector<int64_t> carets;
};

// A negative begin means that no tag was found. It becomes "", the same value the tables use for
// none, so both outcomes can be checked with one comparison.
std::string tag_text(TextBuffer const& buffer, tag_info const& tag) {
    return tag.tag.a < 0 ? "" : utf8(buffer.substr(tag.tag));
}

// One search by the tag scanner. In rows whose tag is "", the last three fields are not checked.
struct find_case {
    char const* name;
    char const* text;  // one "|" marks where the search starts
    bool forward;
    bool xml;
    char const* tag;   // the tag's text; "" when none is found
    char const* name_text;
    bool closing;
    bool self_closing;
};

// The expected tag of a self-closing form ends with its slash and leaves the ">" out: "<a/>" gives
// "<a/". A void name such as br has no slash to end at, so its tag includes the ">" and is still
// reported as self-closing. Void names are matched whole, in lower case and only outside XML, and
// not on a closing tag.
find_case const find_cases[] = {
    {"opening_with_attributes", "|<a href=\"x\">t", true, false, "<a href=\"x\">", "a", false, false},
    {"closing", "x|</a>", true, false, "</a>", "a", true, false},
    {"slash_right_after_the_name", "|<a/>", true, false, "<a/", "a", false, true},
    {"slash_after_a_space", "|<a />", true, false, "<a /", "a", false, true},
    {"slash_after_an_attribute", "|<a b=\"c\"/>", true, false, "<a b=\"c\"/", "a", false, true},
    {"br_is_void_in_html", "|<br>", true, false, "<br>", "br", false, true},
    {"capital_br_is_not_void", "|<BR>", true, false, "<BR>", "BR", false, false},
    {"br_is_not_void_in_xml", "|<br>", true, true, "<br>", "br", false, false},
    {"void_needs_the_whole_name", "|<brr>", true, false, "<brr>", "brr", false, false},
    {"closing_br_is_not_self_closing", "|</br>", true, false, "</br>", "br", true, false},
    {"img_with_attributes_is_void", "|<img src=\"p\">", true, false, "<img src=\"p\">", "img", false, true},
    {"backward_from_inside_the_name", "<di|v>", false, false, "<div>", "div", false, false},
    {"backward_from_just_after_the_tag", "<i>|x", false, false, "<i>", "i", false, false},
    {"backward_at_the_start_finds_none", "|<i>", false, false, "", "", false, false},
    {"forward_past_the_tag_finds_none", "<i>|x", true, false, "", "", false, false},
    {"lone_angle_bracket_is_text", "|a < b", true, false, "", "", false, false},
    {"doctype_starts_no_tag", "|<!DOCTYPE html>", true, false, "", "", false, false},
    {"preprocessor_starts_no_tag", "|<?xml v=\"1\"?>", true, false, "", "", false, false},
    {"cdata_starts_no_tag", "|<![CDATA[<b>]]>", true, false, "", "", false, false},
    {"tag_after_doctype", "|<!DOCTYPE html><p>", true, false, "<p>", "p", false, false},
    {"no_end_punctuation", "|<a", true, false, "", "", false, false},
};

class find_tag_cases : public testing::TestWithParam<find_case> {};

TEST_P(find_tag_cases, scans_the_tag) {
    // A copy isn't needed, as the parameter lives as long as the test.
    find_case const& c = GetParam();
    marked_text const marked(c.text);
    tag_view v(marked.text, c.xml);
    tag_info tag;
    // The at(0) throws for a row without a mark, so a forgotten "|" fails the test instead of
    // searching from 0.
    bool const found = v.buffer->tag_at(marked.carets.at(0), c.forward, &tag);
    // The first character of the expected tag is the end of the string exactly when the row
    // expects nothing.
    EXPECT_EQ(found, *c.tag != 0);
    EXPECT_EQ(tag_text(*v.buffer, tag), c.tag);
    if (!found) {
        // A failed scan has to give (-1, -1) for both regions, because callers such as tag_text
        // tell a missing tag by its negative begin.
        EXPECT_EQ(tag.tag, SelectionRegion(-1, -1));
        EXPECT_EQ(tag.name, SelectionRegion(-1, -1));
        return;
    }
    EXPECT_EQ(utf8(v.buffer->substr(tag.name)), c.name_text);
    EXPECT_EQ(tag.closing, c.closing);
    EXPECT_EQ(tag.self_closing, c.self_closing);
}

// The row's name becomes part of the test's name, so it has to be unique in the table and may hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(tags, find_tag_cases, testing::ValuesIn(find_cases),
                         [](auto const& info) { return std::string(info.param.name); });

// One question to match_tag. An opening tag may be found without its partner, so opening can be 0
// or more while closing is -1.
struct match_case {
    char const* name;
    char const* text;  // one "|": the position asked about
    // Asks for the pair around the element whose opening tag holds the caret. In
    // "<a><b|>x</b></a>" the caret is at 5: without skip the pair is <b> at 3 and </b> at 7, with
    // it <a> at 0 and </a> at 11.
    bool skip;
    bool xml;
    int64_t opening;   // begin of the opening tag; -1 when none is found
    int64_t closing;   // begin of the closing tag; -1 when none
};

// An unclosed tag matters only when it is the nearest one before the caret. Around <a>, the stray
// <b> is dropped and </a> still pairs. In the XML row the caret comes after <br>, so <br> at 3 is
// the opening tag, and the </p> that follows has another name and leaves it without a partner.
match_case const match_cases[] = {
    // <a>=0..3 <b>=3..6 x </a>=7
    {"unclosed_b_is_discarded", "<|a><b>x</a>", false, false, 0, 7},
    {"caret_right_after_an_opening_tag", "<a>|<b>x</a>", false, false, 0, 7},
    {"inside_a_closing_tag_finds_its_opening", "<div>x</d|iv>", false, false, 0, 6},
    {"just_after_a_closing_tag", "<div>x</div>|", false, false, 0, 6},
    // <b>=0 <a>=3 x </a>=7 </b>=11: the </a> just before touches the caret's tag.
    {"closing_tag_right_after_another", "<b><a>x</a></|b>", false, false, 0, 11},
    // A caret just after a closing tag is inside it.
    {"just_after_an_inner_closing_tag", "<p>a<i>b</i>|c</p>", false, false, 4, 8},
    {"contents", "<p>a<i>b</i>c|</p>", false, false, 0, 13},
    {"nested_same_names", "<p><p>x</p>y|</p>", false, false, 0, 12},
    {"br_is_passed_over_in_html", "<p><br>x|</p>", false, false, 0, 8},
    {"br_is_an_unclosed_opening_in_xml", "<p><br>x|</p>", false, true, 3, -1},
    {"capital_br_is_an_unclosed_opening", "<p><BR>x|</p>", false, false, 3, -1},
    {"self_closing_is_passed_over", "<p><a/><b />x|</p>", false, false, 0, 13},
    {"cdata_is_no_tag", "<p><![CDATA[x|]]></p>", false, false, 0, 16},
    {"preprocessor_is_no_tag", "<p><?php x| ?></p>", false, false, 0, 13},
    {"doctype_is_no_tag", "<!DOCTYPE html>|<p></p>", false, false, -1, -1},
    {"skip_passes_the_enclosing_opening", "<a><b|>x</b></a>", true, false, 0, 11},
    {"without_skip_the_enclosing_opening", "<a><b|>x</b></a>", false, false, 3, 7},
    {"outside_every_element", "<a></a>x|", false, false, -1, -1},
    {"mismatched_closing", "<a>x|</b>", false, false, 0, -1},
    {"unterminated_opening", "<a x|", false, false, -1, -1},
};

class match_tag_cases : public testing::TestWithParam<match_case> {};

TEST_P(match_tag_cases, pairs_the_tags) {
    match_case const& c = GetParam();
    marked_text const marked(c.text);
    tag_view v(marked.text, c.xml);
    tag_info opening;
    tag_info closing;
    // The limit is far longer than any text in the table, so it plays no part here.
    bool const matched = v.buffer->match_tag(marked.carets.at(0), 40000, &opening, &closing, c.skip);
    // The return value speaks of the whole pair: finding only an opening tag counts as false,
    // though its position is still reported and checked below.
    EXPECT_EQ(matched, c.closing >= 0);
    EXPECT_EQ(opening.tag.a, c.opening);
    EXPECT_EQ(closing.tag.a, c.closing);
    if (matched) {
        // Read only after a match, as a missing closing tag has no name to take from the buffer.
        EXPECT_EQ(v.buffer->substr(opening.name), v.buffer->substr(closing.name));
    }
}

INSTANTIATE_TEST_SUITE_P(tags, match_tag_cases, testing::ValuesIn(match_cases),
                         [](auto const& info) { return std::string(info.param.name); });

// Filler text of n characters in lines of 100: the lexer gives lines longer
// than it reads plain tokens, which hold no tags.
std::u32string filler(int64_t n, char32_t c) {
    std::u32string text;
    // Every hundredth character is a line feed and counts towards n, so the result has exactly n
    // characters and the distances in the limit test stay exact.
    for (int64_t i = 0; i < n; ++i) text += i % 100 == 99 ? U'\n' : c;
    return text;
}

// Tags exactly at the limit are found and one character further are not,
// on both sides; a limit of 0 means the whole text.
TEST(match_tag_limit, holds_on_both_sides) {
    int64_t const limit = 40000;
    struct side_case {
        // The opening tag begins at 0, so this is also the caret's position in the text.
        int64_t before;  // characters from the opening tag's begin to the caret
        int64_t after;   // from the opening tag's end to the closing tag's begin
        bool opening_found;
        bool matched;
    };
    // Backward, the distance runs from the caret to the opening tag's begin: 40000 is found, 40001
    // is not. Forward, it runs from the opening tag's end, not from the caret. With 39999
    // characters between the tags, the "<" of </a> is the 40000th character after <a> and is
    // found; with 40000 between them it is one too far, although it is only 39993 characters from
    // the caret at 10.
    side_case const cases[] = {
        {limit, limit - 3, true, true},
        {limit + 1, limit - 2, false, false},
        {10, limit - 1, true, true},
        {10, limit, true, false},
    };
    for (side_case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " " << c.after);
        std::u32string const text = U"<a>" + filler(c.after, U'x') + U"</a>";
        tag_view v(text);
        tag_info opening;
        tag_info closing;
        EXPECT_EQ(v.buffer->match_tag(c.before, limit, &opening, &closing, false), c.matched);
        // Checked apart from the result because the last row finds the opening tag and fails only
        // on the closing one.
        EXPECT_EQ(opening.tag.a >= 0, c.opening_found);
        // The same text has to match without a limit, which shows that the failures above come
        // from the distance and not from the filler.
        EXPECT_TRUE(v.buffer->match_tag(c.before, 0, &opening, &closing, false));
    }
}

TEST(unclosed_tag_before, passes_closed_and_void_tags) {
    struct unclosed_case {
        char const* text;
        char const* expected;  // the opening tag's text, "" for none
    };
    // The result is the nearest opening tag still open at the caret. In "<a><b></a>" the </a> uses
    // up the <a> and leaves <b>, so <b> is the answer even though a closing tag follows it.
    unclosed_case const cases[] = {
        {"<p><i>x</i>|", "<p>"},
        {"<p><br><i/>|", "<p>"},
        {"<p></p>|", ""},
        {"<a><b></a>|", "<b>"},
        {"<a><b>x</a>y<c>|", "<c>"},
        {"<!DOCTYPE html><?xml?><![CDATA[x]]>|", ""},
        {"|<p>", ""},
    };
    for (unclosed_case const& c : cases) {
        SCOPED_TRACE(c.text);
        marked_text const marked(c.text);
        tag_view v(marked.text);
        tag_info opening;
        EXPECT_EQ(v.buffer->unclosed_tag_before(marked.carets.at(0), &opening), *c.expected != 0);
        // When nothing is open, the tag's begin has to be negative, or tag_text would return some
        // text instead of "".
        EXPECT_EQ(tag_text(*v.buffer, opening), c.expected);
    }
}

// <div>=0..5 a=5 <b>=6..9 xyz=9..12 </b>=12..16 c=16 </div>=17..23
TEST(expand_to_tag, contents_then_element_then_enclosing_contents) {
    tag_view v(U"<div>a<b>xyz</b>c</div>");
    SelectionRegion region(10, 10, 42.0);
    // Starting from a caret inside xyz, each step is the input of the next. The last region
    // appears twice: once the outermost element is selected, expanding again must change nothing.
    SelectionRegion const steps[] = {{9, 12}, {6, 16}, {5, 17}, {0, 23}, {0, 23}};
    for (SelectionRegion const& expected : steps) {
        region = expand_to_tag(*v.buffer, region);
        EXPECT_EQ(region, expected);
        // The expected regions are written without an xpos, so it is checked on its own. The value
        // 42 only has to survive all five steps.
        EXPECT_EQ(region.xpos, 42.0);
    }
}

TEST(expand_to_tag, reversed_and_untagged_regions) {
    tag_view v(U"<div>a<b>xyz</b>c</div> tail");
    // From 12 back to 9 is still exactly the contents of <b>, so the next step is the whole
    // element.
    EXPECT_EQ(expand_to_tag(*v.buffer, SelectionRegion(12, 9)), SelectionRegion(6, 16));
    // Positions 25 to 27 lie in "tail", after </div> ends at 23. No element encloses them, so the
    // region comes back as it was.
    EXPECT_EQ(expand_to_tag(*v.buffer, SelectionRegion(25, 27)), SelectionRegion(25, 27));
    // Empty contents: the caret between the tags is the contents already.
    tag_view empty(U"<p><i></i></p>");
    // Here <i> is 3..6 and </i> is 6..10. Stopping at the empty contents 6..6 would leave the
    // selection unchanged for good, so the element comes at once.
    EXPECT_EQ(expand_to_tag(*empty.buffer, SelectionRegion(6, 6)), SelectionRegion(3, 10));
}

struct close_case {
    char const* name;
    char const* text;  // "|" marks the carets
    // Matters only where no tag is open: true puts a plain "/" at the caret, false leaves the text
    // alone.
    bool insert_slash;
    char const* expected;
};

// A "<" or "</" already typed before the caret becomes part of the closing tag and isn't doubled.
// With several carets, each one closes the tag open at its own place.
close_case const close_cases[] = {
    {"after_div_and_p", "<div><p>|", false, "<div><p></p>|"},
    {"after_angle_bracket", "<div><p><|", false, "<div><p></p>|"},
    {"after_angle_bracket_and_slash", "<div><p></|", false, "<div><p></p>|"},
    {"after_a_closed_p", "<div><p>x</p>|", false, "<div><p>x</p></div>|"},
    {"passes_void_and_closed", "<ul><li>a</li><br>|", false, "<ul><li>a</li><br></ul>|"},
    {"two_carets", "<a>|<b>|", false, "<a></a>|<b></b>|"},
    {"inside_the_open_tag_itself", "<div cl|ass=\"x\">", false, "<div cl|ass=\"x\">"},
    {"nothing_open", "<p></p>|", false, "<p></p>|"},
    {"nothing_open_with_slash", "<p></p><|", true, "<p></p></|"},
    {"doctype_is_never_open", "<!DOCTYPE html>|", false, "<!DOCTYPE html>|"},
    {"preprocessor_is_never_open", "<?xml v=\"1\"?>|", true, "<?xml v=\"1\"?>/|"},
};

class close_tag_cases : public testing::TestWithParam<close_case> {};

TEST_P(close_tag_cases, closes_the_open_tag) {
    close_case const& c = GetParam();
    marked_text const marked(c.text);
    tag_view v(marked.text);
    SelectionSet carets;
    for (int64_t p : marked.carets) carets.add(SelectionRegion(p, p));
    v.view->edit_selection() = carets;
    close_tag(*v.view, c.insert_slash);
    std::string shown = utf8(v.text());
    SelectionSet const& selection = v.view->selection();
    // The marks go in from the last caret to the first, so that an inserted "|" doesn't shift the
    // positions still to come. With carets 7 and 14, marking 7 first would put the second mark one
    // character too early. Using text positions as byte offsets relies on the texts being ASCII.
    for (size_t i = selection.size(); i-- > 0;) {
        // Only one end is drawn below, so a region that wasn't empty would otherwise pass for a
        // caret.
        ASSERT_TRUE(selection[i].empty());
        shown.insert(static_cast<size_t>(selection[i].b), "|");
    }
    EXPECT_EQ(shown, c.expected);
}

INSTANTIATE_TEST_SUITE_P(tags, close_tag_cases, testing::ValuesIn(close_cases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(close_tag, read_only_buffer_is_left_alone) {
    tag_view v(U"<p>");
    v.view->edit_selection() = SelectionSet(SelectionRegion(3, 3));
    v.buffer->read_only = true;
    // The slash is asked for as well, so neither a closing tag nor a plain "/" may reach the
    // buffer.
    close_tag(*v.view, true);
    EXPECT_EQ(v.text(), U"<p>");
}

TEST(fold_tag_attributes, folds_attributes_and_keeps_closing_slashes) {
    // <a href="x" id="y">=0..19 t </a>=20..24 <img src="p"/>=24..38 <br class="z" />=38..54 <i x>=54..59 <i>
    std::u32string const text = U"<a href=\"x\" id=\"y\">t</a><img src=\"p\"/><br class=\"z\" /><i x><i>";
    tag_view v(text);
    fold_tag_attributes(*v.view);
    std::vector<std::string> folded;
    for (SelectionRegion const& region : folded_regions(*v.view)) folded.push_back(utf8(v.buffer->substr(region)));
    // Each fold begins right after the tag's name and ends before the closing "/" or ">", so the
    // first covers 2..18 of the tag at 0..19. The space before "/>" belongs to the fold. The
    // closing </a> and the bare <i> have no attributes and get none.
    EXPECT_EQ(folded, (std::vector<std::string>{" href=\"x\" id=\"y\"", " src=\"p\"", " class=\"z\" ", " x"}));
    for (SelectionRegion const& region : folded_regions(*v.view)) {
        SCOPED_TRACE(testing::Message() << region);
        // Two characters are enough to tell "/>" from ">", and after a plain ">" the second one
        // belongs to the text that follows, so only the first is compared there.
        std::u32string const after = v.buffer->substr({region.end(), region.end() + 2});
        EXPECT_TRUE(after == U"/>" || after[0] == U'>');
    }
}

}  // namespace
