#include "tandril/text/lexer/factor_alternatives.h"

#include <optional>
#include <string_view>
#include <vector>

#include "tandril/text/lexer/flatten_bracket_classes.h"
#include "tandril/text/lexer/regex_group_opening.h"

namespace {

constexpr int max_nesting = 32;

bool is_ascii_alnum(char32_t c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); }


// The length of the literal character written at `from` that no quantifier
// follows: a plain character or escaped ASCII punctuation; 0 for anything
// else.
size_t literal_length(std::u32string_view alternative, size_t from) {
    if (from >= alternative.size()) return 0;
    char32_t const c = alternative[from];
    size_t length = 1;
    if (c == '\\') {
        if (from + 1 >= alternative.size()) return 0;
        char32_t const e = alternative[from + 1];
        if (e >= 0x80 || e <= ' ' || is_ascii_alnum(e)) return 0;
        length = 2;
    } else if (std::u32string_view(U"^$.|?*+()[]{}").find(c) != std::u32string_view::npos) {
        return 0;
    }
    size_t const next = from + length;
    if (next < alternative.size() && std::u32string_view(U"?*+{").find(alternative[next]) != std::u32string_view::npos)
        return 0;
    return length;
}

bool folds_with(char32_t first, char32_t second) {
    char32_t const a = first | 0x20;
    char32_t const b = second | 0x20;
    return (a == 's' && (b == 's' || b == 't')) || (a == 'f' && (b == 'f' || b == 'i' || b == 'l'));
}

// Whether cutting `alternative` at `at`, after the literal `last`, keeps
// what it matches where case may fold: a string the library folds as one
// must not be split.
bool safe_cut(std::u32string_view alternative, size_t at, char32_t last) {
    if (at >= alternative.size()) return true;
    if (last >= 0x80) return false;
    char32_t const next = alternative[at];
    if (next == '\\')
        return at + 1 < alternative.size() && alternative[at + 1] < 0x80 && !is_ascii_alnum(alternative[at + 1]);
    return next < 0x80 && !folds_with(last, next);
}

// The character a literal of literal_length stands for.
char32_t literal_character(std::u32string_view alternative, size_t from) {
    return alternative[from] == '\\' ? alternative[from + 1] : alternative[from];
}

void join(std::vector<std::u32string_view> const& alternatives, bool caseless, int depth, std::u32string* out);

// Alternatives first..last share their first literal; writes them as that
// shared part followed by a group of what follows, or as written when no
// safe cut exists. Returns false when written as written.
bool write_shared(std::vector<std::u32string_view> const& alternatives, size_t first, size_t last, bool caseless,
                  int depth, std::u32string* out) {
    std::u32string_view const lead = alternatives[first];
    // Ends of the shared literals, shortest first.
    std::vector<size_t> cuts;
    size_t shared = 0;
    for (;;) {
        size_t const length = literal_length(lead, shared);
        if (!length) break;
        bool all = true;
        for (size_t k = first + 1; k < last && all; ++k)
            all = literal_length(alternatives[k], shared) == length &&
                  alternatives[k].substr(shared, length) == lead.substr(shared, length);
        if (!all) break;
        shared += length;
        cuts.push_back(shared);
    }
    while (!cuts.empty()) {
        size_t const cut = cuts.back();
        size_t const last_start = cuts.size() > 1 ? cuts[cuts.size() - 2] : 0;
        char32_t const last_character = literal_character(lead, last_start);
        bool safe = true;
        for (size_t k = first; k < last && safe && caseless; ++k) safe = safe_cut(alternatives[k], cut, last_character);
        if (safe) break;
        cuts.pop_back();
    }
    if (cuts.empty()) return false;
    size_t const cut = cuts.back();
    std::vector<std::u32string_view> rests;
    for (size_t k = first; k < last; ++k) rests.push_back(alternatives[k].substr(cut));
    out->append(lead.substr(0, cut));
    *out += U"(?:";
    join(rests, caseless, depth + 1, out);
    *out += U')';
    return true;
}

