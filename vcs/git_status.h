#pragma once
// The values a tracked repository shows: the status flags of files and
// folders (control attribute bits, so rows are styled by their names), the
// counts of the status bar and what HEAD is.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "core/path_functions.h"
#include "core/substring.h"
#include "zgit/objects/oid.h"

namespace git_status {
inline constexpr uint64_t untracked = 0x200000;
inline constexpr uint64_t ignored = 0x400000;
inline constexpr uint64_t modified = 0x800000;
inline constexpr uint64_t missing = 0x1000000;
inline constexpr uint64_t staged = 0x2000000;
inline constexpr uint64_t added = 0x4000000;
inline constexpr uint64_t deleted = 0x8000000;
inline constexpr uint64_t unmerged = 0x10000000;
}  // namespace git_status

struct status_counts {
    uint64_t changed = 0;  // files with any status
    uint64_t untracked = 0;
    uint64_t modified = 0;
    uint64_t missing = 0;
    uint64_t unmerged = 0;
    uint64_t added = 0;
    uint64_t deleted = 0;
    uint64_t staged = 0;
    bool operator==(status_counts const&) const = default;
};

struct head_info {
    uint8_t kind = 0;  // 1 when HEAD names a branch
    std::string ref_name;
    zgit::oid commit;
};

// Heads of one kind are equal by their ids (kind 0) or their names.
bool same_head(head_info const& a, head_info const& b);
// The short branch name, else the short commit id.
std::string head_display_text(head_info const& head);

// Relative paths to status flags, hashed and compared as the repository's
// file names are.
struct status_path_hash {
    path_hash_function hash;
    size_t operator()(std::string const& s) const { return size_t(hash(s)); }
};
struct status_path_equal {
    path_compare_function compare;
    bool operator()(std::string const& a, std::string const& b) const { return compare(a, b) == 0; }
};
using status_map = std::unordered_map<std::string, uint64_t, status_path_hash, status_path_equal>;

inline status_map make_status_map(bool case_sensitive) {
    return status_map(16, status_path_hash{hash_path_func(case_sensitive)},
                      status_path_equal{strict_compare_path_func(case_sensitive)});
}
