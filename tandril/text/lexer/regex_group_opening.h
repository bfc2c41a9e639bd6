#pragma once
// regex_group_opening: how a group of a pattern in Oniguruma's Ruby syntax
// opens, for the readers that rewrite or examine patterns before the
// library compiles them.

#include <cstddef>
#include <string>

enum class group_kind {
    capture,        // (
    named_capture,  // (?<name> or (?'name'
    plain,          // (?: and option groups such as (?i:
    atomic,         // (?>
    look_ahead,     // (?= and (?!
    look_behind,    // (?<= and (?<!
    option_switch,  // (?i) and the like, through its ")"
    comment,        // (?#...), through its ")"
    absent,         // (?~
    conditional,    // (?(cond), through the condition's ")"
    unknown,        // anything else, extended mode, or cut short
};

struct group_opening {
    group_kind kind = group_kind::unknown;
    // Where the group's body starts; past the ")" of a switch or comment.
    size_t body = 0;
};

// `at` is at the group's "(".
group_opening read_group_opening(std::u32string const& pattern, size_t at);

// Where the comment whose text starts at `from` ends: the index of its ")",
// which a backslash escapes there as elsewhere; npos when the pattern ends
// first.
size_t comment_close(std::u32string const& pattern, size_t from);

// Whether `c` may stand among the option letters of (?imx-imx).
bool is_option_letter(char32_t c);

// Whether an option group or switch of the pattern names `letter`, on or
// off (a letter escaped or in a class may count too).
bool pattern_names_option(std::u32string const& pattern, char32_t letter);
