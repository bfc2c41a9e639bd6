/*
 * Turns a UTF-8 pattern into a tree of nodes held by the cache, or into an error text with its
 * line and column. The pattern is first decoded to code points, then pattern_parser reads one
 * token at a time. Open groups are frames on a vector, so nesting does not recurse here: each
 * frame collects items, a quantifier replaces the last one, and closing the group folds them into
 * a single node for the enclosing frame. Atomic groups, possessive repeats and look-behinds are
 * rewritten as soon as they are complete. The first failure ends the parse, and its position is
 * kept in the regex_parser.
 */
#include "tandril/text/uregex/engine/parser/parse_regex.h"

#include <vector>

#include "tandril/text/uregex/engine/classes/case_orbit.h"
#include "tandril/text/uregex/engine/parser/lower_atomic.h"
#include "tandril/text/uregex/engine/parser/lower_lookbehind.h"
#include "tandril/text/uregex/engine/parser/regex_parser.h"

namespace {

constexpr int option_x = 1;  // free spacing
constexpr int option_m = 2;  // `.` matches U+000A
constexpr int option_i = 4;  // case-insensitive

// Strict UTF-8: overlong forms, surrogates, values above U+10FFFF and
// sequences cut short (also at the very end) are invalid. Returns the count
// of code points decoded before the first invalid sequence, or -1.
long decode_utf8(substring pattern, std::vector<uint32_t>* out) {
    auto const* p = reinterpret_cast<unsigned char const*>(pattern.begin);
    auto const* end = reinterpret_cast<unsigned char const*>(pattern.end);
    while (p < end) {
        uint32_t const b = *p;
        int extra;
        uint32_t cp, min;
        if (b < 0x80) {
            out->push_back(b);
            ++p;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            extra = 1, cp = b & 0x1F, min = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2, cp = b & 0x0F, min = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3, cp = b & 0x07, min = 0x10000;
        } else {
            // Reached for stray continuation bytes, for C0 and C1, which could begin just overlong
            // forms, and for bytes above F4. The count returned is also the index of the bad
            // sequence, which parse_regex uses as the error position.
            return static_cast<long>(out->size());
        }
        // The sequence needs extra + 1 bytes: with E2 82 at the end, 2 bytes remain, extra is 2,
        // and it is refused before p[2] would be read.
        if (end - p <= extra) return static_cast<long>(out->size());
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) return static_cast<long>(out->size());
            cp = cp << 6 | (p[i] & 0x3F);
        }
        // The shape alone is not enough: E0 80 80 gives 0, below its minimum 0x800, ED A0 80 gives
        // the surrogate 0xD800, and F4 90 80 80 gives 0x110000.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return static_cast<long>(out->size());
        out->push_back(cp);
        p += extra + 1;
    }
    return -1;
}

enum class frame_kind { top, capture, plain, atomic, lookahead, negative_lookahead, lookbehind, negative_lookbehind };

// One open group. Its options start as a copy of the enclosing group's and go away with the frame,
// so (?i) inside a group ends at that group's closing parenthesis.
struct group_frame {
    frame_kind kind = frame_kind::top;
    int options = 0;
    uint32_t group = 0;
    size_t start = 0;  // of the opening parenthesis
    // Something inside was read under option i, or set options.
    bool option_sensitive = false;
    // Items read so far, not yet concatenated, so that a quantifier can take the last one alone. A
    // waiting Alternation can stand only at the bottom, since | first folds the whole stack into
    // its left side.
    std::vector<regex_node*> stack;
};

// After | the node has its left side and waits for the right, which fold or quantify fills in.
bool is_waiting(regex_node const* n) { return n->kind == regex_node_kind::Alternation && n->right == nullptr; }

class pattern_parser {
public:
    pattern_parser(std::vector<uint32_t> text, int parse_flags, int32_t group_limit, RegexCompileCache& cache)
        : p_(std::move(text)), atomic_(!(parse_flags & REGEX_REFUSE_ATOMIC)),
          group_limit_(static_cast<uint32_t>(group_limit)), cache_(cache) {}

