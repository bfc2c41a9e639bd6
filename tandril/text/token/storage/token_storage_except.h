#pragma once
// Search of a storage's text for a literal or a regular expression: the
// first match from a point, every match, or every match inside a set of
// regions. With a format and an output, each match found also appends the
// text of the format to the output. Flags are REGEX_LITERAL and
// REGEX_IGNORE_CASE (uregex_flags.h). Points and regions are clamped to the
// text; on an error the output is left as it was.

#include <cstdint>
#include <string>
#include <vector>

#include "core/result.h"
#include "tandril/text/token/selection/selection_region.h"
#include "tandril/text/token/selection/selection_set.h"
#include "tandril/text/token/storage/token_storage.h"

// {-1, -1} when nothing matches at or after the point.
result<SelectionRegion> findFrom(TokenStorage const& storage, std::u32string const& pattern, uint32_t flags,
                                 int64_t point, std::u32string const* format,
                                 std::vector<std::u32string>* formatted);

result<SelectionSet> findAll(TokenStorage const& storage, std::u32string const& pattern, uint32_t flags,
                             std::u32string const* format, std::vector<std::u32string>* formatted);

// The last match findAll lists that begins before `point` ({-1, -1} when
// none), clamped to [0, size + 1] so that size + 1 takes a match at the very
// end. For a line-bound pattern (line_bound_pattern.h) it searches back from
// the point in widening windows of whole lines, starting with
// `first_window` characters, instead of listing every match.
result<SelectionRegion> findLastBefore(TokenStorage const& storage, std::u32string const& pattern, uint32_t flags,
                                       int64_t point, std::u32string const* format,
                                       std::vector<std::u32string>* formatted, int64_t first_window = 4096);

// The regions are searched in order, each as a text of its own whose ends
// are line ends only where the storage's are.
result<SelectionSet> findAllWithin(TokenStorage const& storage, std::u32string const& pattern, uint32_t flags,
                                   SelectionSet const& regions, std::u32string const* format,
                                   std::vector<std::u32string>* formatted);
