#include "app/window/sheets/shorten_paths.h"

#include <cstddef>

namespace {

std::vector<std::string> folders_of(std::string const& path) {
    std::vector<std::string> parts;
    size_t start = !path.empty() && path[0] == '/' ? 1 : 0;
    while (true) {
        size_t const slash = path.find('/', start);
        if (slash == std::string::npos) break;
        parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

size_t characters(std::string const& text) {
    size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

std::string joined(std::vector<std::string> const& parts, size_t from) {
    std::string text;
    for (size_t k = from; k < parts.size(); ++k) {
        if (k > from) text += '/';
        text += parts[k];
    }
    return text;
}

}  // namespace

std::vector<std::string> shorten_paths(std::vector<std::string> const& paths) {
    std::vector<std::vector<std::string>> folders;
    for (std::string const& path : paths) folders.push_back(folders_of(path));
    size_t common = 0;
    while (!folders.empty()) {
        bool shared = true;
        for (auto const& parts : folders) {
            if (parts.size() <= common + 1 || parts[common] != folders[0][common]) shared = false;
        }
        if (!shared) break;
        ++common;
    }
    std::vector<std::string> result;
    for (auto const& parts : folders) {
        std::string text = joined(parts, common);
        if (parts.size() - common > 3) {
            std::string const shortened = parts[common] + "/…/" + parts.back();
            if (characters(shortened) < characters(text)) text = shortened;
        }
        result.push_back(std::move(text));
    }
    return result;
}
