/*
 * Checks the mapping from a line ending to its printed name, description and characters, and the
 * way back from a description, each with a table of cases run in a loop. The reverse test feeds in
 * the descriptions the first one expects, in several letter cases, along with near misses that
 * must fail. SCOPED_TRACE names the table row in a failure, since all rows share the same
 * assertions.
 */
#include "core/line_ending.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

std::string printed(line_ending ending) {
    std::ostringstream out;
    out << ending;
    return out.str();
}

TEST(line_ending, names_descriptions_and_characters) {
    struct ending_case {
        line_ending ending;
        char const* name;
        char const* description;
        std::u32string characters;
    };
    ending_case const cases[] = {
        {line_ending::CRLF, "CRLF", "Windows", U"\r\n"},
        {line_ending::LFCR, "LFCR", "LFCR", U"\n\r"},
        {line_ending::LF, "LF", "Unix", U"\n"},
        {line_ending::CR, "CR", "CR", U"\r"},
        // Values outside the four read as Unix, except where printed.
        {static_cast<line_ending>(4), "invalid", "Unix", U"\n"},
        {static_cast<line_ending>(-1), "invalid", "Unix", U"\n"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(printed(c.ending), c.name);
        EXPECT_EQ(line_ending_description(c.ending).str(), c.description);
        // Narrowing each char32_t to char loses nothing here, as the table holds only '\r' and
        // '\n'.
        EXPECT_EQ(line_ending_characters(c.ending).str(), std::string(c.characters.begin(), c.characters.end()));
        EXPECT_EQ(u32_line_ending_characters(c.ending).str(), c.characters);
    }
}

TEST(line_ending, from_description) {
    struct description_case {
        char const* text;
        bool found;
        line_ending ending;
    };
    // Letter case is ignored, but the whole text must match, so a trailing space fails. CRLF and
    // LF are printed names and not descriptions; LFCR and CR serve as both.
    description_case const cases[] = {
        {"Windows", true, line_ending::CRLF}, {"windows", true, line_ending::CRLF},
        {"LFCR", true, line_ending::LFCR},    {"lfcr", true, line_ending::LFCR},
        {"unix", true, line_ending::LF},      {"UNIX", true, line_ending::LF},
        {"CR", true, line_ending::CR},        {"cr", true, line_ending::CR},
        {"CRLF", false, {}},                  {"LF", false, {}},
        {"", false, {}},                      {"Unix ", false, {}},
        {"Win", false, {}},                   {"Macintosh", false, {}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        // Start from a value no description maps to, to see whether it was touched.
        line_ending out = static_cast<line_ending>(9);
        EXPECT_EQ(line_ending_from_description(substring(c.text), &out), c.found);
        // A failed lookup must leave out at 9; the {} in those rows is never compared.
        EXPECT_EQ(out, c.found ? c.ending : static_cast<line_ending>(9));
    }
}

}  // namespace
