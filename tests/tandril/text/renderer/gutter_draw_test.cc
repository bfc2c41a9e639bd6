// The gutter as drawn: line numbers (relative ones too), mini-diff bars and
// deleted-line marks where Python's difflib puts the changes, the margin
// "auto" keeps without a reference text, and icons at the font height.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "render/ui_scale.h"
#include "tandril/text/renderer/gutter_painter.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/renderer/drawing_fixture.h"

namespace {

// Each test sets a text, fills in a gutter_draw_request and hands it to draw(), then compares what
// the recording font and context logged with places worked out by hand or by Python. The text has
// to be set first, because draw() asks the renderer for a number column width that follows it.
// Rows are 10 pixels high, so row j covers y from 10j to 10j + 10. Bars, marks and icons are told
// apart in the log by fill colour alone.
constexpr uint32_t mark_texture = 7;
constexpr uint32_t icon_texture = 9;

class gutter_draw : public drawing_fixture {
protected:
    gutter_draw() : drawing_fixture(8) {
        style.line_numbers = true;
        // Three different colours, because fills_in picks out added bars, modified bars and
        // deleted marks by colour.
        style.globals.line_diff_added = color::from_rgba32(0xff00ff00);
        style.globals.line_diff_modified = color::from_rgba32(0xff00ffff);
        style.globals.line_diff_deleted = color::from_rgba32(0xff0000ff);
    }

    void set_text(std::u32string const& text) { drawing_fixture::set_text(text, 4); }

    // Draws the gutter of the first `rows` rows.
    void draw(gutter_draw_request& request, int rows) {
        // These fields are overwritten at every draw, so a test sets only what it is about. A
        // gutter_painter built from the same request afterwards sees the style, font and column
        // width that were drawn with.
        request.canvas = &canvas;
        request.area = {0, 0, 100, rows * 10.0};
        request.gutter.style = &style;
        request.gutter.font = font.get();
        request.gutter.line_number_column_width = renderer->line_number_column_width(style.line_numbers);
        // Drops what an earlier draw logged, so a test that draws twice counts only the second
        // drawing.
        clear_records();
        renderer->draw_gutter(request);
    }

    std::vector<std::string> numbers() const {
        std::vector<std::string> out;
        for (auto const& d : font->drawn) out.push_back(d.text);
        return out;
    }
};

TEST_F(gutter_draw, relative_numbers_count_from_the_caret_line_and_absolute_ones_from_one) {
    // The newline after "e" opens an empty sixth line, which has a number too; hence six rows.
    set_text(U"a\nb\nc\nd\ne\n");
    struct {
        int64_t base;
        std::vector<std::string> shown;
    } const cases[] = {
        // Two or more selections: the view gives no base line.
        {-1, {"1", "2", "3", "4", "5", "6"}},
        {2, {"2", "1", "3", "1", "2", "3"}},
        {0, {"1", "1", "2", "3", "4", "5"}},
    };
    // With base 2, row 0 shows its distance 2 and row 4 shows 2, while row 2 itself shows its
    // absolute number, 3.
    for (auto const& c : cases) {
        gutter_draw_request request;
        request.gutter.current_row = c.base;
        draw(request, 6);
        EXPECT_EQ(numbers(), c.shown) << "base " << c.base;
    }
}

TEST_F(gutter_draw, numbers_end_three_pixels_left_of_the_number_column_at_the_glyph_top) {
    style.line_padding_top = 2;
    // 120 newlines make 121 lines, so the column has room for three digits while the first number
    // has one. That tells right alignment from left: in a 41-pixel column at scale 1, the "1"
    // starts at 41 - 3 - 8 = 30.
    set_text(std::u32string(120, U'\n'));
    gutter_draw_request request;
    draw(request, 3);
    double const column = renderer->line_number_column_width(true);
    ASSERT_FALSE(font->drawn.empty());
    EXPECT_EQ(font->drawn[0].x, column - to_device_pixels(3) - 8);
    EXPECT_EQ(font->drawn[0].y, 2);
}

// The fills of the log whose colour is `colour`, as "x0 y0 x1 y1".
std::vector<std::string> fills_in(recording_render_context const& context, uint32_t colour) {
    std::vector<std::string> out;
    // The log has the colour in decimal. The space at the end keeps a colour from matching a
    // longer number that begins with the same digits.
    std::string const prefix = "fill " + std::to_string(colour) + " ";
    for (std::string const& line : context.lines_starting("fill"))
        if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line.substr(prefix.size()));
    return out;
}

