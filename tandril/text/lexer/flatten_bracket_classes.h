#pragma once
// flatten_bracket_classes: readies a pattern for Oniguruma's UTF-32 mode,
// where a bracket class holding a negated class beside other members can
// match characters of neither ([a[^\x{00}-\x{7F}]] matches "{"). Every
// bracket class that nests another class or intersects (&&) is written out
// as one flat list of ranges, \x{H}-\x{H}, with the set it stands for;
// the flat form matches the same in both modes.
//
// The set is computed from literal characters, \x{H...}, the control
// escapes (\t \n \r \f \v \a \e \b), escaped punctuation and plain
// letters (\K is "K" in a class), ranges, nesting,
// negation and &&. The class escapes (\w \d \s \h, their capitals, \p{...})
// and POSIX brackets are kept as written among the ranges of the outer
// class when it has no &&; anywhere else, and for any other construct, the
// class stays as written. Case folding is left to the library, which folds
// the finished class either way. Patterns in extended mode, and classes
// nested over 32 deep, stay as written. A negated class nested in a class
// left as written can still match what it should not in UTF-32 mode.
// Byte escapes are expected in code-point form (rewrite_byte_escapes).

#include <string>

std::u32string flatten_bracket_classes(std::u32string const& pattern);

// Where the class starting at `at` ("[") ends as the library reads it: past
// its "]", nested classes and POSIX brackets included, a "]" first in a
// class being a member; the pattern's size when it does not end.
size_t written_class_end(std::u32string const& pattern, size_t at);

// Where the POSIX bracket opening at `at` ("[:") has its ":]", as the library
// reads one: the ":]" must come before the next unescaped "]", else the "["
// opens a nested class ("[[:]:]" holds the class "[:]"); npos then.
size_t posix_bracket_close(std::u32string const& pattern, size_t at);

// The characters of the escape at `at` ("\\"), as the library reads it:
// "\\cX", "\\C-X" and "\\M-X" take their X along, whatever it is ("\\c]" is
// one character), and that X may itself be such an escape.
size_t escape_size(std::u32string const& pattern, size_t at);

// Whether the bracket from `at` to its ":]" at `close` names a class the
// library knows ("[:alpha:]", "[:^digit:]"). With another name the library
// reads the "[" as a member and goes on with the class ("[;[:*::][*]]" is
// "[;[:*:]" then "[*]" and "]"), or refuses the pattern.
bool names_posix_class(std::u32string const& pattern, size_t at, size_t close);
