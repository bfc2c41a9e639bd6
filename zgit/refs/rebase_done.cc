/*
 * Trims trailing line feeds, searches back for the line feed before the last line, and tests how
 * that line begins.
 */
#include "zgit/refs/rebase_done.h"

namespace zgit {

bool last_line_starts_with_break(substring text) {
    char const* end = text.end;
    while (end > text.begin && end[-1] == '\n') --end;
    if (end == text.begin) return false;
    char const* start = substring(text.begin, end).rfind('\n');
    start = start ? start + 1 : text.begin;
    return substring(start, end).begins_with("break");
}

}  // namespace zgit
