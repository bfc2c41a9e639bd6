// Reads arbitrary bytes as a style sheet, as "--name: value" variables
// followed by colour values and as a colour scheme's colour text: nothing
// crashes (the seeds nest functions thousands deep), the tokenizer always
// moves on, and every colour that evaluates lies in 0..1 on each channel.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/init_core.h"
#include "html/css_color.h"
#include "html/css_parser.h"
#include "html/style_sheet.h"
#include "tandril/text/syntax/color_value.h"
#include "tests/fuzz/fuzz_expect.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static bool const ready = (init_core(), true);
    (void)ready;
    char const* const begin = reinterpret_cast<char const*>(data);
    char const* const end = begin + size;

    for (char const* p = begin; p < end;) {
        css_token token;
        char const* next = next_css_token(p, end, &token);
        fuzz_expect(next > p || (token.kind == css_end && next == end), "the tokenizer moves on");
        if (token.kind == css_end) break;
        p = next;
    }

    string_table names;
    std::vector<style_rule> rules;
    parse_style_sheet(begin, end, &rules, &names);

    css_parser parser;
    parser.begin(begin, end);
    std::vector<css_declaration> declarations;
    parser.parse_declarations(&declarations);
    css_variables variables;
    for (css_declaration const& d : declarations) variables.insert(&d);
    std::vector<css_value> values;
    parser.parse_component_values("color", &values);
    for (css_declaration const& d : declarations) values.insert(values.end(), d.values.begin(), d.values.end());
    for (css_value const& v : values) {
        color c;
        if (!evaluate_css_color(v, &variables, &c, 0)) continue;
        for (float x : {c.r, c.g, c.b, c.a}) fuzz_expect(x >= 0 && x <= 1, "an evaluated colour lies in 0..1");
    }
    color const c = evaluate_color_text(&variables, std::string(begin, end));
    for (float x : {c.r, c.g, c.b, c.a}) fuzz_expect(x >= 0 && x <= 1, "a scheme's colour lies in 0..1");
    return 0;
}
