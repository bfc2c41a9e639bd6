/*
 * Turns selector text into a tree and scores trees against scope paths. parse_selector runs
 * selector_parser, which reads one token ahead and puts its nodes and their atoms in the caller's
 * arena, so the tree lasts as long as the arena. score_selector_tree walks that tree and hands
 * each path to score_scope_path, which compares atoms alone; selector and scope must therefore get
 * their atoms from one string_table.
 */
#include "tandril/text/lexer/scope_selector.h"

#include <algorithm>
#include <cstring>

namespace {

enum token_kind { token_end, token_path, token_open, token_close, token_or, token_and, token_minus, token_comma };

// A higher number binds tighter; 0, for tokens that are no infix operator, ends the loop in
// parse_nested, also at a close bracket.
int binding_power(token_kind kind) {
    switch (kind) {
        case token_or: return 2;
        case token_and: return 3;
        case token_minus: return 4;
        case token_comma: return 1;
        default: return 0;
    }
}

// Precedence climbing over the tokens of one selector text.
class selector_parser {
public:
    selector_parser(substring text, memory_arena* arena, string_table* atoms)
        : at(text.begin), end(text.begin), text_end(text.end), arena(arena), atoms(atoms) {
        next();
    }

    // Parses an operand and the operators after it that bind tighter than rbp. nesting counts the
    // calls now open; a failing call does not lower it, since the error ends the parse.
    ScopeSelector const* parse(int rbp) {
        if (++nesting > max_selector_depth) return fail("Selector nested too deeply");
        ScopeSelector const* parsed = parse_nested(rbp);
        --nesting;
        return parsed;
    }

    char const* error = nullptr;

private:
    ScopeSelector const* parse_nested(int rbp) {
        token_kind const t = kind;
        // Saved first, as next() replaces kind and may replace token_text.
        substring const t_text = token_text;
        next();
        ScopeSelector const* left = nullptr;
        switch (t) {
            // An operand missing at the end counts as any: an empty text matches everything, and
            // "a -" is a and not any, which matches nothing.
            case token_end: left = node(kind_any); break;
            case token_path: left = path(t_text); break;
            case token_open:
                left = parse(0);
                if (!left) return nullptr;
                if (kind != token_close) return fail("Expected close bracket");
                next();
                break;
            case token_minus: {
                // Power 4 lets no operator into the operand, so "-a & b" is (any minus a) and b.
                ScopeSelector const* right = parse(4);
                if (!right) return nullptr;
                left = node(kind_minus, node(kind_any), right);
                break;
            }
            default: return fail("Invalid token");
        }
        // The strict comparison groups equal operators to the left: "a - b - c" is (a - b) - c. In
        // "a, b & c" the right side is parsed with 1, so it takes "& c" along and the comma joins
        // a with (b & c).
        while (left && binding_power(kind) > rbp) {
            token_kind const op = kind;
            next();
            ScopeSelector const* right = parse(binding_power(op));
            if (!right) return nullptr;
            SelectorKind const combined = op == token_and ? kind_and : op == token_minus ? kind_minus : kind_or;
            left = node(combined, left, right);
            // A long chain such as "a | b | c" deepens the tree by one level per operator without
            // nesting calls any deeper, so the counter in parse can't catch it.
            if (left->depth > max_selector_depth) return fail("Selector nested too deeply");
        }
        return left;
    }

    // Reads the token after the current one into kind and token_text.
    void next() {
        at = end;
        if (error) {
            kind = token_end;
            return;
        }
        while (at != text_end && is_scope_blank(*at)) ++at;
        end = at;
        if (at == text_end || *at == '\0') {
            kind = token_end;
            return;
        }
        char const c = *at;
        end = at + 1;
        auto doubled = [&](token_kind k) {
            if (end != text_end && *end == c) ++end;
            return k;
        };
        switch (c) {
            case '(': kind = token_open; break;
            case ')': kind = token_close; break;
            case ',': kind = token_comma; break;
            case '-': kind = token_minus; break;
            case '|': kind = doubled(token_or); break;
            case '&': kind = doubled(token_and); break;
            default:
                kind = token_path;
                // A path token runs over blanks, so "a b - c" gives the path "a b ", a minus and
                // the path "c". A "-" ends the path only after a blank.
                while (end != text_end && !std::strchr("&|,()", *end) && *end != '\0' &&
                       !(*end == '-' && is_scope_blank(end[-1])))
                    ++end;
                token_text = substring(at, end);
                break;
        }
    }

