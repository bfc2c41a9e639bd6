/*
 * Flattens the tree of a look-behind body into a list of alternatives, each a row of character
 * classes or a set of anchors, and writes that list back as nodes a forward pass can test.
 * behind_expander walks the tree: concatenation pairs up two lists, alternation appends one to the
 * other, and a form without bounded length ends the walk with an error text. lower_lookbehind then
 * decides whether anchors may stay, merges the one-character alternatives and hands the list to
 * behind_builder.
 */
#include "tandril/text/uregex/engine/parser/lower_lookbehind.h"

#include <vector>

namespace {

// More alternatives than this are left to a regex library that searches
// backwards; so is a body nested deeper, which bounds the recursion.
constexpr size_t max_alternatives = 64;
constexpr int max_depth = 256;

// Classes for the characters before the position, oldest first; anchors
// only where no character is.
struct behind_alternative {
    // With both vectors empty the alternative is the empty text, which holds at any position;
    // positive writes it as Empty and negative as a test that fails.
    std::vector<CharClass> classes;
    std::vector<uint64_t> anchors;
};
using alternatives = std::vector<behind_alternative>;

// One class of every alternative of one character: the order of the
// alternatives never shows, since nothing inside is captured.
void join_single_characters(alternatives& a) {
    alternatives out;
    // An index into out rather than a pointer, because push_back may move the elements. For a|bc|d
    // the list becomes [ad], bc: d is added to the class that a left at index 0.
    int joined = -1;
    for (behind_alternative& alt : a) {
        if (alt.classes.size() != 1 || !alt.anchors.empty()) {
            out.push_back(std::move(alt));
        } else if (joined < 0) {
            joined = static_cast<int>(out.size());
            out.push_back(std::move(alt));
        } else {
            CharClass& into = out[static_cast<size_t>(joined)].classes[0];
            into = class_union(into, alt.classes[0]);
        }
    }
    a = std::move(out);
}

class behind_expander {
public:
    explicit behind_expander(RegexCompileCache& cache) : cache_(cache) {}

    bool expand(regex_node const* n, alternatives* out) {
        if (depth_ >= max_depth) return fail("Look behind is too long");
        // Failures in expand_node also come back through here, so the depth is 0 again after an
        // outer call and one expander can serve several bodies.
        ++depth_;
        bool const ok = expand_node(n, out);
        --depth_;
        return ok;
    }

    std::string const& error() const { return error_; }

private:
    // Results are added to what *out already holds. Alternation and Optional rely on this, and a
    // caller that needs the child's list alone passes a fresh one.
    bool expand_node(regex_node const* n, alternatives* out) {
        switch (n->kind) {
            // One alternative with no characters, not an empty list: product would turn an empty
            // list into no alternatives at all.
            case regex_node_kind::Empty: out->emplace_back(); return true;
            case regex_node_kind::Char: {
                CharClass c;
                c.add_range(static_cast<uint32_t>(n->value), static_cast<uint32_t>(n->value) + 1);
                return single(std::move(c), out);
            }
            case regex_node_kind::AnyChar:
            case regex_node_kind::AnyExceptNewline: {
                CharClass c;
                c.add_range(0, code_point_end);
                if (n->kind == regex_node_kind::AnyExceptNewline) {
                    CharClass newline;
                    newline.add_range('\n', '\n' + 1);
                    newline.complement();
                    c = class_intersection(c, newline);
                }
                return single(std::move(c), out);
            }
            case regex_node_kind::Class: {
                CharClass const* c = cache_.find_class(n->value);
                if (!c) return fail("Unknown class in look behind");
                return single(*c, out);
            }
            case regex_node_kind::Anchor:
                // As in the regex library the lexer pairs with this engine.
                if (n->value & 0x02) return fail("Invalid pattern in look behind");
                // The search start is the machine's, which a look-behind's
                // classes do not see.
                if (n->value & 0x80) return fail("\\G in a look behind is unsupported");
                out->push_back({{}, {n->value}});
                return true;
            case regex_node_kind::Concat: {
                alternatives left, right;
                if (!expand(n->left, &left) || !expand(n->right, &right)) return false;
                return product(left, right, out);
            }
            case regex_node_kind::Alternation: {
                alternatives right;
                if (!expand(n->left, out) || !expand(n->right, &right)) return false;
                out->insert(out->end(), right.begin(), right.end());
                // Joining comes before the count, so 70 alternatives of one character each count
                // as one and pass, while 70 of two characters are refused.
                join_single_characters(*out);
                return bounded(*out);
            }
            case regex_node_kind::Optional:
            case regex_node_kind::LazyOptional:
                // The empty text stands for the child left out. Greedy and lazy forms give the
                // same list, since a look-behind asks just whether some alternative fits.
                out->emplace_back();
                return expand(n->left, out) && bounded(*out);
            case regex_node_kind::Repeat:
            case regex_node_kind::LazyRepeat: return repeat(*n, out);
            case regex_node_kind::Group: return fail("Captures in look behind are not supported");
            case regex_node_kind::Lookahead:
            case regex_node_kind::NegativeLookahead:
            case regex_node_kind::Lookbehind:
            case regex_node_kind::NegativeLookbehind: return fail("Lookarounds inside a look behind are not supported");
            default: return fail("Look behind of variable length is not supported");
        }
    }

