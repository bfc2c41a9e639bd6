/*
 * Picks a syntax path by trying the file's name, then the text's first line, then plain text, each
 * step running only while no path is chosen.
 */
#include "tandril/text/syntax/syntax_for_plugin.h"

#include <algorithm>
#include <string>

std::optional<SyntaxCatalogue::syntax_listing> syntax_for_plugin(SyntaxCatalogue& catalogue, substring path,
                                                                 u32substring text) {
    std::string chosen = catalogue.find_syntax_for_file(path).str();
    if (chosen.empty()) {
        // The cut comes before the line breaks are skipped, so 1024 leading breaks leave an empty
        // line to match.
        char32_t const* end = text.begin + std::min<unsigned long>(text.length(), 1024);
        char32_t const* begin = text.begin;
        while (begin < end && (*begin == U'\r' || *begin == U'\n')) ++begin;
        char32_t const* line_end = begin;
        while (line_end < end && *line_end != U'\r' && *line_end != U'\n') ++line_end;
        chosen = catalogue.find_by_first_line(u32substring(begin, line_end));
    }
    if (chosen.empty()) chosen = SyntaxCatalogue::plain_text_path;
    return catalogue.describe_syntax(chosen);
}
