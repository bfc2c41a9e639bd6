#include "core/pattern_change_listeners.h"

#include <utility>

namespace {

std::vector<parsed_pattern> parse_all(std::vector<std::string> const& texts) {
    std::vector<parsed_pattern> patterns;
    patterns.reserve(texts.size());
    for (std::string const& text : texts) patterns.push_back(parse_pattern(text));
    return patterns;
}

}  // namespace

coalesced_change_listener::coalesced_change_listener(substring pattern, function<void()> callback)
    : patterns{parse_pattern(pattern)}, callback(std::move(callback)) {}

coalesced_change_listener::coalesced_change_listener(std::vector<std::string> const& patterns,
                                                     function<void()> callback)
    : patterns(parse_all(patterns)), callback(std::move(callback)) {}

void coalesced_change_listener::end_changes() {
    if (std::exchange(changed, false)) callback();
}

void coalesced_change_listener::on_resource_modified(substring path) {
    if (!changed) changed = wildcard_match(patterns, path);
}

immediate_change_listener::immediate_change_listener(substring pattern, function<void(substring)> callback)
    : patterns{parse_pattern(pattern)}, callback(std::move(callback)) {}

immediate_change_listener::immediate_change_listener(std::vector<std::string> const& patterns,
                                                     function<void(substring)> callback)
    : patterns(parse_all(patterns)), callback(std::move(callback)) {}

void immediate_change_listener::on_resource_modified(substring path) {
    if (wildcard_match(patterns, path)) callback(path);
}
