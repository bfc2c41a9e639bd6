/*
 * Turns one seed into a repeatable stream of text pairs. A call to next builds a list of lines,
 * hands a copy to edited for up to seven random edits and joins both lists into text. Every random
 * choice draws from the one rng_, so a pair depends on the seed and on all draws before it; adding
 * or reordering a draw changes the pairs that follow.
 */
#pragma once
// Random text pairs for the line-diff tests: an old text of repeated, blank
// and distinct lines, and a new one made from it by line edits, moved
// blocks, whitespace-only changes and line-ending changes.

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace line_diff_testing {

struct text_pair {
    std::string old_text;
    std::string new_text;
};

class text_pair_generator {
public:
    explicit text_pair_generator(uint64_t seed) : rng_(seed) {}

    // Plain remainder, so results follow from the engine alone and not from a library's
    // distribution. A bound of 0 gives 0 without a draw, which makes one_in(0) true.
    uint64_t below(uint64_t n) { return n == 0 ? 0 : rng_() % n; }
    bool one_in(uint64_t n) { return below(n) == 0; }

    // Line counts from 0 to `max_lines`, mostly small.
    text_pair next(int64_t max_lines) {
        int64_t const scale = std::max<int64_t>(1, one_in(5) ? max_lines : 40);
        // A count of 0 comes only from the one-in-25 draw: with scale 40, below gives 0 to 39 and
        // the count is 1 to 40.
        int64_t const count = one_in(25) ? 0 : 1 + static_cast<int64_t>(below(static_cast<uint64_t>(scale)));
        std::vector<std::string> old_lines;
        for (int64_t i = 0; i < count; ++i) old_lines.push_back(random_line());
        std::vector<std::string> new_lines = edited(old_lines);
        if (one_in(30)) new_lines.clear();
        return {join(old_lines), join(new_lines)};
    }

    std::string random_line() {
        switch (below(8)) {
            case 0: return "";
            case 1: return "}";
            case 2: return "    return x;";
            case 3: return common_[below(std::size(common_))];
            default: {
                std::string line = one_in(3) ? "    " : "";
                int const words = 1 + static_cast<int>(below(5));
                for (int w = 0; w < words; ++w) {
                    if (w) line += ' ';
                    line += words_[below(std::size(words_))];
                }
                return line;
            }
        }
    }

private:
    std::vector<std::string> edited(std::vector<std::string> lines) {
        int const edits = static_cast<int>(below(8));
        for (int e = 0; e < edits; ++e) {
            size_t const at = below(lines.size() + 1);
            // at may equal lines.size(); span is then 0 and only the insert edit changes anything.
            // With 10 lines, at 8 and a drawn length of 5, span is min(2, 5) = 2, so the ranges
            // below stay inside the list.
            size_t const span = std::min<size_t>(lines.size() - at, 1 + below(6));
            switch (below(6)) {
                case 0: lines.erase(lines.begin() + at, lines.begin() + at + span); break;
                case 1:
                    // The bound is drawn anew on each pass, so one to five lines go in, five being
                    // rare; each lands ahead of the one before.
                    for (size_t k = 0; k < 1 + below(5); ++k) lines.insert(lines.begin() + at, random_line());
                    break;
                case 2:
                    for (size_t k = at; k < at + span; ++k) lines[k] = random_line();
                    break;
                case 3: {  // a moved block
                    std::vector<std::string> block(lines.begin() + at, lines.begin() + at + span);
                    lines.erase(lines.begin() + at, lines.begin() + at + span);
                    // Drawn after the erase, against the shortened list, so the position is in
                    // range.
                    size_t const to = below(lines.size() + 1);
                    lines.insert(lines.begin() + to, block.begin(), block.end());
                    break;
                }
                case 4:
                    for (size_t k = at; k < at + span; ++k) lines[k] = whitespace_changed(lines[k]);
                    break;
                default:
                    for (size_t k = at; k < at + span; ++k) line_end_toggled(&lines[k]);
                    break;
            }
        }
        return lines;
    }

    std::string whitespace_changed(std::string line) {
        size_t const at = below(line.size() + 1);
        // The empty check comes first because at is then 0 and at - 1 would wrap around. A
        // position past the end stands for the last character.
        if (!line.empty() && one_in(2) && (line[at == line.size() ? at - 1 : at] == ' ')) {
            line.erase(at == line.size() ? at - 1 : at, 1);
        } else {
            line.insert(at, one_in(2) ? " " : "\t");
        }
        return line;
    }

    void line_end_toggled(std::string* line) {
        if (!line->empty() && line->back() == '\r')
            line->pop_back();
        else
            *line += '\r';
    }

    // Lines joined with newlines; some texts lose their final newline.
    std::string join(std::vector<std::string> const& lines) {
        std::string text;
        for (std::string const& line : lines) text += line + "\n";
        // Only the newline goes, so a '\r' on the last line stays. A blank last line vanishes with
        // it: lines "a" and "" give "a\n".
        if (!text.empty() && one_in(4)) text.pop_back();
        return text;
    }

    std::mt19937_64 rng_;
    static constexpr char const* words_[] = {"int", "x",    "=",  "foo(y);", "if",    "(a",     "&&", "b)",
                                             "{",   "else", "//", "note",    "value", "return", "0;", "end"};
    static constexpr char const* common_[] = {"{", "", "    }", "#include <a.h>", "// ---"};
};

}  // namespace line_diff_testing