    regex_node* parse();
    regex_parser const& state() const { return p_; }
    uint32_t group_count() const { return group_count_; }

private:
    regex_node* node(regex_node_kind kind, regex_node* left = nullptr, regex_node* right = nullptr,
                     uint64_t value = 0) {
        return cache_.new_node(kind, left, right, value);
    }
    regex_node* fold(std::vector<regex_node*>& stack);
    void skip_free_space();
    bool open_group(size_t start);
    bool open_named_group(size_t start, group_frame inner);
    void open_capture(group_frame inner);
    bool close_group(size_t start);
    bool read_options(group_frame& frame);
    bool quantify(regex_node_kind kind, uint64_t value, size_t start);
    bool read_simple_quantifier(uint32_t ch, size_t start);
    bool read_repeat(size_t start, bool* was_repeat);
    bool read_escape(size_t start);
    void push_literal(uint32_t cp);
    void push(regex_node* n) { frames_.back().stack.push_back(n); }
    int options() const { return frames_.back().options; }

    regex_parser p_;
    bool atomic_;  // atomic groups and possessive repeats are lowered
    // A negative limit from the caller wraps to a large unsigned value, -1 to 4294967295.
    uint32_t group_limit_;
    uint32_t group_count_ = 0;
    RegexCompileCache& cache_;
    std::vector<group_frame> frames_;
    // Compared by address in quantify, because the lowered form may be a node of a kind that could
    // otherwise be repeated.
    regex_node* possessive_ = nullptr;  // the last possessive repeat
};

// Joins the items from the right: a, b, c become Concat(a, Concat(b, c)). When a waiting
// Alternation is at the bottom, the joined rest becomes its right side. The stack is left empty
// for reuse, and an empty one gives Empty, as for ().
regex_node* pattern_parser::fold(std::vector<regex_node*>& stack) {
    while (stack.size() > 1) {
        regex_node* top = stack.back();
        stack.pop_back();
        regex_node*& below = stack.back();
        if (is_waiting(below)) {
            below->right = top;
        } else {
            below = node(regex_node_kind::Concat, below, top);
        }
    }
    if (stack.empty()) return node(regex_node_kind::Empty);
    regex_node* result = stack.back();
    // Nothing followed the |, as in a|, so the right side is the empty text.
    if (is_waiting(result)) result->right = node(regex_node_kind::Empty);
    stack.clear();
    return result;
}

void pattern_parser::skip_free_space() {
    // Runs before each token, so under option x a quantifier may stand apart from its item. The
    // loop for # stops at the newline, which the next round takes as white space.
    while (!p_.at_end()) {
        uint32_t const ch = p_.peek();
        if ((ch >= 0x09 && ch <= 0x0D) || ch == ' ') {
            p_.take();
        } else if (ch == '#') {
            while (!p_.at_end() && p_.peek() != '\n') p_.take();
        } else {
            return;
        }
    }
}

// After "(?" when an option letter or ")" follows: letters up to ")" set the
// options of the rest of the group, up to ":" open a group with them.
bool pattern_parser::read_options(group_frame& frame) {
    frame.option_sensitive = true;
    // Changes are made to a copy and take effect at ) or :. With m set, (?i-m) goes from 2 to 6
    // and then to 4.
    int opts = frame.options;
    bool clearing = false;
    while (!p_.at_end()) {
        size_t const at = p_.pos();
        uint32_t const ch = p_.take();
        int bit = 0;
        switch (ch) {
            case 'x': bit = option_x; break;
            case 'm': bit = option_m; break;
            case 'i': bit = option_i; break;
            // Holds for all letters that follow; continue skips the update below, as - has no bit.
            case '-': clearing = true; continue;
            case ')': frame.options = opts; return true;
            case ':': {
                group_frame inner;
                inner.kind = frame_kind::plain;
                inner.options = opts;
                // This may move the frames and leave the reference frame dangling, so nothing may
                // use it from here on.
                frames_.push_back(std::move(inner));
                return true;
            }
            default: return p_.fail("Undefined group option", at);
        }
        opts = clearing ? opts & ~bit : opts | bit;
    }
    // Letters running into the end read as the end of the pattern.
    return true;
}

