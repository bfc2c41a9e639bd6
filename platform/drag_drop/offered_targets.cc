/*
 * Turns a drag payload's type list into numbered targets, and a requested number back into its
 * type, so both directions need the same list in the same order.
 */
#include "platform/drag_drop/offered_targets.h"

std::vector<offered_target> offered_targets(std::vector<substring> const& types) {
    std::vector<offered_target> result;
    // For {"text/html", utf8_text_type} this gives infos 0 and 1, then UTF8_STRING and STRING,
    // both with -2.
    for (std::size_t i = 0; i < types.size(); ++i) {
        result.push_back({types[i].str(), static_cast<int>(i)});
        if (types[i] == substring(utf8_text_type)) {
            result.push_back({"UTF8_STRING", text_alias_info});
            result.push_back({"STRING", text_alias_info});
        }
    }
    return result;
}

substring requested_type(std::vector<substring> const& types, int info) {
    // Tested before the range check, which would turn the negative alias info into an empty type.
    if (info == text_alias_info) return utf8_text_type;
    if (info < 0 || static_cast<std::size_t>(info) >= types.size()) return {};
    return types[static_cast<std::size_t>(info)];
}

bool offers_uri_list(std::vector<substring> const& types) {
    for (substring const& type : types)
        if (type.begins_with("text/uri-list")) return true;
    return false;
}
