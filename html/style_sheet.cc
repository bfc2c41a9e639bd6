#include "html/style_sheet.h"

void parse_style_sheet(char const* begin, char const* end, std::vector<style_rule>* rules, string_table* names) {
    if (begin == end) return;
    css_parser parser;
    parser.begin(begin, end);
    for (;;) {
        std::vector<std::vector<compound_selector>> selectors;
        parser.parse_selector_list(&selectors, names);
        if (!parser.accept(css_open_brace)) return;
        std::vector<css_declaration> declarations;
        parser.parse_declarations(&declarations);
        parser.accept(css_close_brace);
        for (auto& selector : selectors) rules->push_back(style_rule{std::move(selector), declarations});
        if (parser.current().kind == css_end) return;
    }
}
