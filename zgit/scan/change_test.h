#pragma once
// Whether a file the scan tracks must be read again: its stamp changed,
// it appeared or vanished, or it changed too recently to be sure of.

#include <cstdint>

#include "zgit/files/file_stat.h"

namespace zgit {

bool is_absent(file_stat const& s);

// A stamp of a whole second no more than 2.1 s before the scan's start (or
// after it) may hide a second write within that second.
bool is_racy(file_stat const& stored, int64_t scan_start_nanoseconds);

// `current` is all zero when the file is not there now. `racy_rule` is
// false only for files whose rewrites always change their size.
bool stamp_changed(file_stat const& stored, file_stat const& current, int64_t scan_start_nanoseconds,
                   bool racy_rule = true);

}  // namespace zgit
