/*
 * Each match asks the include list first, where an empty list admits everything, and consults the
 * exclude list only for what got through, so an exclude match wins over an include match.
 */
#include "core/include_exclude_filter.h"

#include <ostream>

bool wildcard_match(include_exclude_filter const& filter, substring text) {
    return (filter.include.empty() || wildcard_match(filter.include, text)) && !wildcard_match(filter.exclude, text);
}

bool wildcard_match(include_exclude_filter const& filter, substring name, substring folder) {
    return (filter.include.empty() || wildcard_match(filter.include, name, folder)) &&
           !wildcard_match(filter.exclude, name, folder);
}

bool dir_wildcard_match(include_exclude_filter const& filter, substring name, substring folder) {
    return (filter.include.empty() || dir_wildcard_match(filter.include, name, folder)) &&
           !dir_wildcard_match(filter.exclude, name, folder);
}

bool operator==(include_exclude_filter const& a, include_exclude_filter const& b) {
    // Vectors compare element by element, so the same patterns in another order make a different
    // filter.
    return a.include == b.include && a.exclude == b.exclude;
}

std::ostream& operator<<(std::ostream& out, include_exclude_filter const& filter) {
    return out << "include_exclude_filter: include: " << filter.include << " exclude: " << filter.exclude;
}
