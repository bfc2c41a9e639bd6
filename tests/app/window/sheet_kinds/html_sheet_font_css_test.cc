// The font rule of HTML sheets: sizes clamped and written as the shortest
// single-precision decimal (Python finds the same), faces reduced to their
// family, and names that would break out of the CSS string escaped.

#include "app/window/sheet_kinds/html_sheet_font_css.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "tests/support/oracle.h"

namespace {

// The shortest decimal that reads back as the same single-precision value.
std::string python_pixels(double points) {
    return test_support::run_python(
        "import struct,sys\n"
        "f = lambda x: struct.unpack('<f', struct.pack('<f', x))[0]\n"
        "v = f(f(min(max(float(sys.argv[1]), 2.0), 128.0)) * f(1.3333334))\n"
        "print(next(s for s in ('%.*g' % (p, v) for p in range(1, 10)) if f(float(s)) == v), end='')\n",
        "", {std::to_string(points)});
}

TEST(html_sheet_font_css, sizes_are_clamped_and_written_shortest) {
    for (double points : {1.0, 10.0, 11.5, 200.0}) {
        EXPECT_EQ(html_sheet_font_css("Monospace", points),
                  "html { font-family: \"Monospace\"; font-size: " + python_pixels(points) + " }")
            << points;
    }
}

TEST(html_sheet_font_css, the_face_gives_its_family_as_a_css_string) {
    struct {
        char const* face;
        char const* family;
    } const cases[] = {
        {"DejaVu Sans Mono Bold", "\"DejaVu Sans Mono\""},
        {"Fira Code Medium", "\"Fira Code\""},
        {"Odd \"Quote\" \\ Face", "\"Odd \\\"Quote\\\" \\\\ Face\""},
        {"Line\nBreak } html", "\"Line\\a Break } html\""},
    };
    for (auto const& c : cases) {
        std::string const css = html_sheet_font_css(c.face, 10);
        EXPECT_EQ(css.substr(0, css.find("; font-size")), std::string("html { font-family: ") + c.family) << c.face;
    }
}

TEST(html_sheet_font_css, a_comma_locale_changes_nothing) {
    std::string const before = html_sheet_font_css("Monospace", 11.5);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale";
    EXPECT_EQ(html_sheet_font_css("Monospace", 11.5), before);
    std::setlocale(LC_ALL, "C");
}

}  // namespace
