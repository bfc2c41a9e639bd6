/*
 * Settles the syntax by the first rule that applies: the mode, then a current syntax other than
 * plain text, then the first line.
 */
#include "tandril/text/token/source/choose_loaded_syntax.h"

#include "tandril/text/token/source/syntax_chooser.h"

std::string choose_loaded_syntax(SyntaxCatalogue& catalogue, substring current, int mode, u32substring first_line) {
    if (mode == syntax_mode_hexadecimal) return SyntaxCatalogue::binary_path;
    if (mode == syntax_mode_over_size_limit) return SyntaxCatalogue::plain_text_path;
    if (current != substring(SyntaxCatalogue::plain_text_path)) return current.str();
    // Reached only with plain text current, which therefore stays when nothing matches.
    std::string found = catalogue.find_by_first_line(first_line);
    return found.empty() ? current.str() : found;
}
