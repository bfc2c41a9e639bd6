// Request 198 through the editor's dispatcher: the view's regions as HTML,
// in the order the plug-in gave them, each clamped to the text, with the
// enclosing div only under its flag. Python's html.parser reads the text
// back as an independent check.

#include "plugin/host/view_html_export_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/plugin/host/registered_view_rig.h"
#include "tests/plugin/host/runner_answers.h"
#include "tests/support/oracle.h"

namespace {

using regions = std::vector<SelectionRegion>;

// The text html.parser reads from an export, line feeds for "<br>".
std::string parsed_text(std::string const& html) {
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

TEST(view_html_export_request_threads, regions_export_in_the_given_order_clamped_to_the_text) {
    host_testing::runner_answers ask;
    ASSERT_TRUE(ask.runners.created) << ask.runners.error;
    std::string const text = "one & two\n<three> four";
    host_testing::registered_view_rig rig(text);
    struct row {
        regions given;
        std::string text;
    };
    std::vector<row> const rows = {
        {{SelectionRegion(0, 3)}, "one"},
        // Kept in the plug-in's order, not the text's.
        {{SelectionRegion(10, 17), SelectionRegion(0, 5)}, "<three>one &"},
        {{SelectionRegion(9, 4)}, "& two"},
        {{SelectionRegion(-50, 1000)}, text},
        {{SelectionRegion(500, 900)}, ""},
        {{}, ""},
    };
    for (row const& r : rows) {
        std::string const html = ask.answer<198>(rig.id, r.given, uint32_t(0));
        EXPECT_EQ(parsed_text(html), r.text) << html;
        EXPECT_EQ(html.find("<div"), std::string::npos) << html;
    }
    std::string const enclosed = ask.answer<198>(rig.id, regions{SelectionRegion(0, 3)}, uint32_t(1));
    EXPECT_EQ(enclosed.rfind("<div style=\"", 0), 0u) << enclosed;
    EXPECT_EQ(parsed_text(enclosed), "one");
    EXPECT_TRUE(enclosed.ends_with("</div>")) << enclosed;
}

}  // namespace
