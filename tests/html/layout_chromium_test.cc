// Layout against headless Chromium: the team's documents at three widths,
// each the srcdoc of an iframe of that width. The page's script writes the
// rects of every word, the border box of every element and the fragments of
// every inline element. Line heights equal the font's rounded ascent plus
// descent, where the engine's line spacing and a browser's agree, so word
// tops and bottoms stand for the baselines.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/base64.h"
#include "core/init_core.h"
#include "html/cascade.h"
#include "html/document.h"
#include "html/dom_node.h"
#include "html/html_names.h"
#include "html/html_parser.h"
#include "html/layout.h"
#include "html/px_font_factory.h"
#include "html/render_tree.h"
#include "html/specified_style.h"
#include "render/decode_image.h"
#include "tests/html/chromium_page.h"
#include "tests/support/oracle.h"
#include "tests/support/pinned_fonts.h"

namespace {

using minihtml::element_node;
using minihtml::text_node;

char const control_sheet[] =
    "* { margin: 0; padding: 0; border-style: none; border-width: 0; border-radius: 0; "
    "background-color: rgba(0, 0, 0, 0); text-decoration: none; position: static } "
    "html { display: block; color: #000; background-color: #fff; font-size: 16px; line-height: 19px; "
    "font-family: DejaVu Sans; text-align: left; white-space: normal; font-weight: normal; font-style: normal } "
    "body, div, p, ul, li, h1, section, pre { display: block } li { display: list-item } "
    "pre { white-space: pre } b { font-weight: bold } i { font-style: italic } a { color: #00e }";

char const page_script[] = R"(
window.addEventListener('load', function () {
  function box(r) { return [r.left, r.top, r.right, r.bottom]; }
  var all = [];
  for (var frame of document.querySelectorAll('iframe')) {
    var doc = frame.contentDocument;
    var elements = [];
    for (var e of doc.getElementsByTagName('*')) {
      if (e.id == 'control-sheet') continue;
      var fragments = [];
      for (var r of e.getClientRects()) fragments.push(box(r));
      elements.push([e.tagName.toLowerCase(), box(e.getBoundingClientRect()), fragments]);
    }
    var words = [];
    var walker = doc.createTreeWalker(doc.body, NodeFilter.SHOW_TEXT);
    for (var t = walker.nextNode(); t; t = walker.nextNode()) {
      var found = [];
      var re = /[^ \t\n\r]+/g, m;
      while ((m = re.exec(t.data)) !== null) {
        var range = doc.createRange();
        range.setStart(t, m.index);
        range.setEnd(t, m.index + m[0].length);
        var rects = range.getClientRects();
        found.push(rects.length ? box(rects[0]) : [0, 0, 0, 0]);
      }
      words.push(found);
    }
    all.push([elements, words]);
  }
  document.getElementById('out').textContent = JSON.stringify(all);
});
)";

int const widths[] = {200, 320, 500};

// Without the line feed after each document, which Chromium would make a
// text of the body.
std::vector<std::string> read_documents() {
    std::vector<std::string> documents = test_support::read_documents("layout_documents.txt");
    for (std::string& d : documents) {
        if (!d.empty() && d.back() == '\n') d.pop_back();
    }
    return documents;
}

std::string with_control_sheet(std::string const& doc) { return test_support::with_sheet_first(doc, control_sheet); }

// Data URIs decoded for their size, as the control's loader does.
class decoding_images : public minihtml::image_loader {
public:
    minihtml::image_extent image_size(substring src) override {
        char const* comma = src.find(',');
        if (!src.begins_with("data:") || !comma) return minihtml::placeholder_image_size;
        std::string const text(comma + 1, src.end);
        std::vector<unsigned char> bytes(base64_decoded_size(text.size()));
        std::vector<uint32_t> pixels;
        int32_t w = 0, h = 0;
        if (!base64_decode(text.data(), text.size(), bytes.data(), true) ||
            !decode_image(bytes.data(), bytes.size(), &pixels, &w, &h)) {
            return minihtml::placeholder_image_size;
        }
        return {double(w), double(h)};
    }
};

struct laid_out {
    std::string source;
    minihtml::px_font_factory fonts;
    decoding_images images;
    minihtml::document doc{&fonts, &images};
    minihtml::html_layout result;

    laid_out(std::string html, double width) : source(std::move(html)) {
        minihtml::parse_html(substring(source), &doc);
        doc.apply_styles(minihtml::user_agent_style_sheet, substring(control_sheet), minihtml::initial_root_style());
        result = minihtml::layout(doc, width);
    }
};

void collect(element_node* e, std::vector<element_node*>* elements, std::vector<text_node*>* texts, bool in_body) {
    elements->push_back(e);
    in_body = in_body || e->tag == minihtml::name_body;
    for (auto const& child : e->children) {
        if (auto* t = dynamic_cast<text_node*>(child.get())) {
            if (in_body) texts->push_back(t);
        } else {
            collect(static_cast<element_node*>(child.get()), elements, texts, in_body);
        }
    }
}

std::vector<double> numbers(value const& v) {
    std::vector<double> out;
    for (value const& n : v.as_array()) {
        double d = 0;
        EXPECT_TRUE(n.copy_to(&d));
        out.push_back(d);
    }
    return out;
}

// Within 1 px; horizontally the font layer's hinted advances fall short of
// Chromium's unhinted ones by up to 1.5 % of the distance from the left.
bool near(double a, double b) { return std::fabs(a - b) <= 1; }
// Centred and right-aligned lines move by (part of) the whole line's
// shortfall, so theirs is measured from the frame's right edge.
bool near_x(double a, double b, double reach) { return std::fabs(a - b) <= 1 + 0.015 * std::max(std::fabs(b), reach); }