bool pattern_parser::open_group(size_t start) {
    group_frame inner;
    inner.options = options();
    inner.start = start;
    if (p_.peek() == '?') {
        uint32_t const next = p_.peek(1);
        switch (next) {
            case ':': inner.kind = frame_kind::plain; break;
            case '=': inner.kind = frame_kind::lookahead; break;
            case '!': inner.kind = frame_kind::negative_lookahead; break;
            case '#': {
                // pos() is at the ?, so the search starts after the #. No frame or item is pushed,
                // so in a(?#x)* the star still repeats a.
                size_t close = p_.pos() + 2;
                while (close < p_.size() && p_.at(close) != ')') ++close;
                if (close >= p_.size()) return p_.fail_at_end("Unexpected EOF while looking for end of comment");
                p_.set_pos(close + 1);
                return true;
            }
            case '<': {
                uint32_t const third = p_.peek(2);
                if (third != '=' && third != '!') return open_named_group(start, std::move(inner));
                inner.kind = third == '=' ? frame_kind::lookbehind : frame_kind::negative_lookbehind;
                p_.set_pos(p_.pos() + 3);
                frames_.push_back(std::move(inner));
                return true;
            }
            case '>':
                if (!atomic_) return p_.fail("Atomic groups are not supported", start);
                inner.kind = frame_kind::atomic;
                break;
            case 'i':
            case 'm':
            case 'x':
            case '-':
            // These letters act on the group being read, not on a new one; only the form with :
            // opens a frame, in read_options.
            case ')': p_.take(); return read_options(frames_.back());
            default: break;
        }
        if (inner.kind != frame_kind::top) {
            p_.set_pos(p_.pos() + 2);
            frames_.push_back(std::move(inner));
            return true;
        }
    }
    // Any other "(?" is an ordinary group; the `?` then quantifies nothing.
    open_capture(std::move(inner));
    return true;
}

// A capturing group while the limit allows, else a plain one.
void pattern_parser::open_capture(group_frame inner) {
    if (group_count_ < group_limit_) {
        inner.kind = frame_kind::capture;
        // Numbers start at 0 and follow the opening parentheses: with a limit of 2, ((a)(b))
        // numbers the outer group 0 and the group of a 1, and the group of b is plain.
        inner.group = group_count_++;
    } else {
        inner.kind = frame_kind::plain;
    }
    frames_.push_back(std::move(inner));
}

// After "(?<" and a name: every group captures, named or not, in the order
// they open (as Oniguruma numbers them with its capture-group option), so
// the name only has to be well formed. Other names are refused.
bool pattern_parser::open_named_group(size_t start, group_frame inner) {
    // pos() is at the ?, so this is the first character of the name, which may not be a digit.
    size_t at = p_.pos() + 2;
    auto const is_word = [](uint32_t ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_';
    };
    if (at >= p_.size() || !is_word(p_.at(at)) || (p_.at(at) >= '0' && p_.at(at) <= '9')) {
        return p_.fail("Named captures are not supported", start);
    }
    while (at < p_.size() && is_word(p_.at(at))) ++at;
    if (at >= p_.size() || p_.at(at) != '>') return p_.fail("Named captures are not supported", start);
    p_.set_pos(at + 1);
    open_capture(std::move(inner));
    return true;
}

