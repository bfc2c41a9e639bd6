/*
 * Rewrites the body of an atomic group, (?>...), into an ordinary expression whose lookaheads shut
 * out the ways an atomic group would not return to. lower_atomic runs one atomic_lowering over the
 * tree: nodes that can match only one length stay as they are, while alternations, loops and
 * optionals get guards made from capture-free copies of their parts. The tests ends_once, nullable
 * and first_characters decide which form applies. A null result means that no form fitted or a
 * limit was passed. A finished result carries concat_ends_once, so a lowering around it takes it
 * as one item.
 */
#include "tandril/text/uregex/engine/parser/lower_atomic.h"

#include <vector>

namespace {

// A body nested deeper is refused, which bounds the recursion; so is one
// whose expression would need more new nodes, since the guards copy parts.
constexpr int max_depth = 256;
// Compared with the count of nodes made when lower_items starts and once more at the end, so the
// count can run somewhat past it before the body is refused.
constexpr size_t max_new_nodes = 4096;

bool is_greedy_loop(regex_node_kind k) { return k == regex_node_kind::Star || k == regex_node_kind::Plus; }
bool is_loop(regex_node_kind k) {
    return is_greedy_loop(k) || k == regex_node_kind::LazyStar || k == regex_node_kind::LazyPlus ||
           k == regex_node_kind::Optional || k == regex_node_kind::LazyOptional;
}
// A repeat such as {3,3} has a fixed count. A maximum of 0 does not count as an equal bound here;
// a repeat that matches only empty is told by repeat_empty_only instead.
bool is_exact_repeat(regex_node const& n) {
    return (n.kind == regex_node_kind::Repeat || n.kind == regex_node_kind::LazyRepeat) &&
           (repeat_empty_only(n) || (repeat_min(n) == repeat_max(n) && repeat_max(n) != 0));
}

bool is_empty_class(CharClass const& c) { return class_equal(c, CharClass{}); }

// The items of a concatenation, in order, without empty ones; walked
// without recursion, since long patterns make deep concatenations.
// A lowered concatenation is one item of the one around it.
std::vector<regex_node*> concat_items(regex_node* n) {
    std::vector<regex_node*> items;
    std::vector<regex_node*> pending{n};
    // Opens the node itself even when it carries concat_ends_once; the test in the loop applies
    // only to concatenations inside it.
    if (n->kind == regex_node_kind::Concat) pending = {n->right, n->left};
    while (!pending.empty()) {
        regex_node* top = pending.back();
        pending.pop_back();
        if (top->kind == regex_node_kind::Concat && top->value != concat_ends_once) {
            // The right side goes on the stack first, so the left one comes off first and the
            // items keep text order. Concat(Concat(a, b), c) comes out as a, b, c.
            pending.push_back(top->right);
            pending.push_back(top->left);
        } else if (top->kind != regex_node_kind::Empty) {
            items.push_back(top);
        }
    }
    return items;
}

// Holds the state for one body: the cache that supplies nodes and the count of nodes made. The
// building methods pass null up as soon as a part cannot be lowered. Past max_depth the tests give
// the cautious answer: ends_once says no, nullable says yes, and first_characters says unknown.
class atomic_lowering {
public:
    explicit atomic_lowering(RegexCompileCache& cache) : cache_(cache) {}