std::string rect_text(rect const& r) {
    std::ostringstream out;
    out << "(" << r.x0 << ", " << r.y0 << ", " << r.x1 << ", " << r.y1 << ")";
    return out.str();
}
std::string rect_text(std::vector<double> const& r) { return rect_text(rect{r[0], r[1], r[2], r[3]}); }

// Every mismatch of one document at one width, a line each.
std::string compare(laid_out& ours, value const& theirs, double width) {
    std::ostringstream out;
    std::vector<element_node*> elements;
    std::vector<text_node*> texts;
    collect(ours.doc.root.get(), &elements, &texts, false);
    value_array const& their_elements = theirs.as_array()[0].as_array();
    value_array const& their_words = theirs.as_array()[1].as_array();
    if (elements.size() != their_elements.size()) return "the element counts differ";
    if (texts.size() != their_words.size()) return "the text node counts differ";

    // Words: our runs with text inside each text node, in layout order.
    for (size_t t = 0; t < texts.size(); ++t) {
        substring const span = texts[t]->text;
        std::vector<rect> words;
        double reach = 0;
        for (auto const& line : ours.result.lines) {
            for (auto const& run : line.runs) {
                if (run.text.begin < span.begin || run.text.begin >= span.end) continue;
                if (minihtml::is_blank_byte(*run.text.begin)) continue;
                words.push_back(run.r);
                if (run.style->text_align != minihtml::text_align_left) reach = width;
            }
        }
        value_array const& expected = their_words[t].as_array();
        if (words.size() != expected.size()) {
            out << "text " << t << " \"" << span.str() << "\": " << words.size() << " words, chromium "
                << expected.size() << "\n";
            continue;
        }
        for (size_t w = 0; w < words.size(); ++w) {
            std::vector<double> const e = numbers(expected[w]);
            rect const& r = words[w];
            if (!near_x(r.x0, e[0], reach) || !near_x(r.x1, e[2], reach) || !near(r.y0, e[1]) || !near(r.y1, e[3])) {
                out << "text " << t << " word " << w << " \"" << span.str().substr(0, 20) << "...\": " << rect_text(r)
                    << " != " << rect_text(e) << "\n";
            }
        }
    }
    // Boxes: a block's one box against its border box, an inline element's
    // boxes against its fragments' left and right edges.
    for (size_t i = 0; i < elements.size(); ++i) {
        std::vector<rect> boxes;
        for (auto const& box : ours.result.boxes) {
            if (box.element == elements[i]) boxes.push_back(box.r);
        }
        if (boxes.empty()) continue;
        value_array const& row = their_elements[i].as_array();
        std::string const tag = row[0].as_string();
        if (elements[i]->style.display != minihtml::display_inline) {
            std::vector<double> const e = numbers(row[1]);
            rect const& r = boxes[0];
            if (boxes.size() != 1 || !near_x(r.x0, e[0], 0) || !near(r.y0, e[1]) || !near_x(r.x1, e[2], 0) ||
                !near(r.y1, e[3])) {
                out << "<" << tag << "> " << i << ": " << boxes.size() << " boxes, " << rect_text(r)
                    << " != " << rect_text(e) << "\n";
            }
            continue;
        }
        value_array const& fragments = row[2].as_array();
        if (fragments.size() != boxes.size()) {
            out << "<" << tag << "> " << i << ": " << boxes.size() << " boxes, chromium " << fragments.size() << "\n";
            continue;
        }
        // A fragment the next line continues ends at the right edge of the
        // widest line so far, which is never left of Chromium's end.
        for (size_t f = 0; f < boxes.size(); ++f) {
            std::vector<double> const e = numbers(fragments[f]);
            bool const continued = f + 1 < boxes.size();
            double const reach = elements[i]->style.text_align != minihtml::text_align_left ? width : 0;
            bool const right_ok = continued ? boxes[f].x1 >= e[2] - 1 - 0.015 * e[2] : near_x(boxes[f].x1, e[2], reach);
            if (!near_x(boxes[f].x0, e[0], reach) || !right_ok) {
                out << "<" << tag << "> " << i << " fragment " << f << ": " << rect_text(boxes[f])
                    << " != " << rect_text(e) << "\n";
            }
        }
    }
    return out.str();
}

TEST(layout_chromium_threads, the_team_s_documents_at_three_widths) {
    if (!test_support::have_program("chromium")) GTEST_SKIP() << "chromium is not installed";
    SKIP_WITHOUT_PINNED_FONTS();
    std::vector<std::string> const documents = read_documents();
    ASSERT_EQ(documents.size(), 40u);
    std::vector<test_support::chromium_frame> frames;
    for (std::string const& doc : documents) {
        for (int width : widths) frames.push_back({with_control_sheet(doc), width, 1500});
    }
    value answer;
    ASSERT_TRUE(test_support::chromium_frames_answer(frames, page_script, &answer, "--font-render-hinting=full"));
    ASSERT_EQ(answer.as_array().size(), frames.size());
    for (size_t d = 0; d < documents.size(); ++d) {
        for (size_t w = 0; w < std::size(widths); ++w) {
            laid_out ours(documents[d], widths[w]);
            EXPECT_EQ(minihtml::check_layout(ours.result), "");
            EXPECT_EQ(compare(ours, answer.as_array()[d * std::size(widths) + w], widths[w]), "")
                << "document " << d + 1 << " at " << widths[w] << " px:\n" << documents[d];
        }
    }
}

}  // namespace