// Stream output writes whole doubles without a decimal point, so box(0, 10, 3, 20) is "0 10 3 20",
// the text that is compared with the log's.
std::string box(double x0, double y0, double x1, double y1) {
    std::ostringstream s;
    s << x0 << ' ' << y0 << ' ' << x1 << ' ' << y1;
    return s.str();
}

// For random pairs of line lists, Python's difflib gives each current line
// a state and says where bars and marks go; the gutter must draw them there.
TEST_F(gutter_draw, mini_diff_bars_and_deleted_marks_sit_where_difflib_puts_the_changes) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 is not installed";
    // Reference lines use a to f, inserted ones u to z and modified ones capitals, so no edited
    // line can match a reference line by chance. States are 1 replaced, 4 inserted, 5 deletion
    // above the line and 6 deletion below the last line. Marks are decided in a second pass, once
    // every changed line has its state.
    std::string const script = R"(
import difflib, random, sys
for seed in range(1, int(sys.argv[1]) + 1):
  rng = random.Random(seed)
  ref = [rng.choice("abcdef") for _ in range(rng.randint(1, 12))]
  cur = list(ref)
  for _ in range(rng.randint(1, 4)):
      op = rng.choice("imd")
      at = rng.randint(0, len(cur))
      if op == "i": cur.insert(at, rng.choice("uvwxyz"))
      elif op == "m" and at < len(cur): cur[at] = cur[at].upper()
      elif op == "d" and at < len(cur) and len(cur) > 1: del cur[at]
  states = [0] * len(cur)
  bars, marks = [], []
  ops = difflib.SequenceMatcher(None, ref, cur, autojunk=False).get_opcodes()
  for tag, i1, i2, j1, j2 in ops:
      for j in range(j1, j2):
          if tag == "replace": states[j] = 1; bars.append("m%d" % j)
          if tag == "insert": states[j] = 4; bars.append("a%d" % j)
  for tag, i1, i2, j1, j2 in ops:
      if tag != "delete": continue
      # A deletion beside a changed line shows as that line's bar alone.
      if j1 < len(cur):
          if states[j1] == 0: states[j1] = 5; marks.append("t%d" % j1)
      elif states[-1] == 0:
          states[-1] = 6; marks.append("b%d" % (len(cur) - 1))
  print("\n".join(cur))
  print("#")
  print(" ".join(map(str, states)))
  print(" ".join(bars))
  print(" ".join(marks))
)";
    int const seeds = 60;
    std::istringstream out(test_support::run_python(script, "", {std::to_string(seeds)}));
    // Stops after the first failing seed. The script gets the same count, so both sides go through
    // the same seeds in step.
    for (int seed = 1; seed <= seeds && !HasFailure(); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::u32string text;
        std::string line;
        int lines = 0;
        while (std::getline(out, line) && line != "#") {
            for (char c : line) text.push_back(static_cast<char32_t>(c));
            text.push_back(U'\n');
            ++lines;
        }
        // Without the last newline the text has exactly as many lines as the script's list. The
        // script never deletes the only line, so there is a newline to remove.
        text.pop_back();
        std::vector<uint32_t> states;
        // States, bars and marks are each read as a whole line first. A seed without bars prints
        // an empty line, and reading words straight from the output would run on into the next
        // line.
        std::getline(out, line);
        std::istringstream state_words(line);
        for (uint32_t s; state_words >> s;) states.push_back(s);
        std::vector<std::string> bars, marks;
        std::getline(out, line);
        std::istringstream bar_words(line);
        for (std::string w; bar_words >> w;) bars.push_back(w);
        std::getline(out, line);
        std::istringstream mark_words(line);
        for (std::string w; mark_words >> w;) marks.push_back(w);

        set_text(text);
        gutter_draw_request request;
        request.gutter.diff_markers = states;
        request.gutter.first_diff_row = 0;
        request.gutter.deleted_mark_texture = mark_texture;
        // One row more than the text has, so a mark centred on the bottom edge of the last line
        // still falls inside the area.
        draw(request, lines + 1);

        int const bar = static_cast<int>(to_device_pixels(style.globals.line_diff_width));
        std::vector<std::string> want_added, want_modified, want_marks;
        for (std::string const& b : bars) {
            int const j = std::stoi(b.substr(1));
            (b[0] == 'a' ? want_added : want_modified).push_back(box(0, j * 10, bar, j * 10 + 10));
        }
        // A mark is a square of side 2m centred on the edge between two rows. With m = 4, "t2"
        // gives y = 20 and the box 0 16 8 24, and "b2" gives y = 30 and 0 26 8 34.
        double const m = to_device_pixels(4);
        for (std::string const& k : marks) {
            int const j = std::stoi(k.substr(1));
            double const y = k[0] == 't' ? j * 10 : j * 10 + 10;
            want_marks.push_back(box(0, y - m, 2 * m, y + m));
        }
        // Whole lists are compared, so a missing, extra or out-of-order fill fails as well as a
        // misplaced one.
        EXPECT_EQ(fills_in(context, 0xff00ff00), want_added);
        EXPECT_EQ(fills_in(context, 0xff00ffff), want_modified);
        EXPECT_EQ(fills_in(context, 0xff0000ff), want_marks);
    }
}

