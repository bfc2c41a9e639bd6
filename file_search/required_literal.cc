#include "file_search/required_literal.h"

#include <string.h>

#include <vector>

namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Gathers the runs of plain characters of an expression or a literal.
class run_collector {
public:
    explicit run_collector(bool ignore_case) : ignore_case(ignore_case) {}

    void add(char32_t c) {
        if (!allowed(c)) return end_run();
        run += static_cast<char>(c);
        last_was_plain = true;
    }
    // The last plain character may be absent from a match.
    void drop_last() {
        if (last_was_plain && !run.empty()) run.pop_back();
        end_run();
    }
    void end_run() {
        if (run.size() > longest.size()) longest = run;
        run.clear();
        last_was_plain = false;
    }
    std::string take() {
        end_run();
        return longest;
    }

private:
    bool allowed(char32_t c) const {
        if (c == 0 || c >= 0x80 || c == '?' || c == '\r' || c == '\n') return false;
        char const lower = ascii_lower(static_cast<char>(c));
        return !ignore_case || (lower != 'k' && lower != 's');
    }

    bool const ignore_case;
    std::string run;
    std::string longest;
    bool last_was_plain = false;
};

// The index after the group opening at `open`, or 0 when it does not close.
size_t skip_group(std::u32string const& p, size_t open) {
    int depth = 0;
    for (size_t i = open; i < p.size(); ++i) {
        if (p[i] == '\\') {
            ++i;
        } else if (p[i] == '[') {
            for (++i; i < p.size() && p[i] != ']'; ++i)
                if (p[i] == '\\') ++i;
        } else if (p[i] == '(') {
            ++depth;
        } else if (p[i] == ')' && --depth == 0) {
            return i + 1;
        }
    }
    return 0;
}

// The index after the class opening at `open`, or 0 when it is one this
// reading does not follow (nested brackets, no end).
size_t skip_class(std::u32string const& p, size_t open) {
    size_t i = open + 1;
    if (i < p.size() && p[i] == '^') ++i;
    if (i < p.size() && p[i] == ']') ++i;
    for (; i < p.size(); ++i) {
        if (p[i] == '\\') ++i;
        else if (p[i] == '[') return 0;
        else if (p[i] == ']') return i + 1;
    }
    return 0;
}

// The index after a bounded repeat "{m}", "{m,}" or "{m,n}" at `open`, or 0.
size_t skip_bounds(std::u32string const& p, size_t open) {
    size_t i = open + 1;
    size_t digits = 0;
    while (i < p.size() && p[i] >= '0' && p[i] <= '9') ++i, ++digits;
    if (digits == 0) return 0;
    if (i < p.size() && p[i] == ',') {
        ++i;
        while (i < p.size() && p[i] >= '0' && p[i] <= '9') ++i;
    }
    return i < p.size() && p[i] == '}' ? i + 1 : 0;
}

// Escapes that stand for the character itself.
bool is_quoted_character(char32_t c) {
    for (char e : {'.', '^', '$', '|', '?', '*', '+', '(', ')', '[', ']', '{', '}', '\\', '/', '-', ' '})
        if (c == char32_t(e)) return true;
    return false;
}

// Escapes longer than two characters (numbers, code points, properties,
// quoting), whose length this reading does not follow.
bool is_long_escape(char32_t c) {
    for (char e : {'x', 'u', 'p', 'P', 'N', 'c', 'g', 'k', 'Q', 'E', 'o', 'X', 'C'})
        if (c == char32_t(e)) return true;
    return c >= '0' && c <= '9';
}

// Empty when the expression is one this reading does not follow.
std::string longest_expression_run(std::u32string const& p, bool ignore_case) {
    run_collector runs(ignore_case);
    for (size_t i = 0; i < p.size();) {
        char32_t const c = p[i];
        switch (c) {
        case '\\': {
            if (i + 1 >= p.size()) return {};
            char32_t const next = p[i + 1];
            if (is_long_escape(next)) return {};
            // Any other escape of two characters is a class, an assertion
            // or a control character: it only ends the run.
            if (is_quoted_character(next)) runs.add(next);
            else runs.end_run();
            i += 2;
            break;
        }
        case '(': {
            if (i + 1 < p.size() && p[i + 1] == '?') {
                char32_t const kind = i + 2 < p.size() ? p[i + 2] : 0;
                if (kind != ':' && kind != '=' && kind != '!' && kind != '<' && kind != '>') return {};
            }
            size_t const after = skip_group(p, i);
            if (after == 0) return {};
            runs.end_run();
            i = after;
            break;
        }
        case '[': {
            size_t const after = skip_class(p, i);
            if (after == 0) return {};
            runs.end_run();
            i = after;
            break;
        }
        case '|':
        case ')':
            return {};
        case '.':
        case '^':
        case '$':
            runs.end_run();
            ++i;
            break;
        case '?':
        case '*':
            runs.drop_last();
            ++i;
            break;
        case '+':
            runs.end_run();
            ++i;
            break;
        case '{': {
            size_t const after = skip_bounds(p, i);
            if (after == 0) return {};
            runs.drop_last();
            i = after;
            break;
        }
        default:
            runs.add(c);
            ++i;
        }
    }
    return runs.take();
}

}  // namespace

bool required_literal::found_in(char const* bytes, size_t size) const {
    size_t const n = text.size();
    if (!ignore_case) return memmem(bytes, size, text.data(), n) != nullptr;
    if (n > size) return false;
    // `text` is lower case here.
    char const first = text[0];
    for (size_t at = 0; at + n <= size; ++at) {
        if (ascii_lower(bytes[at]) != first) continue;
        size_t k = 1;
        while (k < n && ascii_lower(bytes[at + k]) == text[k]) ++k;
        if (k == n) return true;
    }
    return false;
}

required_literal find_required_literal(std::u32string const& pattern, bool regex, bool case_sensitive) {
    required_literal out;
    if (regex) {
        out.text = longest_expression_run(pattern, !case_sensitive);
    } else {
        run_collector runs(!case_sensitive);
        for (char32_t c : pattern) runs.add(c);
        out.text = runs.take();
    }
    bool letters = false;
    for (char& c : out.text) {
        letters = letters || (ascii_lower(c) >= 'a' && ascii_lower(c) <= 'z');
        if (!case_sensitive) c = ascii_lower(c);
    }
    out.ignore_case = !case_sensitive && letters;
    return out;
}
