#include "app/window/sheets/shorten_paths.h"

#include <cstddef>

namespace {

size_t characters(std::string_view text) {
    size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

std::vector<std::string> shorten_paths(std::vector<std::string_view> const& paths) {
    // The folder components of every path in one list, as views into the
    // paths; path k's are parts[first[k]] to parts[first[k + 1]].
    std::vector<std::string_view> parts;
    std::vector<size_t> first;
    first.reserve(paths.size() + 1);
    for (std::string_view path : paths) {
        first.push_back(parts.size());
        size_t start = !path.empty() && path[0] == '/' ? 1 : 0;
        for (size_t slash; (slash = path.find('/', start)) != std::string_view::npos; start = slash + 1) {
            parts.push_back(path.substr(start, slash - start));
        }
    }
    first.push_back(parts.size());
    size_t const n = paths.size();
    size_t common = 0;
    while (n > 0) {
        bool shared = true;
        for (size_t k = 0; k < n && shared; ++k) {
            size_t const count = first[k + 1] - first[k];
            shared = count > common + 1 && parts[first[k] + common] == parts[first[0] + common];
        }
        if (!shared) break;
        ++common;
    }
    std::vector<std::string> result(n);
    for (size_t k = 0; k < n; ++k) {
        size_t const from = first[k] + common, to = first[k + 1];
        std::string& text = result[k];
        if (to - from > 3) {
            size_t whole = to - from - 1;
            for (size_t p = from; p < to; ++p) whole += characters(parts[p]);
            // "/…/" counts as three characters.
            if (characters(parts[from]) + characters(parts[to - 1]) + 3 < whole) {
                text.reserve(parts[from].size() + parts[to - 1].size() + 5);
                text += parts[from];
                text += "/…/";
                text += parts[to - 1];
                continue;
            }
        }
        text.reserve(paths[k].size());
        for (size_t p = from; p < to; ++p) {
            if (p > from) text += '/';
            text += parts[p];
        }
    }
    return result;
}