TEST_F(gutter_draw, auto_without_a_reference_text_keeps_its_margin_and_draws_no_diff) {
    style.mini_diff = MiniDiffMode::automatic;
    set_text(U"a\nb\n");
    gutter_draw_request request;
    request.gutter.diff_markers = {1, 5};
    request.gutter.deleted_mark_texture = mark_texture;
    draw(request, 2);
    EXPECT_TRUE(fills_in(context, 0xff00ffff).empty());
    EXPECT_TRUE(fills_in(context, 0xff0000ff).empty());
    gutter_painter const painter(request.gutter, request.icons);
    EXPECT_EQ(painter.width(), renderer->line_number_column_width(true) + to_device_pixels(13) +
                                   to_device_pixels(4) - 1);

    // The same markers are drawn again with only this flag changed, so the bar for state 1 appears
    // because of the flag.
    request.gutter.reference_document_set = true;
    draw(request, 2);
    EXPECT_EQ(fills_in(context, 0xff00ffff).size(), 1u);
}

TEST_F(gutter_draw, each_caret_row_gives_the_caller_its_text_area_rectangle) {
    set_text(U"a\nb\nc\n");
    std::vector<rect> rows;
    gutter_draw_request request;
    // Offset 2 is the start of "b", the second row, so its rectangle begins at y = 10. The
    // selection at 4 must add no rectangle.
    request.caret_lines = {{2, 2}};
    request.selection_lines = {{4, 4}};
    request.caret_rows = &rows;
    draw(request, 3);
    gutter_painter const painter(request.gutter, request.icons);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].x0, painter.width() + painter.margin());
    EXPECT_EQ(rows[0].y0, 10);
    EXPECT_EQ(rows[0].x1, 100);
    EXPECT_EQ(rows[0].y1, 19);
}

TEST_F(gutter_draw, an_icon_taller_than_the_font_is_drawn_at_the_font_height) {
    set_text(U"a\nb\n");
    gutter_draw_request request;
    int64_t const second_line = 2;
    request.icons = {{second_line, icon_texture, 0xff123456}};
    draw(request, 2);
    // 20 pixels of icon in a 10-pixel font: a 10-pixel square at x m.
    double const m = to_device_pixels(4);
    // At scale 1 this is the box 4 10 14 20, filling the second row's height.
    EXPECT_EQ(fills_in(context, 0xff123456), std::vector<std::string>{box(m, 10, m + 10, 20)});
}

}  // namespace