    regex_node* lower(regex_node* n, int depth) {
        if (depth > max_depth) return nullptr;
        // With a single possible length there is no other end to go back to, so the node is shared
        // unchanged.
        if (ends_once(n, depth)) return n;
        switch (n->kind) {
            case regex_node_kind::Group: {
                regex_node* inner = lower(n->left, depth + 1);
                // The group is rebuilt with its own value around the lowered body, so it stays the
                // same group.
                return inner ? make(regex_node_kind::Group, inner, nullptr, n->value) : nullptr;
            }
            case regex_node_kind::Alternation: {
                // (?>X|Y) becomes (?>X)|(?!X)(?>Y). Without the guard a later failure could go on
                // to Y after X had matched. In (?>a|ab)c on "abc", a matches, c fails, and (?!a)
                // keeps ab from being tried, as the atomic group would.
                regex_node* left = lower(n->left, depth + 1);
                regex_node* right = left ? lower(n->right, depth + 1) : nullptr;
                // Null here also covers a failed left or right side, so one test is enough. The
                // guard drops captures because it only repeats X as a test.
                regex_node* guard = right ? without_captures(n->left, depth + 1) : nullptr;
                if (!guard) return nullptr;
                return make(regex_node_kind::Alternation, left,
                            make(regex_node_kind::Concat, make(regex_node_kind::NegativeLookahead, guard), right));
            }
            default: {
                // A lone loop or repeat arrives here too and becomes a list of one item.
                std::vector<regex_node*> const items = concat_items(n);
                return lower_items(items, 0, depth + 1);
            }
        }
    }

    bool too_large() const { return made_ > max_new_nodes; }

private:
    // All nodes of the rewriting are made through here, so that made_ counts them; shared nodes
    // cost nothing.
    regex_node* make(regex_node_kind kind, regex_node* left = nullptr, regex_node* right = nullptr,
                     uint64_t value = 0) {
        ++made_;
        return cache_.new_node(kind, left, right, value);
    }

    // The items from i on as one node (Empty for none).
    regex_node* join(std::vector<regex_node*> const& items, size_t i) {
        if (i == items.size()) return make(regex_node_kind::Empty);
        regex_node* out = items[i];
        // Builds to the left, so a, b, c gives Concat(Concat(a, b), c). A single item is returned
        // as it is, without a new node.
        for (size_t j = i + 1; j < items.size(); ++j) out = make(regex_node_kind::Concat, out, items[j]);
        return out;
    }

    // Lowers the items from i on as one atomic sequence, by the kind of the first item and by
    // whether more follow. The depth grows with each item, so a long list can also reach
    // max_depth.
    regex_node* lower_items(std::vector<regex_node*> const& items, size_t i, int depth) {
        if (depth > max_depth || too_large()) return nullptr;
        if (i == items.size()) return make(regex_node_kind::Empty);
        regex_node* x = items[i];
        bool const last = i + 1 == items.size();
        // An item with one length offers no choice, so only the rest has to be made atomic.
        if (ends_once(x, depth)) {
            if (last) return x;
            regex_node* rest = lower_items(items, i + 1, depth + 1);
            return rest ? make(regex_node_kind::Concat, x, rest) : nullptr;
        }
        if (!is_loop(x->kind) || x->kind == regex_node_kind::LazyStar || x->kind == regex_node_kind::LazyPlus ||
            x->kind == regex_node_kind::LazyOptional) {
            // Such an item can be lowered alone only in last place, because what follows may still
            // need another of its ways. In (?>(a|ab)c) on "abc" the match needs ab, and fixing the
            // alternation to its first way, a, would lose it.
            return last ? lower_whole(x, depth) : nullptr;
        }
        regex_node* a = x->left;
        // If A has one length and is never empty, the number of iterations alone fixes where the
        // loop ends, and the guards below rest on that.
        bool const single_way = ends_once(a, depth) && !nullable(a, depth);
        if (x->kind == regex_node_kind::Optional && !single_way) return lower_either(items, i, depth);
        regex_node* plain_a = without_captures(a, depth);
        if (!plain_a) return nullptr;
        if (!single_way) {
            // (?>A*) = (?>(?>A)*): each iteration keeps A's first way.
            if (!last || !is_greedy_loop(x->kind) || nullable(a, depth)) return nullptr;
            // Allowed only for the last item, as later items could need another way through A. An
            // A that may be empty was refused above, since the guard (?!A) would then never hold.
            regex_node* first_way = lower(a, depth + 1);
            if (!first_way) return nullptr;
            return make(regex_node_kind::Concat, make(x->kind, first_way),
                        make(regex_node_kind::NegativeLookahead, plain_a));
        }
        if (last) {
            // (?>A*) = A*(?!A), (?>A?) = A|(?!A)
            regex_node* guard = make(regex_node_kind::NegativeLookahead, plain_a);
            // On "aaab", a* could give back an a, but then an a stands ahead and (?!a) fails, so
            // only the end after three is left.
            if (is_greedy_loop(x->kind)) return make(regex_node_kind::Concat, x, guard);
            return make(regex_node_kind::Alternation, a, guard);
        }
        // Two forms of the remaining items T: a plain copy for use inside the lookaheads, and the
        // lowered one that really consumes the text.
        regex_node* plain_rest = without_captures(join(items, i + 1), depth);
        regex_node* rest = plain_rest ? lower_items(items, i + 1, depth + 1) : nullptr;
        if (!rest) return nullptr;
        if (is_greedy_loop(x->kind)) {
            // A*(?!A+T)(?>T) allows a count of iterations only if no larger one lets T match. In
            // (?>a*ab) on "aaab", three leave no ab; two pass, since a+ab fails on the "ab" ahead;
            // one is refused, since a+ab matches "aab".
            regex_node* more = make(regex_node_kind::Concat, make(regex_node_kind::Plus, plain_a), plain_rest);
            regex_node* guarded = make(regex_node_kind::Concat, x, make(regex_node_kind::NegativeLookahead, more));
            return make(regex_node_kind::Concat, guarded, rest);
        }
        // A?T becomes (?:A(?=T)|(?!AT))(?>T): A is taken only where T follows, and skipped only
        // where A and T together fail. In (?>a?ab), "aab" takes the a, while on "ab" the lookahead
        // after a fails and the skipping branch goes on.
        regex_node* take = make(regex_node_kind::Concat, a, make(regex_node_kind::Lookahead, plain_rest));
        regex_node* skip = make(regex_node_kind::NegativeLookahead, make(regex_node_kind::Concat, plain_a, plain_rest));
        return make(regex_node_kind::Concat, make(regex_node_kind::Alternation, take, skip), rest);
    }

