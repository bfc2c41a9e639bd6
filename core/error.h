#pragma once
// error: the user-facing report of a failed action on a file, such as a
// settings file that does not parse. Its formatted text is what status bars,
// message boxes and logs show:
//   Error trying to parse settings: Expected value in ~/x.json:3:14

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class error {
public:
    // Where the failure is. Line and column are 0-based, -1 when unknown.
    struct context {
        std::string file;
        int32_t line = -1;
        int32_t column = -1;
    };

    void add_context(std::string const& file, int line, int column);

    // "Error trying to <action>: <message>", either part left out when
    // empty, then the place: with one context " in " and the file as
    // display_path shows it; with several, each on a line of its own,
    // indented by two spaces, with its path as stored. Lines and columns
    // are shown 1-based. "Unknown error" when there is nothing to say.
    std::string format() const;

    std::vector<context> contexts;  // innermost first, as added
    std::string action;             // what was being attempted: "parse settings"
    std::string message;            // what went wrong
};

std::ostream& operator<<(std::ostream& out, error const& e);
