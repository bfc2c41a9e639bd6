/*
 * Each call of make() gives one file: a header, up to six body lines and, one time in four, a last
 * line without an ending. The marker and the line ending are drawn once per file and shared by its
 * lines. Every draw comes from the one seeded generator, so adding or removing a draw changes all
 * the text that follows it.
 */
#pragma once
// Random syntax test files built from the pieces that matter to their
// reading: comment markers, runs of carets and at signs, arrows, tabs,
// characters outside ASCII, option words, quotes, line endings and a
// byte-order mark.

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace syntax_test_testing {

class file_maker {
public:
    file_maker(unsigned seed, std::string syntax_path) : random(seed), syntax_path(std::move(syntax_path)) {}

    std::string make() {
        std::string const marker = pick({"//", "#", "§", "--"});
        std::string const ending = pick({"\n", "\r\n", "\r"});
        std::string text = chance(8) ? "\xEF\xBB\xBF" : "";
        text += header(marker) + ending;
        for (int n = below(7); n > 0; --n) text += line(marker) + ending;
        if (chance(4)) text += line(marker);
        return text;
    }

private:
    std::string header(std::string const& marker) {
        std::string out = pick({"", " ", "\t"});
        if (!chance(12)) out += marker;
        out += pick({" ", "", "  "});
        out += chance(12) ? "SYNTAX TES" : "SYNTAX TEST";
        for (int n = below(3); n > 0; --n)
            out += pick({" ", "\t"}) + pick({"reindent", "partial-symbols", "reindent-unchanged", "reindent-unindented",
                                             "fast", "é"});
        std::string const named = " \"" + syntax_path + "\"";
        // `named` stands twice among six choices, so one header in three gets the full path after
        // a space. The others lack the space, the closing quote or the path, or name something
        // else.
        out += pick({named, named, "\"Packages/B\"", " \"Packages/C", "", " \"é\""});
        out += pick({"", "", " */", " §§", "  --  "});
        return out;
    }

    std::string line(std::string const& marker) {
        std::string out = pick({"", "", " ", "  ", "\t"});
        if (chance(2)) out += marker;
        for (int n = below(6); n > 0; --n)
            out += pick({" ", "^", "^^^", "@", "@@", "<-", "a", "é", "\t", "x.y", " */", "§§", "ü", "--", "\"n\""});
        return out;
    }

    std::string pick(std::vector<std::string> const& choices) { return choices[below(choices.size())]; }
    // `n` must be at least 1, as the distribution has no meaning for an empty range; below(7)
    // gives 0 to 6.
    int below(std::size_t n) { return std::uniform_int_distribution<int>(0, static_cast<int>(n) - 1)(random); }
    bool chance(int one_in) { return below(one_in) == 0; }

    std::mt19937 random;
    std::string const syntax_path;
};

}  // namespace syntax_test_testing
