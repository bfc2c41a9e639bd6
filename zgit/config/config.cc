/*
 * Looks up settings in a map held by key and hands them back as views, copies or booleans. The
 * lookup functions first bring the caller's key to its normal form and then ask config::find,
 * which does no normalising itself, so a key stored in another form would not be found through
 * them.
 */
#include "zgit/config/config.h"

#include <ostream>

namespace zgit {

namespace {
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
}  // namespace

void config::set(std::string key, std::string value, int32_t level) {
    map.insert({std::move(key), config_entry{std::move(value), level}});
}

config_entry const* config::find(std::string const& normalised_key) const {
    unsigned const index = map.find(normalised_key);
    // A missing key yields the position of end(), which is no entry, so this test has to come
    // before at().
    if (index == map.end().position()) return nullptr;
    return &map.at(index).second;
}

std::string normalize_key(substring key) {
    std::string out = key.str();
    size_t const first = out.find('.');
    size_t const last = out.rfind('.');
    for (size_t i = 0; i < out.size(); ++i) {
        // "Remote.Origin.URL" has its dots at 6 and 13 and becomes "remote.Origin.url". With one
        // dot, or with none (both npos), first equals last and everything is lowered.
        if (first == last || i < first || i > last) out[i] = lower(out[i]);
    }
    return out;
}

bool find_value(config const& c, substring key, substring* value, int32_t* level) {
    config_entry const* entry = c.find(normalize_key(key));
    if (!entry) return false;
    // A view of the entry's own string, valid only while the config lives and the entry is
    // unchanged; get_string copies instead.
    if (value) *value = substring(entry->value);
    if (level) *level = entry->level;
    return true;
}

bool get_string(config const& c, substring key, std::string* out, int32_t* level) {
    config_entry const* entry = c.find(normalize_key(key));
    if (!entry) return false;
    if (out) *out = entry->value;
    if (level) *level = entry->level;
    return true;
}

bool get_entry(config const& c, substring key, config_entry* out) {
    config_entry const* entry = c.find(normalize_key(key));
    if (!entry) return false;
    if (out) *out = *entry;
    return true;
}

bool get_bool(config const& c, substring key, bool* out) {
    substring value;
    if (!find_value(c, key, &value)) return false;
    for (char const* word : {"true", "on", "yes"}) {
        if (value.equals_ignore_case(word)) {
            *out = true;
            return true;
        }
    }
    for (char const* word : {"false", "off", "no"}) {
        if (value.equals_ignore_case(word)) {
            *out = false;
            return true;
        }
    }
    return false;
}

void config_to_text(std::ostream& out, config const& c) {
    out << "{";
    for (auto const& e : c.entries()) out << e.first << " (" << e.second.level << ") = " << e.second.value << ", ";
    out << "}";
}

}  // namespace zgit
