#include "core/string_split.h"

#include <cstring>

namespace {

inline bool in_set(char c, char const* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

// Appends the runs of bytes for which is_sep is false.
template <typename IsSeparator>
void split_runs(substring text, IsSeparator is_sep, std::vector<substring>* out) {
    char const* p = text.begin;
    while (p != text.end) {
        while (p != text.end && is_sep(*p)) ++p;
        char const* run = p;
        while (p != text.end && !is_sep(*p)) ++p;
        if (p != run) out->emplace_back(run, p);
    }
}

}  // namespace

substring trim_front(substring const& text, char const* set) {
    char const* p = text.begin;
    while (p != text.end && in_set(*p, set)) ++p;
    return substring(p, text.end);
}

substring trim_back(substring const& text, char const* set) {
    char const* p = text.end;
    while (p != text.begin && in_set(p[-1], set)) --p;
    return substring(text.begin, p);
}

substring trim(substring const& text, char const* set) { return trim_front(trim_back(text, set), set); }

void split(substring text, char sep, std::vector<substring>* out) {
    split_runs(text, [sep](char c) { return c == sep; }, out);
}

void split(substring text, substring seps, std::vector<substring>* out) {
    bool is_sep[256] = {};
    for (char const* p = seps.begin; p != seps.end; ++p) is_sep[static_cast<unsigned char>(*p)] = true;
    split_runs(text, [&is_sep](char c) { return is_sep[static_cast<unsigned char>(c)]; }, out);
}

std::pair<substring, substring> split(substring text, char sep) {
    char const* at = text.find(sep);
    if (!at) return {};
    return {substring(text.begin, at), substring(at + 1, text.end)};
}
