#include "html/style_sheet.h"

void parse_style_sheet(char const* begin, char const* end, std::vector<style_rule>* rules, string_table* names) {
    // A byte-order mark would read as the first selector's tag name.
    if (substring(begin, end).begins_with(substring("\xEF\xBB\xBF"))) begin += 3;
    if (begin == end) return;
    css_parser parser;
    parser.begin(begin, end);
    for (;;) {
        std::vector<std::vector<compound_selector>> selectors;
        parser.parse_selector_list(&selectors, names);
        if (!parser.accept(css_open_brace)) return;
        std::vector<css_declaration> declarations;
        parser.parse_declarations(&declarations);
        // A rule cut short by nesting is dropped with the rest of the text.
        if (parser.too_deep()) return;
        parser.accept(css_close_brace);
        for (auto& selector : selectors) rules->push_back(style_rule{std::move(selector), declarations});
        if (parser.current().kind == css_end) return;
    }
}