    // (?>A? T) as (?>A T) | (?!A T)(?>T), for an A that may end in many places.
    regex_node* lower_either(std::vector<regex_node*> const& items, size_t i, int depth) {
        // The body's items are put in one list with the following ones, because which way A takes
        // can depend on T. A body ab* with b and c after it gives a, b*, b, c.
        std::vector<regex_node*> with = concat_items(items[i]->left);
        with.insert(with.end(), items.begin() + static_cast<long>(i) + 1, items.end());
        regex_node* taken = lower_items(with, 0, depth + 1);
        regex_node* skipped = taken ? lower_items(items, i + 1, depth + 1) : nullptr;
        // T now stands in the taken branch, in the skipped one and in this guard, so optionals in
        // a row can multiply the nodes; the node limit stops that.
        regex_node* guard = skipped ? without_captures(join(with, 0), depth + 1) : nullptr;
        if (!guard) return nullptr;
        return make(regex_node_kind::Alternation, taken,
                    make(regex_node_kind::Concat, make(regex_node_kind::NegativeLookahead, guard), skipped));
    }

    // A last item that is a group or an alternation of its own.
    regex_node* lower_whole(regex_node* x, int depth) {
        if (x->kind == regex_node_kind::Group || x->kind == regex_node_kind::Alternation) return lower(x, depth + 1);
        // Lazy loops and repeats with a varying count have no form here, so the whole body is
        // refused.
        return nullptr;
    }