// The alternatives, runs of them sharing a first literal factored.
void join(std::vector<std::u32string_view> const& alternatives, bool caseless, int depth, std::u32string* out) {
    size_t i = 0;
    while (i < alternatives.size()) {
        if (i) *out += U'|';
        size_t const length = depth < max_nesting ? literal_length(alternatives[i], 0) : 0;
        size_t j = i + 1;
        if (length)
            while (j < alternatives.size() && literal_length(alternatives[j], 0) == length &&
                   alternatives[j].substr(0, length) == alternatives[i].substr(0, length))
                ++j;
        if (j - i < 2 || !write_shared(alternatives, i, j, caseless, depth, out)) {
            out->append(alternatives[i]);
            j = i + 1;
        }
        i = j;
    }
}

// Whether a group may be referred to: by number or name, called, tested
// by a conditional, or a match start set by \K.
bool may_refer_to_groups(std::u32string const& pattern) {
    for (size_t i = 0; i + 1 < pattern.size(); ++i) {
        if (pattern[i] == '(' && pattern[i + 1] == '?' && i + 2 < pattern.size() && pattern[i + 2] == '(') return true;
        if (pattern[i] != '\\') continue;
        char32_t const e = pattern[++i];
        if (e == 'k' || e == 'g' || e == 'K' || (e >= '1' && e <= '9')) return true;
    }
    return false;
}

bool is_quantifier(char32_t c) { return c == '?' || c == '*' || c == '+' || c == '{'; }

enum class around { none, ahead, behind };

// A group read, where it stands in its alternative.
struct placed_group {
    size_t begin = 0;
    size_t end = 0;
    around looks = around::none;
    int captures = 0;
};

struct read_group_text {
    std::u32string text;
    around looks = around::none;
};

class factor_reader {
public:
    factor_reader(std::u32string const& pattern, case_blind_test case_blind)
        : text(pattern),
          caseless(pattern_names_option(pattern, 'i')),
          refers_to_groups(may_refer_to_groups(pattern)),
          case_blind(case_blind) {}

    // The pattern rewritten, or nothing when it is left as written.
    std::optional<std::u32string> read() {
        std::optional<std::u32string> body = read_body(true, around::none, 0);
        if (!body || at != text.size()) return std::nullopt;
        return body;
    }

private:
    std::u32string const& text;
    bool const caseless;
    bool const refers_to_groups;
    case_blind_test const case_blind;
    size_t at = 0;
    int captures_opened = 0;

    // A look-behind followed by look-aheads is tried after them: they often
    // tell the library which starts to skip, a look-behind never does. The
    // answer is the same, both looking from one place, as long as no group
    // is referred to and no capture changes its number.
    void look_ahead_first(std::u32string* alternative, std::vector<placed_group> const& groups) const {
        if (refers_to_groups) return;
        std::u32string out;
        size_t copied = 0;
        for (size_t k = 0; k < groups.size(); ++k) {
            if (groups[k].looks != around::behind) continue;
            size_t m = k + 1;
            int ahead_captures = 0;
            while (m < groups.size() && groups[m].looks == around::ahead && groups[m].begin == groups[m - 1].end)
                ahead_captures += groups[m++].captures;
            size_t const end = groups[m - 1].end;
            if (m == k + 1 || (end < alternative->size() && is_quantifier((*alternative)[end])) ||
                (groups[k].captures && ahead_captures))
                continue;
            out.append(*alternative, copied, groups[k].begin - copied);
            out.append(*alternative, groups[k].end, end - groups[k].end);
            out.append(*alternative, groups[k].begin, groups[k].end - groups[k].begin);
            copied = end;
            k = m - 1;
        }
        if (!copied) return;
        out.append(*alternative, copied);
        *alternative = std::move(out);
    }

