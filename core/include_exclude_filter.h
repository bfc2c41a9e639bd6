#pragma once
// An include list and an exclude list of patterns: an entry passes when the
// include list is empty or one of its patterns matches, and no exclude
// pattern matches.

#include <iosfwd>
#include <vector>

#include "core/parsed_pattern.h"

struct include_exclude_filter {
    std::vector<parsed_pattern> include;
    std::vector<parsed_pattern> exclude;
};

bool wildcard_match(include_exclude_filter const& filter, substring text);
// The file `name` inside `folder`, and the folder `name` inside `folder`.
bool wildcard_match(include_exclude_filter const& filter, substring name, substring folder);
bool dir_wildcard_match(include_exclude_filter const& filter, substring name, substring folder);

bool operator==(include_exclude_filter const& a, include_exclude_filter const& b);
inline bool operator!=(include_exclude_filter const& a, include_exclude_filter const& b) { return !(a == b); }

std::ostream& operator<<(std::ostream& out, include_exclude_filter const& filter);
