#pragma once
// ref_entry: one branch, remote-tracking ref or tag by its short name, and
// the order every ref list is sorted, merged and searched in.

#include <vector>

#include "core/substring.h"
#include "zgit/objects/oid.h"

namespace zgit {

struct ref_entry {
    substring name;  // short name, stored in the repository's string pool
    oid id;
};

// natural_compare of the names, then the id bytes.
int compare_ref_entries(ref_entry const& a, ref_entry const& b);
inline bool operator<(ref_entry const& a, ref_entry const& b) { return compare_ref_entries(a, b) < 0; }
inline bool operator==(ref_entry const& a, ref_entry const& b) { return a.name == b.name && a.id == b.id; }

void sort_ref_entries(std::vector<ref_entry>* list);

// The first entry of a sorted list with this name, or null.
ref_entry const* find_ref_entry(std::vector<ref_entry> const& sorted, substring name);

// Describes the first pair out of order, or is empty.
std::string check_ref_list_sorted(std::vector<ref_entry> const& list);

}  // namespace zgit