bool pattern_parser::close_group(size_t start) {
    // The top frame belongs to the whole pattern and must stay, since push and options read the
    // last frame.
    if (frames_.size() == 1) return p_.fail("Unexpected close bracket", start);
    group_frame frame = std::move(frames_.back());
    frames_.pop_back();
    // Passed outward so that an enclosing look-behind learns of an (?i:a) at any depth inside it.
    frames_.back().option_sensitive |= frame.option_sensitive;
    regex_node* content = fold(frame.stack);
    switch (frame.kind) {
        case frame_kind::capture: push(node(regex_node_kind::Group, content, nullptr, frame.group)); break;
        case frame_kind::lookahead: push(node(regex_node_kind::Lookahead, content)); break;
        case frame_kind::negative_lookahead: push(node(regex_node_kind::NegativeLookahead, content)); break;
        case frame_kind::atomic: {
            regex_node* lowered = lower_atomic(content, cache_);
            if (!lowered) return p_.fail("Atomic groups are not supported", frame.start);
            push(lowered);
            break;
        }
        case frame_kind::lookbehind:
        case frame_kind::negative_lookbehind: {
            std::string error;
            regex_node* tests = lower_lookbehind(content, frame.kind == frame_kind::negative_lookbehind,
                                                 frame.option_sensitive, cache_, &error);
            if (!tests) return p_.fail(std::move(error), frame.start);
            // Kept whole, as a group is: a quantifier after it applies to all of it.
            push(node(regex_node_kind::Concat, tests, node(regex_node_kind::Empty)));
            break;
        }
        default:
            // A quantified group content stays quantifiable once more.
            if (is_quantifier(content->kind)) content = node(regex_node_kind::Concat, content, node(regex_node_kind::Empty));
            // Content goes in as one item, so a quantifier after (?:ab) repeats both characters.
            // fold has filled any right side, so an alternation from inside is not mistaken for a
            // waiting one.
            push(content);
            break;
    }
    return true;
}

bool pattern_parser::quantify(regex_node_kind kind, uint64_t value, size_t start) {
    std::vector<regex_node*>& stack = frames_.back().stack;
    if (stack.empty()) return p_.fail("Unexpected quantifier", start);
    regex_node* top = stack.back();
    if (is_quantifier(top->kind) || top == possessive_) return p_.fail("Invalid target for quantifier", start);
    // After a| the waiting node itself is the last item, so a|* repeats the whole choice of a or
    // the empty text.
    if (is_waiting(top)) top->right = node(regex_node_kind::Empty);
    stack.back() = node(kind, top, nullptr, value);
    return true;
}

bool pattern_parser::read_simple_quantifier(uint32_t ch, size_t start) {
    regex_node_kind greedy = ch == '?' ? regex_node_kind::Optional
                             : ch == '*' ? regex_node_kind::Star
                                         : regex_node_kind::Plus;
    if (p_.peek() == '+') {
        if (!atomic_) return p_.fail("Possessive quantifiers are unsupported", start);
        p_.take();
        // The greedy repeat is built first, which checks the target, and is then replaced by its
        // atomic form.
        if (!quantify(greedy, 0, start)) return false;
        // As an atomic group around the repeat; nothing may repeat it again.
        regex_node* lowered = lower_atomic(frames_.back().stack.back(), cache_);
        if (!lowered) return p_.fail("Possessive quantifiers are unsupported", start);
        frames_.back().stack.back() = possessive_ = lowered;
        return true;
    }
    bool const lazy = p_.peek() == '?';
    if (lazy) p_.take();
    // Relies on each lazy kind standing directly after its greedy one in regex_node_kind;
    // reordering them would pick the wrong kind.
    return quantify(lazy ? static_cast<regex_node_kind>(static_cast<int>(greedy) + 1) : greedy, 0, start);
}