    ScopeSelector const* fail(char const* message) {
        // With kind at token_end and error set, next() yields no further token.
        error = message;
        kind = token_end;
        end = text_end;
        return nullptr;
    }

    ScopeSelector* node(SelectorKind k, ScopeSelector const* left = nullptr, ScopeSelector const* right = nullptr) {
        auto* n = new (arena->alloc(alignof(ScopeSelector), sizeof(ScopeSelector))) ScopeSelector;
        n->kind = k;
        n->left = left;
        n->right = right;
        n->depth = 1 + std::max(left ? left->depth : 0, right ? right->depth : 0);
        return n;
    }

    ScopeSelector const* path(substring text) {
        atom16 buffer[scope_atom_capacity];
        // The atoms are built on the stack and copied at their exact size, since the node outlives
        // the buffer. Without atoms the range stays empty, which score_scope_path scores 1.
        atom_range const found = intern_selector_atoms(text, buffer, scope_atom_capacity, atoms);
        ScopeSelector* n = node(kind_path);
        if (!found.empty()) {
            auto* copy = static_cast<atom16*>(arena->alloc(alignof(atom16), found.size() * sizeof(atom16)));
            std::copy(found.first, found.last, copy);
            n->atoms = {copy, copy + found.size()};
        }
        return n;
    }

    char const* at;
    char const* end;
    char const* text_end;
    token_kind kind = token_end;
    substring token_text;
    memory_arena* arena;
    string_table* atoms;
    uint32_t nesting = 0;
};

// One scope of a path, and for a selector scope whether a ">" precedes it.
// Left uninitialised in the stack arrays below.
struct path_scope {
    atom16 const* first;
    atom16 const* last;
    bool child;

    atom_range atoms() const { return {first, last}; }
};

}  // namespace

ScopeSelector const* parse_selector(substring text, memory_arena* arena, string_table* atoms, char const** error) {
    selector_parser parser(text, arena, atoms);
    ScopeSelector const* root = parser.parse(0);
    if (error) *error = parser.error;
    if (root) return root;
    auto* none = new (arena->alloc(alignof(ScopeSelector), sizeof(ScopeSelector))) ScopeSelector;
    none->kind = kind_none;
    return none;
}