    bool fail(char const* text) {
        error_ = text;
        return false;
    }

    bool bounded(alternatives const& a) {
        return a.size() <= max_alternatives || fail("Look behind has too many alternatives");
    }

    static bool single(CharClass c, alternatives* out) {
        out->push_back({{std::move(c)}, {}});
        return true;
    }

    // Every left alternative followed by every right one. An anchor must
    // stand where no character is on either side of it.
    bool product(alternatives const& left, alternatives const& right, alternatives* out) {
        // Checked before the loops build anything: 8 by 8 gives 64 and passes, 8 by 9 gives 72 and
        // fails.
        if (left.size() * right.size() > max_alternatives) return fail("Look behind has too many alternatives");
        for (behind_alternative const& l : left) {
            for (behind_alternative const& r : right) {
                bool const anchors = !l.anchors.empty() || !r.anchors.empty();
                // Two anchors may meet, as in ^\b, because both test the same position. In ^a the
                // anchor would have to hold one character earlier, which a row of classes cannot
                // express.
                if (anchors && (!l.classes.empty() || !r.classes.empty())) {
                    return fail("Anchors inside a look behind are not supported");
                }
                if (l.classes.size() + r.classes.size() > max_lookbehind_length) {
                    return fail("Look behind is too long");
                }
                behind_alternative both = l;
                both.classes.insert(both.classes.end(), r.classes.begin(), r.classes.end());
                both.anchors.insert(both.anchors.end(), r.anchors.begin(), r.anchors.end());
                out->push_back(std::move(both));
            }
        }
        return true;
    }

    bool repeat(regex_node const& n, alternatives* out) {
        if (repeat_empty_only(n)) {
            out->emplace_back();
            return true;
        }
        uint32_t const min = repeat_min(n), max = repeat_max(n);
        // A maximum of 0 that is not empty-only stands for no upper limit, as in a{2,}.
        if (max == 0) return fail("Look behind of variable length is not supported");
        // Bounds the rounds of the loop below as well, which matters for a child that matches just
        // the empty text and so adds nothing to the rows.
        if (max > max_lookbehind_length) return fail("Look behind is too long");
        alternatives one;
        if (!expand(n.left, &one)) return false;
        alternatives power(1);  // the child taken `count` times
        for (uint32_t count = 0; count <= max; ++count) {
            // For a{2,3} counts 0 and 1 add nothing, count 2 adds aa and count 3 adds aaa.
            if (count >= min) {
                out->insert(out->end(), power.begin(), power.end());
                if (!bounded(*out)) return false;
            }
            // Stops before a product that is not needed: a child of 8 alternatives taken {2} has
            // 64 and fits, while a third factor would make 512 and refuse the body.
            if (count == max) break;
            alternatives next;
            if (!product(power, one, &next)) return false;
            power = std::move(next);
        }
        return true;
    }

    RegexCompileCache& cache_;
    std::string error_;
    int depth_ = 0;
};

// An anchor's test turned around: each anchor tests one flag.
uint64_t negated_anchor(uint64_t value) {
    // The mask sits in the low 16 bits and the wanted flag value in the next 16. For \b, mask 0x10
    // and check 0x10, the result has check 0, which is \B. With two flags in a mask, flipping both
    // would not be the opposite of the test.
    uint32_t const mask = value & 0xFFFF, check = value >> 16 & 0xFFFF;
    return anchor_value(mask, check ^ mask);
}

class behind_builder {
public:
    explicit behind_builder(RegexCompileCache& cache) : cache_(cache) {}