// After "{": a repeat when "}" follows within 12 code points with something
// between; otherwise the "{" was a literal.
bool pattern_parser::read_repeat(size_t start, bool* was_repeat) {
    size_t close = p_.pos();
    while (close < p_.size() && close < p_.pos() + 12 && p_.at(close) != '}') ++close;
    *was_repeat = close < p_.size() && p_.at(close) == '}' && close > p_.pos();
    // The position has not moved, so the text after a literal { is read as ordinary pattern, as in
    // a{}.
    if (!*was_repeat) return true;
    uint32_t numbers[2] = {0, 0};
    bool present[2] = {false, false};
    int part = 0;
    for (size_t i = p_.pos(); i < close; ++i) {
        uint32_t const ch = p_.at(i);
        if (ch == ',' && part == 0) {
            part = 1;
        } else if (ch >= '0' && ch <= '9') {
            // The cap keeps 12 digits from overflowing: the sum is at most 1,000,009 before it is
            // cut, and a capped number still fails the limit of 1,000 below.
            numbers[part] = std::min<uint32_t>(numbers[part] * 10 + (ch - '0'), 100000);
            present[part] = true;
        } else {
            // A closed brace with other content is an error, not a literal: a{x} and a{1,2,3} stop
            // here.
            return p_.fail("Invalid decimal digit", i);
        }
    }
    p_.set_pos(close + 1);
    if (numbers[0] >= 1000 || numbers[1] >= 1000) return p_.fail("Repeat must be less than 1,000", start);
    uint32_t const min = numbers[0];
    // 0 also means no maximum, and empty_only tells the two apart: {3} gives 3, 3; {3,} gives 3,
    // 0; {,3} gives 0, 3; {0} gives 0, 0 with empty_only set.
    uint32_t max = 0;
    bool empty_only = false;
    if (part == 0) {
        max = min;
        empty_only = min == 0;
    } else if (present[1]) {
        max = numbers[1];
        // An explicit maximum of 0 matches only "", except after a minimum.
        empty_only = max == 0 && min == 0;
        if (max != 0 && max < min) return p_.fail("Maximum repeat is smaller than minimum", start);
    }
    bool const lazy = p_.peek() == '?';
    if (lazy) p_.take();
    return quantify(lazy ? regex_node_kind::LazyRepeat : regex_node_kind::Repeat, repeat_value(min, max, empty_only),
                    start);
}

bool pattern_parser::read_escape(size_t start) {
    if (p_.at_end()) return p_.fail_at_end("Unexpected EOF");
    uint32_t const letter = p_.peek();
    // mask selects the flag and check is the value it must have, so \b and \B share 0x10 and
    // differ in check alone.
    auto anchor = [&](uint32_t mask, uint32_t check) {
        p_.take();
        push(node(regex_node_kind::Anchor, nullptr, nullptr, anchor_value(mask, check)));
        return true;
    };
    switch (letter) {
        case 'b': return anchor(0x10, 0x10);
        case 'B': return anchor(0x10, 0);
        case 'A': return anchor(0x01, 0x01);
        case 'Z':
        case 'z': return anchor(0x02, 0x02);
        case 'k': return p_.fail("\\k is unsupported", start);
        case 'g': return p_.fail("\\g is unsupported", start);
        case 'G': return anchor(0x80, 0x80);
        default: break;
    }
    if (letter >= '1' && letter <= '9') return p_.fail("Back references are unsupported", start);
    regex_escape escape;
    // The false tells the reader that the escape is outside brackets; parse_class_items passes
    // true. \0 also comes here, as the digits refused above are 1 to 9.
    if (!p_.read_escape(start, false, options() & option_i, &escape)) return false;
    if (escape.is_set) {
        if (options() & option_i) frames_.back().option_sensitive = true;
        push(node(regex_node_kind::Class, nullptr, nullptr, cache_.intern(escape.set)));
    } else {
        push_literal(escape.code_point);
    }
    return true;
}

void pattern_parser::push_literal(uint32_t cp) {
    regex_node* n = node(regex_node_kind::Char, nullptr, nullptr, cp);
    if (options() & option_i) {
        frames_.back().option_sensitive = true;
        // The case variants form one Alternation item, so a quantifier after the letter covers
        // them all.
        for (uint32_t member : case_orbit(cp)) {
            if (member != cp) n = node(regex_node_kind::Alternation, n, node(regex_node_kind::Char, nullptr, nullptr, member));
        }
    }
    push(n);
}

