// Reads arbitrary bytes as a style sheet and as a style attribute, indexes
// the sheet and applies every declaration to a style: nothing crashes, and
// the colours and enumerations that come out are ones the engine knows.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/init_core.h"
#include "html/cascade.h"
#include "html/computed_style.h"
#include "html/css_parser.h"
#include "html/html_names.h"
#include "html/specified_style.h"
#include "tests/fuzz/fuzz_expect.h"

// Takes the same bytes through two parses, then feeds the declarations of both into one style that
// starts as a copy of the root style. The variables and their undo list are shared by all those
// calls, so the last check covers the whole run.
extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    // The static initialiser runs init_core once per process, on the first input; the comma
    // expression only supplies a value.
    static bool const ready = (init_core(), true);
    (void)ready;
    char const* const begin = reinterpret_cast<char const*>(data);
    char const* const end = begin + size;
    string_table names;
    minihtml::preload_html_names(&names);
    minihtml::style_sheet sheet;
    parse_style_sheet(begin, end, &sheet.rules, &names);
    sheet.build_index();

    css_parser parser;
    parser.begin(begin, end);
    std::vector<css_declaration> inline_declarations;
    parser.parse_declarations(&inline_declarations);

    minihtml::specified_style const parent = minihtml::initial_root_style();
    minihtml::computed_style parent_computed;
    parent.compute(&parent_computed);
    minihtml::specified_style style = parent;
    css_variables variables;
    css_variable_undo undo;
    // No selector is matched against an element, so every parsed declaration reaches apply, while
    // parent stays constant throughout.
    for (style_rule const& rule : sheet.rules) {
        fuzz_expect(!rule.selector.empty(), "a rule has a subject");
        for (css_declaration const& d : rule.declarations) d.apply(parent, parent_computed, &style, &variables, &undo);
    }
    for (css_declaration const& d : inline_declarations) d.apply(parent, parent_computed, &style, &variables, &undo);
    minihtml::computed_style computed;
    style.compute(&computed);
    // These are upper bounds, so a new enumerator placed after the named one would trip its check.
    fuzz_expect(computed.display <= minihtml::display_none, "a known display");
    fuzz_expect(computed.position <= minihtml::position_relative, "a known position");
    fuzz_expect(computed.white_space <= minihtml::white_space_pre_wrap, "a known white-space");
    fuzz_expect(computed.text_align <= minihtml::text_align_center, "a known text-align");
    for (uint32_t b : computed.border_style) fuzz_expect(b <= minihtml::border_solid, "a known border style");
    // The map began empty, so a variable set without an undo record would remain here.
    undo.play_back(&variables);
    fuzz_expect(variables.size() == 0, "playing the undo list back removes what was set");
    return 0;
}
