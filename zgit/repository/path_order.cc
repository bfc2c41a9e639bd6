/*
 * Orders paths by their common length first and then by the byte that follows, where a folder name
 * that has ended counts as followed by "/". The list search depends on the same comparison that
 * sorted the list.
 */
#include "zgit/repository/path_order.h"

#include <algorithm>

namespace zgit {

namespace {

// Unsigned, so that bytes from 0x80 up sort after ASCII.
int byte_at(substring s, unsigned long i) { return static_cast<unsigned char>(s.begin[i]); }

// The byte that follows the common part of a path: its own next byte, "/"
// for a folder that ends there, or 0.
int next_byte(substring s, unsigned long n, bool is_directory) {
    if (s.length() > n) return byte_at(s, n);
    return is_directory && !s.empty() ? '/' : 0;
}

}  // namespace

int compare_paths(substring a, substring b, bool a_is_directory, bool b_is_directory, bool ignore_case) {
    unsigned long const n = std::min(a.length(), b.length());
    substring const a_head = a.substr(0, n);
    substring const b_head = b.substr(0, n);
    int const head = ignore_case ? a_head.icompare(b_head) : a_head.compare(b_head);
    if (head != 0) return head;
    int const x = next_byte(a, n, a_is_directory);
    int const y = next_byte(b, n, b_is_directory);
    // "a.c" against the folder "a" gives 46 - 47 = -1, and the folder "a" against "a0" gives 47 -
    // 48 = -1.
    if (x != y) return x - y;
    // Settles equal next bytes: the file "a/b" against the folder "a" gives 3 - 2 = 1, so a folder
    // precedes its contents.
    return static_cast<int>((a.length() + a_is_directory) - (b.length() + b_is_directory));
}

int compare_path_to_directory(substring path, substring directory) {
    if (path.length() < directory.length()) return path.compare(directory);
    if (directory.empty()) return 0;
    int const head = path.substr(0, directory.length()).compare(directory);
    if (head != 0) return head;
    // Past the folder's name: inside it only when a "/" follows.
    signed char const next = path.length() > directory.length() ? static_cast<signed char>(path.begin[directory.length()]) : 0;
    // For the folder "a", "a/b" gives 0, "a.c" gives -1 and "a0" gives 1. The path "a" itself
    // gives 0 - 47, so a folder is not inside itself.
    return next - '/';
}

int compare_tree_names(substring a, substring b) {
    unsigned long const n = std::min(a.length(), b.length());
    if (n == 0) return static_cast<int>(a.length()) - static_cast<int>(b.length());
    int const head = a.substr(0, n).compare(b.substr(0, n));
    if (head != 0) return head;
    // A name that has ended counts as followed by "/" without any flag, so "a" against "a.c" gives
    // 47 - 46 = 1.
    int const x = a.length() > n ? byte_at(a, n) : '/';
    if (b.length() > n) {
        int const y = byte_at(b, n);
        if (x != y) return x - y;
    } else if (x != '/') {
        return x - '/';
    }
    return static_cast<int>(a.length()) - static_cast<int>(b.length());
}

bool sorted_paths_contain(substring path, std::vector<sorted_path const*> const& list, bool ignore_case) {
    auto const found = std::lower_bound(list.begin(), list.end(), path, [&](sorted_path const* entry, substring p) {
        return compare_paths(entry->text(), p, true, true, ignore_case) < 0;
    });
    // lower_bound yields the first entry not ordered before `path`, which may be a different one,
    // hence the test. `ignore_case` must match the setting the list was sorted with.
    return found != list.end() && (*found)->text() == path;
}

}  // namespace zgit