    regex_node* node(regex_node_kind kind, regex_node* left = nullptr, regex_node* right = nullptr,
                     uint64_t value = 0) {
        return cache_.new_node(kind, left, right, value);
    }

    regex_node* join(regex_node_kind kind, regex_node* a, regex_node* b) { return a ? node(kind, a, b) : b; }

    regex_node* sequence(regex_node_kind kind, std::vector<CharClass> const& classes) {
        std::vector<uint64_t> keys;
        for (CharClass const& c : classes) keys.push_back(cache_.intern(c));
        return node(kind, nullptr, nullptr, cache_.add_sequence(std::move(keys)));
    }

    // One alternative holds.
    regex_node* positive(alternatives const& a) {
        regex_node* out = nullptr;
        for (behind_alternative const& alt : a) {
            regex_node* test = nullptr;
            if (alt.classes.empty()) {
                // Anchors of one alternative must hold together, so they are concatenated; none at
                // all means the empty text, which passes.
                for (uint64_t anchor : alt.anchors) test = join(regex_node_kind::Concat, test, node(regex_node_kind::Anchor, nullptr, nullptr, anchor));
                if (!test) test = node(regex_node_kind::Empty);
            } else {
                test = sequence(regex_node_kind::Lookbehind, alt.classes);
            }
            out = join(regex_node_kind::Alternation, out, test);
        }
        // No alternative at all cannot be written; a failing test stands in.
        return out ? out : never();
    }

    // No alternative holds.
    regex_node* negative(alternatives const& a) {
        regex_node* out = nullptr;
        for (behind_alternative const& alt : a) {
            regex_node* test = nullptr;
            if (alt.classes.empty()) {
                // The empty text holds everywhere, so one such alternative makes the whole
                // negative look-behind fail, whatever the others are.
                if (alt.anchors.empty()) return never();
                // Not (x and y) is (not x) or (not y), so the flipped anchors are alternated here
                // where positive concatenates them.
                for (uint64_t anchor : alt.anchors) test = join(regex_node_kind::Alternation, test, node(regex_node_kind::Anchor, nullptr, nullptr, negated_anchor(anchor)));
            } else {
                test = sequence(regex_node_kind::NegativeLookbehind, alt.classes);
            }
            out = join(regex_node_kind::Concat, out, test);
        }
        return out ? out : node(regex_node_kind::Empty);
    }

private:
    // Empty matches at any position, so its negative look-ahead fails at any position.
    regex_node* never() { return node(regex_node_kind::NegativeLookahead, node(regex_node_kind::Empty)); }

    RegexCompileCache& cache_;
};

// Whether each alternative at the top of the body has one length: the regex
// library the lexer pairs with this engine reads anchors in any other
// look-behind as if the text ended at its position. Under option i it
// folds some characters to several, and it reads a body that sets options
// as one of another length too.
bool top_alternatives_fixed(regex_node const* body, behind_expander& expander) {
    // Splitting at the alternation lets ab|c pass, as its branches have one length each, while
    // a(?:b|cd) is one branch with lengths 2 and 3 and fails. The caller has already expanded the
    // whole body within max_depth, which bounds this recursion too.
    if (body->kind == regex_node_kind::Alternation) {
        return top_alternatives_fixed(body->left, expander) && top_alternatives_fixed(body->right, expander);
    }
    alternatives one;
    if (!expander.expand(body, &one)) return false;
    for (behind_alternative const& alt : one) {
        if (alt.classes.size() != one.front().classes.size()) return false;
    }
    return true;
}

bool has_anchor(alternatives const& a) {
    for (behind_alternative const& alt : a) {
        if (!alt.anchors.empty()) return true;
    }
    return false;
}

}  // namespace

regex_node* lower_lookbehind(regex_node const* body, bool negative, bool option_sensitive, RegexCompileCache& cache,
                             std::string* error) {
    behind_expander expander(cache);
    alternatives found;
    if (!expander.expand(body, &found)) {
        *error = expander.error();
        return nullptr;
    }
    if (has_anchor(found) && (option_sensitive || !top_alternatives_fixed(body, expander))) {
        *error = "Anchors inside a look behind of variable length are not supported";
        return nullptr;
    }
    // Repeats can leave several one-character entries: (?:a?){1,2} expands to the empty text, a,
    // the empty text, a, a and aa, and the three a become one class.
    join_single_characters(found);
    behind_builder builder(cache);
    return negative ? builder.negative(found) : builder.positive(found);
}