regex_node* pattern_parser::parse() {
    frames_.emplace_back();
    for (;;) {
        // Asked anew for each token, since (?x) and group ends change the options along the way.
        if (options() & option_x) skip_free_space();
        if (p_.at_end()) {
            if (frames_.size() > 1) {
                p_.fail_at_end("Unexpected EOF");
                return nullptr;
            }
            break;
        }
        size_t const start = p_.pos();
        uint32_t const ch = p_.take();
        bool ok = true;
        switch (ch) {
            case '(': ok = open_group(start); break;
            case ')': ok = close_group(start); break;
            case '|': {
                std::vector<regex_node*>& stack = frames_.back().stack;
                // Folds all that was read so far, earlier alternatives included: a|b|c becomes
                // Alternation(Alternation(a, b), c).
                regex_node* left = fold(stack);
                stack.push_back(node(regex_node_kind::Alternation, left));
                break;
            }
            case '^': push(node(regex_node_kind::Anchor, nullptr, nullptr, anchor_value(0x04, 0x04))); break;
            case '$': push(node(regex_node_kind::Anchor, nullptr, nullptr, anchor_value(0x08, 0x08))); break;
            case '.':
                push(node(options() & option_m ? regex_node_kind::AnyChar : regex_node_kind::AnyExceptNewline));
                break;
            case '[': {
                CharClass c;
                ok = p_.parse_bracket(options() & option_i, &c);
                if (options() & option_i) frames_.back().option_sensitive = true;
                if (ok) push(node(regex_node_kind::Class, nullptr, nullptr, cache_.intern(c)));
                break;
            }
            case '?':
            case '*':
            case '+': ok = read_simple_quantifier(ch, start); break;
            case '{': {
                bool was_repeat = false;
                ok = read_repeat(start, &was_repeat);
                if (ok && !was_repeat) push_literal('{');
                break;
            }
            case '\\': ok = read_escape(start); break;
            default: push_literal(ch); break;
        }
        if (!ok) return nullptr;
    }
    return fold(frames_.back().stack);
}

}  // namespace

regex_parse_result parse_regex(substring pattern, int parse_flags, int32_t group_limit, RegexCompileCache& cache) {
    regex_parse_result result;
    std::vector<uint32_t> text;
    long const bad = decode_utf8(pattern, &text);
    size_t error_pos = 0;
    if (bad >= 0) {
        result.error_text = "Invalid UTF-8";
        error_pos = static_cast<size_t>(bad);
    } else {
        // The parser gets a copy, because the error position is turned into line and column from
        // text below.
        pattern_parser parser(text, parse_flags, group_limit, cache);
        regex_node* root = parser.parse();
        if (root) {
            // The refusals are anchors behind the whole expression.
            auto append_anchor = [&](uint32_t mask) {
                regex_node* anchor = cache.new_node(regex_node_kind::Anchor);
                // A check of 0 asks for the flag to be clear.
                anchor->value = anchor_value(mask, 0);
                regex_node* both = cache.new_node(regex_node_kind::Concat);
                both->left = root;
                both->right = anchor;
                root = both;
            };
            if (parse_flags & REGEX_REFUSE_EMPTY) append_anchor(0x20);
            if (parse_flags & REGEX_REFUSE_EMPTY_AT_START) append_anchor(0x40);
            result.root = root;
            result.group_count = parser.group_count();
            return result;
        }
        result.error_text = parser.state().error();
        error_pos = parser.state().error_pos();
    }
    // Columns count code points, not bytes. For an error at index 4 of a, b, newline, c, ) the
    // line goes up by one and the column restarts at 0, ending at 1.
    for (size_t i = 0; i < error_pos && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++result.error_line;
            result.error_column = 0;
        } else {
            ++result.error_column;
        }
    }
    return result;
}