    // Whether from any position the node matches at most one length.
    bool ends_once(regex_node* n, int depth) {
        if (depth > max_depth) return false;
        switch (n->kind) {
            case regex_node_kind::Char:
            case regex_node_kind::AnyChar:
            case regex_node_kind::AnyExceptNewline:
            case regex_node_kind::Class:
            case regex_node_kind::Empty:
            case regex_node_kind::Anchor:
            case regex_node_kind::Lookahead:
            case regex_node_kind::NegativeLookahead:
            case regex_node_kind::Lookbehind:
            case regex_node_kind::NegativeLookbehind: return true;
            case regex_node_kind::Group: return ends_once(n->left, depth + 1);
            case regex_node_kind::Alternation:
                // Both branches must consume something and start with different characters, so at
                // most one can match at a position. That holds for a|b but not for a|ab.
                return ends_once(n->left, depth + 1) && ends_once(n->right, depth + 1) &&
                       !nullable(n->left, depth + 1) && !nullable(n->right, depth + 1) &&
                       disjoint(n->left, n->right, depth + 1);
            case regex_node_kind::Repeat:
            case regex_node_kind::LazyRepeat: return is_exact_repeat(*n) && ends_once(n->left, depth + 1);
            case regex_node_kind::Concat:
                // A concatenation with this value is the result of an earlier lowering and counts
                // as one length without a look at its items.
                return n->value == concat_ends_once || items_end_once(concat_items(n), depth + 1);
            default: return false;
        }
    }

    // A loop item ends once when its body does, cannot be empty, and what
    // follows cannot be empty and never starts with the body's first
    // characters: then the count of iterations is forced.
    bool items_end_once(std::vector<regex_node*> const& items, int depth) {
        for (size_t i = 0; i < items.size(); ++i) {
            regex_node* x = items[i];
            if (ends_once(x, depth)) continue;
            // Lazy loops are accepted as well: when the count is forced, greedy and lazy loops end
            // at the same place.
            if (!is_loop(x->kind) || !ends_once(x->left, depth) || nullable(x->left, depth)) return false;
            CharClass after;
            // A loop in last place fails here, because nothing after it fixes where it stops.
            if (!first_of_items(items, i + 1, depth, &after)) return false;
            CharClass body;
            // In a*b the sets {a} and {b} do not meet, so the loop must run to the b. In a*ab both
            // hold a, and the count stays open.
            if (!first_characters(x->left, depth, &body) || !is_empty_class(class_intersection(body, after))) {
                return false;
            }
        }
        return true;
    }

    // The first characters of the items from i on; false when they may all
    // match empty.
    bool first_of_items(std::vector<regex_node*> const& items, size_t i, int depth, CharClass* out) {
        for (; i < items.size(); ++i) {
            // The set grows over items that may be empty, up to the first that may not: a?b gives
            // both a and b.
            if (!first_characters(items[i], depth, out)) return false;
            if (!nullable(items[i], depth)) return true;
        }
        return false;
    }

    // Unknown first characters count as not disjoint. A branch that may match empty does not show
    // in these sets, which is why ends_once asks nullable first.
    bool disjoint(regex_node* a, regex_node* b, int depth) {
        CharClass first_a, first_b;
        return first_characters(a, depth, &first_a) && first_characters(b, depth, &first_b) &&
               is_empty_class(class_intersection(first_a, first_b));
    }

    // Adds every character a match can start by consuming; false when that
    // is unknown.
    bool first_characters(regex_node* n, int depth, CharClass* out) {
        // The set may be too large but must not miss a character, since callers conclude from an
        // empty intersection that two parts cannot both match.
        if (depth > max_depth) return false;
        switch (n->kind) {
            case regex_node_kind::Char: out->add_range(static_cast<uint32_t>(n->value), static_cast<uint32_t>(n->value) + 1); return true;
            case regex_node_kind::AnyChar:
            // Counting the newline for both kinds only widens the set, which can cost a rewriting
            // but not make one wrong.
            case regex_node_kind::AnyExceptNewline: out->add_range(0, code_point_end); return true;
            case regex_node_kind::Class: {
                CharClass const* c = cache_.find_class(n->value);
                if (!c) return false;
                *out = class_union(*out, *c);
                return true;
            }
            case regex_node_kind::Empty:
            case regex_node_kind::Anchor:
            case regex_node_kind::Lookahead:
            case regex_node_kind::NegativeLookahead:
            case regex_node_kind::Lookbehind:
            // These consume nothing, so they add no character, and the answer still counts as
            // known.
            case regex_node_kind::NegativeLookbehind: return true;
            case regex_node_kind::Alternation:
                return first_characters(n->left, depth + 1, out) && first_characters(n->right, depth + 1, out);
            case regex_node_kind::Concat: {
                std::vector<regex_node*> const items = concat_items(n);
                for (regex_node* item : items) {
                    if (!first_characters(item, depth + 1, out)) return false;
                    // Items after the first that must consume something cannot supply the first
                    // character.
                    if (!nullable(item, depth + 1)) break;
                }
                return true;
            }
            default: return first_characters(n->left, depth + 1, out);  // groups and quantifiers
        }
    }

