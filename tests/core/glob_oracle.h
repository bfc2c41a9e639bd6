#pragma once
// A Python model of our wildcard rules, for differential tests. It defines
// glob(pattern, text, prefix_mode, ignore_case) over decoded strings, where
// our rules differ from the standard library's fnmatch:
// - '?' matches one character other than '/' (fnmatch: any character), so a
//   pattern with '?' is translated to a regular expression with '[^/]';
// - '[' is a literal here (our generated patterns never contain it, so
//   fnmatch's character classes never come into play);
// - an empty pattern matches every text;
// - prefix mode also accepts a match of the text up to any '/';
// - ignoring case folds only the ASCII letters.
// Where the rules coincide (no '?') it uses fnmatch.fnmatchcase and checks
// the regular expression against it, so the translation itself is tested.

namespace glob_oracle {

inline constexpr char glob_py[] =
    "import fnmatch, re\n"
    "ASCII_LOWER = str.maketrans('ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz')\n"
    "def to_regex(pattern):\n"
    "    return ''.join('.*' if c == '*' else '[^/]' if c == '?' else re.escape(c) for c in pattern)\n"
    "def glob(pattern, text, prefix_mode, ignore_case):\n"
    "    if pattern == '':\n"
    "        return True\n"
    "    if ignore_case:\n"
    "        pattern, text = pattern.translate(ASCII_LOWER), text.translate(ASCII_LOWER)\n"
    "    cuts = [len(text)] + ([i for i, c in enumerate(text) if c == '/'] if prefix_mode else [])\n"
    "    regex = re.compile(to_regex(pattern), re.DOTALL)\n"
    "    found = any(regex.fullmatch(text[:i]) for i in cuts)\n"
    "    if '?' not in pattern:\n"
    "        assert found == any(fnmatch.fnmatchcase(text[:i], pattern) for i in cuts), (pattern, text)\n"
    "    return found\n";

}  // namespace glob_oracle
