#include "tandril/text/view/reindent_pasted_text.h"

#include <algorithm>

namespace {

size_t leading_blanks(std::u32string const& piece) {
    size_t const end = piece.find_first_not_of(U" \t");
    return end == std::u32string::npos ? piece.size() : end;
}

bool is_blank(std::u32string const& piece) { return leading_blanks(piece) == piece.size(); }

}  // namespace

std::vector<std::u32string> split_at_newlines(std::u32string const& text) {
    std::vector<std::u32string> pieces;
    size_t start = 0;
    for (size_t newline; (newline = text.find(U'\n', start)) != std::u32string::npos; start = newline + 1)
        pieces.push_back(text.substr(start, newline - start));
    pieces.push_back(text.substr(start));
    return pieces;
}

size_t common_indentation(std::vector<std::u32string> const& pieces) {
    bool found = false;
    std::u32string candidate;
    for (std::u32string const& piece : pieces) {
        if (is_blank(piece)) continue;
        std::u32string_view const blanks(piece.data(), leading_blanks(piece));
        if (!found) {
            candidate = blanks;
            found = true;
            continue;
        }
        auto const differ = std::mismatch(candidate.begin(), candidate.end(), blanks.begin(), blanks.end());
        candidate.erase(differ.first, candidate.end());
    }
    return candidate.size();
}

std::u32string reindented_paste(std::vector<std::u32string> const& pieces, size_t common,
                                std::u32string const& before, bool first_gets_indent) {
    std::u32string text;
    for (size_t i = 0; i < pieces.size(); ++i) {
        std::u32string const& piece = pieces[i];
        if (i > 0) text += U'\n';
        if (piece.empty()) continue;
        if (i > 0 || first_gets_indent) text += before;
        if (piece.size() > common) text.append(piece, common);
    }
    return text;
}