uint64_t score_scope_path(atom_range selector, atom_range scope) {
    // Tested before the empty scope, so an empty selector scores 1 even there.
    if (selector.empty()) return 1;
    if (scope.empty()) return 0;
    // Arrays are built in buffers of this size; anything longer is not a
    // path of ours.
    if (selector.size() > scope_atom_capacity || scope.size() > scope_atom_capacity) return 0;

    // The scopes, outermost first.
    path_scope scopes[scope_atom_capacity + 1];
    unsigned n = 0;
    atom16 const* scope_start = scope.first;
    for (atom16 const* a = scope.first;; ++a) {
        if (a == scope.last || *a == scope_separator_atom) {
            scopes[n++] = {scope_start, a, false};
            if (a == scope.last) break;
            scope_start = a + 1;
        }
    }
    // Each scope gets 3 bits, the innermost the highest: with 3 scopes the shifts are 0, 3 and 6.
    // Counts are capped at 7, so one atom matched in the innermost scope (64) outweighs the most
    // that the outer two can give (7 * 8 + 7 = 63). 21 levels use 63 bits, which leaves one for
    // the doubling at the end; scopes still further out share shift 0.
    unsigned const levels = std::min(n, 21u);
    // Scope i lies n - 1 - i places out from the innermost.
    auto shift = [&](unsigned i) {
        int const s = 3 * (static_cast<int>(levels) - 1 - static_cast<int>(n - 1 - i));
        return static_cast<unsigned>(std::max(0, s));
    };

    // The selector's scopes, outermost first, each with the separator
    // before it.
    path_scope parts[scope_atom_capacity + 1];
    unsigned m = 0;
    bool child = false;
    atom16 const* part_start = selector.first;
    for (atom16 const* a = selector.first;; ++a) {
        if (a == selector.last || *a == scope_separator_atom || *a == child_separator_atom) {
            parts[m++] = {part_start, a, child};
            if (a == selector.last) break;
            child = *a == child_separator_atom;
            part_start = a + 1;
        }
    }

    // Segments (chains joined by ">") from the last to the first, each
    // against the scopes outside those the later ones used. The first
    // anchor that works, from the inside out, is kept.
    uint64_t sum = 0;
    unsigned limit = n;
    unsigned segment_end = m;
    while (segment_end > 0) {
        // Goes back over the parts that a ">" precedes: "a > b c" has the segment "c" and then "a
        // > b", a chain of 2.
        unsigned segment_start = segment_end - 1;
        while (segment_start > 0 && parts[segment_start].child) --segment_start;
        unsigned const chain = segment_end - segment_start;
        bool matched = false;
        for (unsigned anchor = limit; anchor-- > 0 && !matched;) {
            // Too few scopes are left for the chain, and anchors further out have fewer still.
            if (anchor + 1 < chain) break;
            matched = true;
            for (unsigned k = 0; k < chain && matched; ++k)
                matched = scope_atoms_begin_with(scopes[anchor - k].atoms(), parts[segment_end - 1 - k].atoms());
            if (!matched) continue;
            for (unsigned k = 0; k < chain; ++k) {
                path_scope const& part = parts[segment_end - 1 - k];
                // A child of a ">" counts one atom more, within the cap.
                uint64_t const count = std::min<uint64_t>(part.atoms().size() + (part.child ? 1 : 0), 7);
                sum += count << shift(anchor - k);
            }
            // The earlier segments must match strictly outside this chain. The innermost anchor
            // leaves them the most scopes, so no other anchor needs trying.
            limit = anchor + 1 - chain;
        }
        if (!matched) return 0;
        segment_end = segment_start;
    }
    // Doubling puts a path with matched atoms above the 1 of an empty path or kind_any: "a.b"
    // against "a.b c" sums 2 << 0 and scores 4.
    return sum * 2;
}

uint64_t score_selector_tree(ScopeSelector const* selector, atom_range scope) {
    switch (selector->kind) {
        case kind_path: return score_scope_path(selector->atoms, scope);
        case kind_and: {
            uint64_t const left = score_selector_tree(selector->left, scope);
            if (!left) return 0;
            uint64_t const right = score_selector_tree(selector->right, scope);
            return right ? std::max(left, right) : 0;
        }
        case kind_or:
            return std::max(score_selector_tree(selector->left, scope), score_selector_tree(selector->right, scope));
        case kind_minus:
            // The right side only vetoes and its score is not used; a prefix minus yields the 1 of
            // its kind_any left side.
            return score_selector_tree(selector->right, scope) ? 0 : score_selector_tree(selector->left, scope);
        case kind_any: return 1;
        case kind_none: return 0;
    }
    return 0;
}

uint64_t score_parsed_selector(ScopeSelector const* selector, substring scope, string_table const& atoms) {
    atom16 buffer[scope_atom_capacity];
    return score_selector_tree(selector, parse_scope_atoms(scope, buffer, scope_atom_capacity, atoms));
}

uint64_t score_selector(substring selector, substring scope) {
    string_table atoms;
    memory_arena arena(4096);
    return score_parsed_selector(parse_selector(selector, &arena, &atoms), scope, atoms);
}
