#pragma once
// rewrite_byte_escapes: readies a pattern written for Oniguruma's UTF-8 mode
// for its UTF-32 mode, which refuses byte escapes ("too short multibyte code
// string") that UTF-8 reads as characters. Syntax definitions use those
// forms freely, so without this a pattern that loads in one engine would fail
// its whole syntax in the other.
//
// Rewritten into the code-point form \x{H...}, in and out of brackets, as the
// Ruby syntax reads them:
// - \xH and \xHH, and \x before a character that is not a hex digit or "{"
//   (the zero byte);
// - octal \0, \0o and \0oo, and \ooo where it is not a back reference
//   (a value above 0xFF keeps its low byte, as in UTF-8);
// - a run of such escapes that spells one well-formed UTF-8 character, as
//   that character (\xC3\xA9 is U+00E9).
// Back references (\1 to \9, and more digits where that many groups have
// opened before them), escaped backslashes, the operands of \c, \C- and \M-,
// group names, comments and everything else stay as written. A byte escape of 0x80 or
// more that is not part of a well-formed character only matches invalid
// UTF-8, which UTF-32 text cannot hold; it stays too, and UTF-32 refuses it.

#include <string>

#include "core/substring.h"

std::string rewrite_byte_escapes(substring pattern);