    // Whether the node may match empty; true when unsure.
    bool nullable(regex_node* n, int depth) {
        if (depth > max_depth) return true;
        switch (n->kind) {
            case regex_node_kind::Char:
            case regex_node_kind::AnyChar:
            case regex_node_kind::AnyExceptNewline:
            case regex_node_kind::Class: return false;
            case regex_node_kind::Group:
            case regex_node_kind::Plus:
            case regex_node_kind::LazyPlus: return nullable(n->left, depth + 1);
            case regex_node_kind::Alternation: return nullable(n->left, depth + 1) || nullable(n->right, depth + 1);
            case regex_node_kind::Repeat:
            case regex_node_kind::LazyRepeat:
                // Of the repeats, only one with a minimum above 0 and a body that cannot be empty
                // is sure to consume something.
                return repeat_empty_only(*n) || repeat_min(*n) == 0 || nullable(n->left, depth + 1);
            case regex_node_kind::Concat: {
                std::vector<regex_node*> const items = concat_items(n);
                for (regex_node* item : items) {
                    if (!nullable(item, depth + 1)) return false;
                }
                return true;
            }
            // Stars, optionals and the zero-width tests end here, along with kinds not listed
            // above.
            default: return true;
        }
    }

    // The node with its groups made plain, shared where it has none; null
    // when nested too deep.
    regex_node* without_captures(regex_node* n, int depth) {
        if (depth > max_depth) return nullptr;
        if (n->kind == regex_node_kind::Group) return without_captures(n->left, depth + 1);
        // Goes through the flat list, so the length of a concatenation does not use up depth; only
        // nesting inside an item does.
        if (n->kind == regex_node_kind::Concat) {
            std::vector<regex_node*> items = concat_items(n);
            bool changed = false;
            for (regex_node*& item : items) {
                regex_node* plain = without_captures(item, depth + 1);
                if (!plain) return nullptr;
                changed |= plain != item;
                item = plain;
            }
            // When no item changed, the old node is shared, its value included. Otherwise join
            // builds a plain concatenation from the new items.
            return changed ? join(items, 0) : n;
        }
        regex_node* left = n->left;
        regex_node* right = n->right;
        // A missing child is skipped, so a null after the call can only mean that the nesting was
        // too deep.
        if (left && !(left = without_captures(left, depth + 1))) return nullptr;
        if (right && !(right = without_captures(right, depth + 1))) return nullptr;
        if (left == n->left && right == n->right) return n;
        // The value goes along with the copy, since it holds such things as a repeat's bounds.
        return make(n->kind, left, right, n->value);
    }

    RegexCompileCache& cache_;
    size_t made_ = 0;
};

}  // namespace

regex_node* lower_atomic(regex_node* body, RegexCompileCache& cache) {
    atomic_lowering lowering(cache);
    regex_node* out = lowering.lower(body, 0);
    // The count is tested once more here, because nodes may have been made after the last test in
    // lower_items.
    if (!out || lowering.too_large()) return nullptr;
    // The Empty adds nothing to the match; it makes the result a concatenation whatever its kind,
    // so that there is a value to hold concat_ends_once. concat_items then keeps it whole inside a
    // longer list, and ends_once accepts it at once.
    return cache.new_node(regex_node_kind::Concat, out, cache.new_node(regex_node_kind::Empty), concat_ends_once);
}
