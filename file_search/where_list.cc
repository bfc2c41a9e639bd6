/*
 * Reads and writes the comma-separated syntax of a search field, and names open buffers. The
 * splitter and the quoter must agree on that syntax: a backslash escapes the next character both
 * inside and outside quotes. Split items carry no kind; is_where_path judges that from their first
 * two characters.
 */
#include "file_search/where_list.h"

#include <algorithm>

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string> split_where_list(substring text) {
    std::vector<std::string> items;
    std::string item;
    // Blanks at the end of an item are dropped up to here: the end of the
    // last quoted or escaped part.
    size_t kept = 0;
    bool quoted = false;
    // Trims trailing blanks, but never below kept. From `a "b " ,` the item is 5 bytes long, its
    // last non-blank ends at 3 and kept is 4, so the quoted blank stays and the outer one goes.
    auto finish = [&] {
        size_t const last = item.find_last_not_of(" \t");
        item.resize(std::max(kept, last == std::string::npos ? size_t(0) : last + 1));
        if (!item.empty()) items.push_back(item);
        item.clear();
        kept = 0;
    };
    for (char const* p = text.begin; p != text.end; ++p) {
        char const c = *p;
        if (c == '\\') {
            // A lone backslash at the end is dropped; breaking here keeps p from stepping past the
            // end.
            if (++p == text.end) break;
            item += *p;
            kept = item.size();
        } else if (c == '"') {
            quoted = !quoted;
            kept = item.size();
        } else if (c == ',' && !quoted) {
            finish();
        } else if (is_blank(c) && !quoted && item.empty()) {
            // leading blanks
        } else {
            item += c;
            if (quoted) kept = item.size();
        }
    }
    // The last item has no comma to end it. An unclosed quote also ends here, with its commas
    // kept.
    finish();
    return items;
}

bool is_where_path(substring item) {
    size_t const n = item.length();
    if (n == 0) return false;
    char const first = item.begin[0];
    if (first == '~') return true;
    if (first == '/') return n == 1 || item.begin[1] != '/';
    // So ".." and "./src" are paths, while ".txt" is a pattern.
    if (first == '.') return n == 1 || item.begin[1] == '.' || item.begin[1] == '/';
    return false;
}

std::string quote_where_path(substring path) {
    bool const comma = std::find(path.begin, path.end, ',') != path.end;
    std::string out;
    if (comma) out += '"';
    for (char const* p = path.begin; p != path.end; ++p) {
        char const c = *p;
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    if (comma) out += '"';
    return out;
}

std::string untitled_buffer_name(substring file_path, uint64_t buffer_id, substring buffer_name) {
    if (!file_path.empty()) return file_path.str();
    std::string out = "<untitled " + std::to_string(buffer_id) + ">";
    if (buffer_name.empty()) return out;
    out += " (";
    if (buffer_name.length() > 64) {
        out.append(buffer_name.begin, 64);
        out += "...)";
    } else {
        out.append(buffer_name.begin, buffer_name.length());
        out += ')';
    }
    return out;
}
