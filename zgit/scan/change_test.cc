/*
 * Decides from two stamps alone whether a file must be read again; an all-zero stamp stands for a
 * file that is not there.
 */
#include "zgit/scan/change_test.h"

namespace zgit {

namespace {

constexpr int64_t nanoseconds_per_second = 1000000000;
constexpr int64_t racy_window_nanoseconds = 2100000000;

}  // namespace

bool is_absent(file_stat const& s) {
    return s.size == 0 && s.mtime == 0 && s.ctime == 0 && s.inode == 0 && s.device == 0 && s.kind == 0;
}

bool is_racy(file_stat const& stored, int64_t scan_start_nanoseconds) {
    // With a scan starting at 10 s, a stamp of 8 s is racy (8 is at least 7.9), 7 s is too old,
    // and 8.5 s has a fraction.
    return stored.mtime % nanoseconds_per_second == 0 && stored.mtime >= scan_start_nanoseconds - racy_window_nanoseconds;
}

bool stamp_changed(file_stat const& stored, file_stat const& current, int64_t scan_start_nanoseconds,
                   bool racy_rule) {
    if (is_absent(stored) != is_absent(current)) return true;
    if (!same_stamp(stored, current)) return true;
    return racy_rule && !is_absent(stored) && is_racy(stored, scan_start_nanoseconds);
}

}  // namespace zgit