    // An alternative of a look-around that is one class, without folding
    // where that answers alike.
    void blind_to_case(std::u32string* alternative, around kind) const {
        if (!caseless || !case_blind || kind == around::none || alternative->size() < 3) return;
        if ((*alternative)[0] != '[' || (*alternative)[1] == '^') return;
        if (written_class_end(*alternative, 0) != alternative->size()) return;
        if (case_blind(*alternative, kind == around::behind)) *alternative = U"(?-i:" + *alternative + U")";
    }

    // Alternatives up to the ")" that closes them (not taken) or the end.
    std::optional<std::u32string> read_body(bool factor, around kind, int depth) {
        int const captures_before = captures_opened;
        std::vector<std::u32string> alternatives(1);
        std::vector<std::vector<placed_group>> groups(1);
        while (at < text.size() && text[at] != ')') {
            char32_t const c = text[at];
            std::u32string& current = alternatives.back();
            if (c == '|') {
                alternatives.emplace_back();
                groups.emplace_back();
                ++at;
            } else if (c == '\\') {
                if (at + 1 >= text.size()) return std::nullopt;
                char32_t const e = text[at + 1];
                if (e == 'c' || e == 'C' || e == 'M') return std::nullopt;
                current.append(text, at, 2);
                at += 2;
            } else if (c == '[') {
                size_t const end = written_class_end(text, at);
                current.append(text, at, end - at);
                at = end;
            } else if (c == '(') {
                int const opened_before = captures_opened;
                std::optional<read_group_text> group = read_group(factor, depth);
                if (!group) return std::nullopt;
                groups.back().push_back({current.size(), current.size() + group->text.size(), group->looks,
                                         captures_opened - opened_before});
                current += group->text;
            } else {
                current += c;
                ++at;
            }
        }
        // The library tries the alternatives of a look-behind by length:
        // where one captures, another's length must not change.
        bool const captures = captures_opened != captures_before;
        for (size_t i = 0; i < alternatives.size(); ++i) {
            if (!captures) blind_to_case(&alternatives[i], kind);
            look_ahead_first(&alternatives[i], groups[i]);
        }
        std::u32string out;
        if (!factor) {
            for (size_t i = 0; i < alternatives.size(); ++i) {
                if (i) out += U'|';
                out += alternatives[i];
            }
            return out;
        }
        std::vector<std::u32string_view> views(alternatives.begin(), alternatives.end());
        join(views, caseless, 0, &out);
        return out;
    }

    // The group at `at` ("("), through its ")".
    std::optional<read_group_text> read_group(bool factor, int depth) {
        if (depth + 1 >= max_nesting) return std::nullopt;
        size_t const open = at;
        group_opening const opening = read_group_opening(text, at);
        at = opening.body;
        around looks = around::none;
        switch (opening.kind) {
        case group_kind::comment: return read_group_text{text.substr(open, at - open)};
        // A switch applies to the rest of its group, alternatives included:
        // only one at the very start is read.
        case group_kind::option_switch:
            if (open != 0) return std::nullopt;
            return read_group_text{text.substr(open, at - open)};
        case group_kind::capture:
        case group_kind::named_capture: ++captures_opened; break;
        case group_kind::look_ahead: looks = around::ahead; break;
        case group_kind::look_behind:
            looks = around::behind;
            factor = false;
            break;
        case group_kind::absent:
        case group_kind::conditional: factor = false; break;
        case group_kind::plain:
        case group_kind::atomic: break;
        case group_kind::unknown: return std::nullopt;
        }
        std::u32string out = text.substr(open, at - open);
        std::optional<std::u32string> body = read_body(factor, looks, depth + 1);
        if (!body || at >= text.size()) return std::nullopt;
        ++at;
        return read_group_text{out + *body + U')', looks};
    }
};

}  // namespace

std::u32string factor_alternatives(std::u32string const& pattern, case_blind_test case_blind) {
    if (pattern.find(U'|') == std::u32string::npos && pattern.find(U"(?") == std::u32string::npos) return pattern;
    std::optional<std::u32string> factored = factor_reader(pattern, case_blind).read();
    return factored ? *factored : pattern;
}
