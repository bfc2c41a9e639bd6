/*
 * Decides by one forward pass, in recursive descent, whether a pattern keeps to a known part of
 * the Ruby syntax. The pattern is turned into code points first, then read as alternatives, each a
 * sequence of items; a group in a sequence leads back to alternatives one level deeper. Each
 * reader starts just after the character that chose it, moves the shared position on, and returns
 * false at the first construct it does not know, which ends the whole reading. Captures and names
 * are recorded as their groups open, so references must come after that, and a reader object
 * serves for one read.
 */
#include "tandril/text/lexer/onig_syntax_check.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

#include "core/utf_conversions.h"

namespace {

// Property names the library takes in \p{...}, \p{^...} and \P{...}, in
// and out of brackets, exactly as written here.
constexpr std::string_view property_names[] = {
    "L",     "Lu",    "Ll",    "Lt",    "Lm",    "Lo",     "M",     "Mn",    "Mc",         "Me",    "N",
    "Nd",    "Nl",    "No",    "P",     "Pc",    "Pd",     "Ps",    "Pe",    "Pi",         "Pf",    "Po",
    "S",     "Sm",    "Sc",    "Sk",    "So",    "Z",      "Zs",    "Zl",    "Zp",         "C",     "Cc",
    "Cf",    "Co",    "Cn",    "Alnum", "Alpha", "Blank",  "Cntrl", "Digit", "Graph",      "Lower", "Print",
    "Punct", "Space", "Upper", "XDigit", "Word", "ASCII",  "Any",   "Alphabetic", "Uppercase", "Lowercase",
    "Latin", "Greek", "Cyrillic", "Han", "Hiragana", "Katakana", "Arabic", "Hebrew", "Common",
};

constexpr std::string_view posix_names[] = {"alnum", "alpha", "ascii", "blank", "cntrl", "digit", "graph",
                                            "lower", "print", "punct", "space", "upper", "xdigit", "word"};

// Deeper nesting is left to the library, which has a depth limit of its own.
constexpr int max_depth = 64;

bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }
bool is_hex(char32_t c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Needs a character that is_hex accepts. The 0x20 bit folds capitals to small letters: "F" is
// 0x46, becomes 0x66, and 0x66 - 0x61 + 10 is 15.
uint32_t hex_value(char32_t c) { return is_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }
bool is_name_start(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_name_part(char32_t c) { return is_name_start(c) || is_digit(c); }
bool is_letter_or_digit(char32_t c) { return is_name_part(c) && c != '_'; }
bool is_space(char32_t c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }
bool is_class_letter(char32_t c) { return c == 'w' || c == 'W' || c == 's' || c == 'S' || c == 'd' || c == 'D' || c == 'h' || c == 'H'; }

// The kind of the last item of a sequence, for what may repeat it: the
// library refuses a repeat of an anchor or a look-around, and of a group
// that is one, or that has an alternative that is one.
enum class item { none, repeatable, anchor };

// What a "(" opened: a group, options for the rest of the group it is in,
// or a comment.
enum class group_kind { group, options, comment };

// What a group inherits from the one around it. It is copied on entry, so a change made inside a
// group ends with it.
struct scope {
    bool extended = false;
    bool in_lookbehind = false;
    bool in_negative_lookbehind = false;
};

class syntax_reader {
public:
    explicit syntax_reader(std::u32string text) : text_(std::move(text)) {}

    bool read() {
        // Must come before the reading: in (a)\1(?<n>b) the reference stands before the named
        // group that makes it doubtful.
        named_groups_ = holds_named_group();
        bool repeatable = false;
        if (!alternatives(scope{}, 0, &repeatable)) return false;
        // A ")" without its "(" stops the outermost sequence as if a group ended there, so "a)"
        // comes back with the position at 1 of 2 and is refused here.
        return at_ == text_.size();
    }

private:
    // Past the end this gives a value that no code point of the text can equal, as the caller has
    // refused everything above 0x10FFFF. Comparisons with it fail, so readers can look ahead
    // without testing for the end.
    char32_t peek(size_t ahead = 0) const { return at_ + ahead < text_.size() ? text_[at_ + ahead] : 0xFFFFFFFF; }
    bool at_end() const { return at_ >= text_.size(); }

    // Whether a named group opens anywhere: numbered references beside
    // named groups are left to the library.
    bool holds_named_group() const {
        // Escapes and brackets are not told apart here, so [(?<a] counts as a named group too.
        // That errs towards refusing, as the flag can only turn references down. A look-behind
        // does not count, since "=" and "!" start no name.
        for (size_t i = 0; i + 3 < text_.size(); ++i)
            if (text_[i] == '(' && text_[i + 1] == '?' &&
                (text_[i + 2] == '\'' || (text_[i + 2] == '<' && is_name_start(text_[i + 3]))))
                return true;
        return false;
    }

    void skip_free_space(scope const& s) {
        if (!s.extended) return;
        while (!at_end()) {
            if (is_space(peek())) {
                ++at_;
            } else if (peek() == '#') {
                while (!at_end() && peek() != '\n') ++at_;
            } else {
                return;
            }
        }
    }

    // Alternatives up to ")" or the end. *repeatable: every alternative
    // may be repeated as a whole.
    bool alternatives(scope s, int depth, bool* repeatable) {
        // Bounds the recursion of this reader on deeply nested groups.
        if (depth > max_depth) return false;
        *repeatable = true;
        for (;;) {
            int items = 0;
            item last = item::none;
            if (!sequence(s, depth, &items, &last)) return false;
            // Two items or more make a list or a string, which repeat.
            if (items == 0 || (items == 1 && last != item::repeatable)) *repeatable = false;
            // The ")" is left in place: the group that called takes it with close(), and at the
            // outermost level read() finds it unread.
            if (peek() != '|') return true;
            ++at_;
        }
    }

    bool sequence(scope& s, int depth, int* items, item* last) {
        for (;;) {
            // Skipped before each item, with *last kept, so under the x option the "+" in "a +"
            // still repeats the "a".
            skip_free_space(s);
            if (at_end() || peek() == '|' || peek() == ')') return true;
            char32_t const c = text_[at_++];
            switch (c) {
                case '(': {
                    item made = item::none;
                    group_kind kind = group_kind::group;
                    if (!group(s, depth, &made, &kind)) return false;
                    if (kind == group_kind::options) {
                        // The rest of the group is read under the options,
                        // as a group of its own, which repeats.
                        *last = item::none;
                        *items += 2;
                    } else if (kind == group_kind::comment) {
                        // Nothing after a comment repeats what came before it.
                        *last = item::none;
                    } else {
                        *last = made;
                        ++*items;
                    }
                    break;
                }
                case '[':
                    if (!bracket(s, 0)) return false;
                    *last = item::repeatable;
                    ++*items;
                    break;
                case '^':
                case '$':
                    *last = item::anchor;
                    ++*items;
                    break;
                case '*':
                case '+':
                case '?':
                    // *last stays repeatable after a repeat, so a further one, as in "a+*", is
                    // taken as a nested repeat. At the start of a sequence *last is none, so a
                    // leading "*" is refused.
                    if (*last != item::repeatable || !simple_repeat(s, c)) return false;
                    break;
                case '{': {
                    bool interval = false;
                    if (!repeat_interval(s, &interval)) return false;
                    // Without an interval the "{" was a plain character, and so an item that can
                    // itself be repeated.
                    if (interval) {
                        if (*last != item::repeatable) return false;
                    } else {
                        *last = item::repeatable;
                        ++*items;
                    }
                    break;
                }
                case '\\': {
                    item made = item::none;
                    if (!escape(s, &made)) return false;
                    *last = made;
                    ++*items;
                    break;
                }
                default:
                    *last = item::repeatable;
                    ++*items;
                    break;
            }
        }
    }

    // After "*", "+" or "?": its lazy or possessive form, and in a
    // look-behind only a plain "?".
    bool simple_repeat(scope const& s, char32_t c) {
        bool const suffixed = peek() == '?' || peek() == '+';
        if (s.in_lookbehind && (c != '?' || suffixed)) return false;
        if (suffixed) ++at_;
        return true;
    }

    // After "{": {n}, {n,}, {,m} or {n,m} with n <= m, all below 1,000,
    // set *interval; a "{" that no digit or comma follows is a character.
    // Other forms are left to the library.
    bool repeat_interval(scope const& s, bool* interval) {
        if (!is_digit(peek()) && peek() != ',') return true;
        uint32_t numbers[2] = {0, 0};
        int digits[2] = {0, 0};
        int part = 0;
        for (;; ++at_) {
            char32_t const c = peek();
            if (is_digit(c)) {
                // The limit counts digits, leading zeros included, so {0001} is refused though its
                // value is small. It also keeps the sum below from overflowing.
                if (++digits[part] > 3) return false;
                numbers[part] = numbers[part] * 10 + (c - '0');
            } else if (c == ',' && part == 0) {
                part = 1;
            } else if (c == '}') {
                ++at_;
                break;
            } else {
                return false;
            }
        }
        // Refuses {,}, which gives neither bound.
        if (digits[0] == 0 && digits[1] == 0) return false;
        // {3} is bounded by its one number, {3,} is not, and {3,5} and {,5} are bounded by the
        // second.
        bool const bounded = part == 0 || digits[1] > 0;
        if (part == 1 && digits[1] > 0 && numbers[1] < numbers[0]) return false;
        // A look-behind takes {2} and {2,4}, but not {2,}, {,4} or either of the first two with
        // "?" or "+" after it.
        if (s.in_lookbehind && (!bounded || digits[0] == 0 || peek() == '?' || peek() == '+')) return false;
        // The "?" is taken as part of the interval. A "+" is left for sequence, which reads it as
        // another repeat of the same item.
        if (peek() == '?') ++at_;
        *interval = true;
        return true;
    }

    // After "(".
    bool group(scope& s, int depth, item* made, group_kind* kind_read) {
        // A copy, so that options and look-behind flags set for this group do not reach what
        // follows it; only the (?x) form writes it back.
        scope inner = s;
        bool repeatable = false;
        if (peek() != '?') {
            // A negative look-behind takes no captures.
            if (s.in_negative_lookbehind) return false;
            // Counted on opening, before the content is read, so in (a\1) the reference to the
            // group around it passes, while \2 there does not.
            ++groups_;
            *made = item::repeatable;
            return alternatives(inner, depth + 1, &repeatable) && close();
        }
        ++at_;
        char32_t const kind = peek();
        switch (kind) {
            case ':':
                ++at_;
                // The group can be repeated only if its content can: (?:^|ab)* is refused, because
                // the first alternative is a single anchor, while (?:^a)* passes, its one
                // alternative having two items.
                if (!alternatives(inner, depth + 1, &repeatable) || !close()) return false;
                *made = repeatable ? item::repeatable : item::anchor;
                return true;
            case '=':
            case '!':
                if (s.in_lookbehind) return false;
                ++at_;
                *made = item::anchor;
                return alternatives(inner, depth + 1, &repeatable) && close();
            case '>':
                if (s.in_lookbehind) return false;
                ++at_;
                *made = item::repeatable;
                return alternatives(inner, depth + 1, &repeatable) && close();
            case '#':
                // The comment ends at the first ")". A backslash is refused, so an escaped ")"
                // never has to be told from the closing one.
                for (++at_; !at_end() && peek() != ')'; ++at_)
                    if (peek() == '\\') return false;
                *kind_read = group_kind::comment;
                return close();
            case '<':
                if (peek(1) == '=' || peek(1) == '!') {
                    if (s.in_lookbehind) return false;
                    // Nested groups copy these flags, so the limits hold at any depth inside the
                    // look-behind.
                    inner.in_lookbehind = true;
                    inner.in_negative_lookbehind = peek(1) == '!';
                    at_ += 2;
                    *made = item::anchor;
                    if (!alternatives(inner, depth + 1, &repeatable) || !close()) return false;
                    return true;
                }
                // A "<" that neither "=" nor "!" follows opens a name, read in the same way as the
                // quoted form.
                [[fallthrough]];
            case '\'': {
                if (s.in_lookbehind) return false;
                ++at_;
                std::u32string name;
                if (!is_name_start(peek())) return false;
                while (is_name_part(peek())) name += text_[at_++];
                // The name must close with the partner of its opening mark: (?<n> or (?'n'.
                if (peek() != (kind == '<' ? '>' : '\'')) return false;
                ++at_;
                // Recorded before the content is read, so \k<n> passes inside its own group. A
                // name met twice is no error, and a named group adds to the capture count as well.
                names_.insert(name);
                ++groups_;
                *made = item::repeatable;
                return alternatives(inner, depth + 1, &repeatable) && close();
            }
            default: break;
        }
        // Options: [imx]* with "-" [imx]+, then ")" or ":".
        bool clearing = false;
        // Whether a letter has come since the start or since the "-". It is reset at the "-", so
        // (?i-) and (?-) are refused while (?-i) and (?i-m) pass.
        bool letters = false;
        for (;; ++at_) {
            char32_t const c = peek();
            if (c == 'i' || c == 'm' || c == 'x') {
                letters = true;
                // Only x changes how the rest is read, so i and m are accepted without being
                // recorded.
                if (c == 'x') inner.extended = !clearing;
            } else if (c == '-' && !clearing) {
                clearing = true;
                letters = false;
            } else {
                break;
            }
        }
        if (!letters) return false;
        if (peek() == ')') {
            ++at_;
            // Writes the options into the scope that alternatives holds for the enclosing group.
            // They last to its ")", later alternatives included: in (a(?x)b|c d)e f the first
            // space is skipped and the second is a character.
            s = inner;
            *kind_read = group_kind::options;
            return true;
        }
        if (peek() != ':') return false;
        ++at_;
        if (!alternatives(inner, depth + 1, &repeatable) || !close()) return false;
        *made = repeatable ? item::repeatable : item::anchor;
        return true;
    }

    bool close() {
        // Also refuses a pattern that ends with the group still open.
        if (peek() != ')') return false;
        ++at_;
        return true;
    }

    // A code point escape after "\" (the letter next): \t \n \r \f \v \a
    // \e, \x{H...}, \xH and \xHH below 0x80, \uHHHH, \0 alone and escaped
    // punctuation. *taken: it was one.
    bool code_point_escape(bool in_bracket, char32_t* value, bool* taken) {
        *taken = true;
        char32_t const c = peek();
        static std::u32string_view const controls = U"tnrfvae";
        static std::u32string_view const control_values = U"\t\n\r\f\v\a\x1B";
        // The two strings run in parallel: "n" is at index 1 in the first, and a line feed is at
        // index 1 in the second.
        if (size_t const found = controls.find(c); found != std::u32string_view::npos) {
            ++at_;
            *value = control_values[found];
            return true;
        }
        // Outside brackets escape() has already taken \b as an anchor.
        if (in_bracket && c == 'b') {
            ++at_;
            *value = 0x08;
            return true;
        }
        if (c == 'x') {
            ++at_;
            if (peek() == '{') {
                ++at_;
                uint32_t v = 0;
                int n = 0;
                // At most six digits, leading zeros included, so the value stays below 0x1000000
                // and cannot overflow before the range test.
                for (; is_hex(peek()); ++at_)
                    if (++n > 6) return false;
                    else v = v * 16 + hex_value(peek());
                if (n == 0 || peek() != '}') return false;
                ++at_;
                if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return false;
                *value = v;
                return true;
            }
            uint32_t v = 0;
            int n = 0;
            for (; n < 2 && is_hex(peek()); ++at_, ++n) v = v * 16 + hex_value(peek());
            // \x41 gives 4 * 16 + 1 = 65, the letter A. \xE9 is refused, as from 0x80 up the
            // escape stands for a byte and not a code point.
            if (n == 0 || v >= 0x80) return false;
            *value = v;
            return true;
        }
        if (c == 'u') {
            ++at_;
            uint32_t v = 0;
            for (int n = 0; n < 4; ++n, ++at_) {
                if (!is_hex(peek())) return false;
                v = v * 16 + hex_value(peek());
            }
            if (is_hex(peek()) || (v >= 0xD800 && v <= 0xDFFF)) return false;
            *value = v;
            return true;
        }
        if (c == '0') {
            ++at_;
            // A digit after it, as in \012, would make an octal escape.
            if (is_digit(peek())) return false;
            *value = 0;
            return true;
        }
        // Takes blanks and control characters as well as punctuation, so under the x option an
        // escaped space is an item and is not skipped.
        if (c < 0x80 && !is_letter_or_digit(c) && c != '_' ) {
            ++at_;
            *value = c;
            return true;
        }
        *taken = false;
        // Returning true with *taken false means another kind of escape, with the position not
        // moved; returning false means a malformed one. Callers have to check both.
        return true;
    }

    // After "\p" or "\P": {Name} or {^Name} with a known name.
    bool property() {
        if (peek() != '{') return false;
        ++at_;
        if (peek() == '^') ++at_;
        std::string name;
        while (!at_end() && peek() != '}' && peek() < 0x80) name += static_cast<char>(text_[at_++]);
        if (peek() != '}') return false;
        ++at_;
        // The comparison is exact, so \p{Lu} and \p{^Lu} pass and \p{lu} does not.
        return std::find(std::begin(property_names), std::end(property_names), name) != std::end(property_names);
    }

    // After "\" outside brackets.
    bool escape(scope const& s, item* made) {
        // A backslash that ends the pattern escapes nothing.
        if (at_end()) return false;
        char32_t const c = peek();
        *made = item::repeatable;
        if (is_class_letter(c)) {
            ++at_;
            return true;
        }
        if (c == 'b' || c == 'B' || c == 'A' || c == 'G' || c == 'z' || c == 'Z') {
            ++at_;
            *made = item::anchor;
            // The other anchors here may stand in a look-behind; only \z and \Z may not.
            return !(s.in_lookbehind && (c == 'z' || c == 'Z'));
        }
        if (c == 'p' || c == 'P') {
            ++at_;
            return property();
        }
        if (c >= '1' && c <= '9') {
            ++at_;
            // Only \1 to \9 are taken: \10 could be a reference or something else, depending on
            // the number of groups.
            if (is_digit(peek()) || s.in_lookbehind || named_groups_) return false;
            // groups_ holds the captures opened so far, so (a)\1 passes with 1 <= 1, and \1(a) is
            // refused with 1 <= 0.
            return static_cast<uint32_t>(c - U'0') <= groups_;
        }
        if (c == 'k') {
            ++at_;
            return !s.in_lookbehind && named_reference();
        }
        char32_t value = 0;
        bool taken = false;
        // An escape letter unknown here, such as \q, comes back not taken and is refused.
        return code_point_escape(false, &value, &taken) && taken;
    }

    // After "\k": <name> of a group opened before, or <n> of a group
    // opened before when no group is named.
    bool named_reference() {
        if (peek() != '<') return false;
        ++at_;
        std::u32string name;
        while (is_name_part(peek())) name += text_[at_++];
        if (peek() != '>' || name.empty()) return false;
        ++at_;
        if (is_name_start(name[0])) return names_.count(name) != 0;
        // With three digits at most and nothing but digits, std::stoul can neither throw nor go
        // out of range.
        if (named_groups_ || !std::all_of(name.begin(), name.end(), is_digit) || name.size() > 3) return false;
        uint32_t const number = static_cast<uint32_t>(std::stoul(std::string(name.begin(), name.end())));
        // \k<0> names no group and is refused.
        return number >= 1 && number <= groups_;
    }

    // One member that can end a range: a character or a code point escape;
    // a "]" only where it is the first member.
    bool range_end(bool first, char32_t* value, bool* taken) {
        *taken = false;
        char32_t const c = peek();
        // Leaves *taken false without moving on, for whatever cannot end a range: the end of the
        // text, a nested set, a closing "]" or an "&&".
        if (at_end() || c == '[' || (c == ']' && !first) || (c == '&' && peek(1) == '&')) return true;
        if (c == '\\') {
            ++at_;
            if (!code_point_escape(true, value, taken)) return false;
            // Steps back onto the backslash, as code_point_escape did not move when the escape was
            // of another kind.
            if (!*taken) --at_;
            return true;
        }
        ++at_;
        *value = c;
        *taken = true;
        return true;
    }

    // After "[": up to and with its "]", where a "]" first is a member.
    // Every operand of && holds a member.
    bool bracket(scope const& s, int depth) {
        // Counts nested brackets only, starting from 0 at each outermost one, whatever the depth
        // of the groups around it. The x option is not consulted in here: spaces and "#" are
        // members.
        if (depth > max_depth) return false;
        if (peek() == '^') ++at_;
        // Taken after the "^", so in [^]a] the "]" still counts as first and is a member.
        size_t const opening = at_;
        int members = 0;
        for (;;) {
            if (at_end()) return false;
            char32_t const c = peek();
            bool const first = at_ == opening;
            if (c == ']' && !first) {
                ++at_;
                // The count starts again at each "&&", so [a&&] is refused for its empty last
                // operand. [] never gets here: its "]" is a member, and the text then ends.
                return members > 0;
            }
            if (c == '&' && peek(1) == '&') {
                if (members == 0) return false;
                at_ += 2;
                members = 0;
                continue;
            }
            ++members;
            if (c == '[') {
                ++at_;
                if (peek() == ':') {
                    if (!posix_bracket()) return false;
                } else if (!bracket(s, depth + 1)) {
                    return false;
                }
                // A set cannot begin a range, so [[:alpha:]-z] is refused, but in [[:alpha:]-] the
                // "-" is last and a plain member.
                if (peek() == '-' && peek(1) != ']') return false;
                continue;
            }
            if (c == '\\' && (is_class_letter(peek(1)) || peek(1) == 'p' || peek(1) == 'P')) {
                // Past the backslash and the letter, which leaves the letter at at_ - 1 and
                // property() at its "{".
                at_ += 2;
                if ((text_[at_ - 1] == 'p' || text_[at_ - 1] == 'P') && !property()) return false;
                if (peek() == '-' && peek(1) != ']') return false;
                continue;
            }
            // A "-" that no range precedes is a member, which may begin one.
            char32_t low = 0;
            bool taken = false;
            if (!range_end(first, &low, &taken) || !taken) return false;
            // In [a-] the "-" stands before the "]", so it is left for the next turn, which reads
            // it as a member.
            if (peek() != '-' || peek(1) == ']') continue;
            ++at_;
            char32_t high = 0;
            // [a-a] passes and [z-a] does not. An end that is a set or a class, as in [a-\d],
            // comes back not taken.
            if (!range_end(false, &high, &taken) || !taken || high < low) return false;
            // Refuses a "-" straight after a range unless it is last: [a-z-9] fails, [a-z-]
            // passes.
            if (peek() == '-' && peek(1) != ']') return false;
        }
    }

    // After "[" at ":": a known name, "^" allowed, then ":]".
    bool posix_bracket() {
        ++at_;
        if (peek() == '^') ++at_;
        std::string name;
        while (peek() >= 'a' && peek() <= 'z') name += static_cast<char>(text_[at_++]);
        // A "[:" that does not close with ":]" is refused, not read again as a nested set.
        if (peek() != ':' || peek(1) != ']') return false;
        at_ += 2;
        return std::find(std::begin(posix_names), std::end(posix_names), name) != std::end(posix_names);
    }

    std::u32string text_;
    // Index of the next code point to read.
    size_t at_ = 0;
    // Captures opened so far, named ones included.
    uint32_t groups_ = 0;
    // Unlike names_, which grows as groups open, this covers the whole pattern from the start.
    bool named_groups_ = false;
    std::set<std::u32string> names_;
};

}  // namespace

bool onig_certainly_compiles(substring pattern) {
    std::u32string text = convert_utf8_to_utf32(pattern);
    // Bytes that give no code points are taken as a failed conversion. An empty pattern goes on
    // and is accepted, since an empty sequence reads to the end at once.
    if (text.empty() && !pattern.empty()) return false;
    // This also upholds peek(), whose value for the end must not occur in the text.
    for (char32_t c : text)
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    return syntax_reader(std::move(text)).read();
}
