#pragma once
// zgit::config: one loaded git configuration, a map from normalised key to
// its last value and the level of the file that set it. Built by one load
// and never changed afterwards, so any thread may read it.

#include <cstdint>
#include <iosfwd>
#include <string>

#include "core/basic_hash_set.h"
#include "core/ref_counted.h"
#include "core/substring.h"

namespace zgit {

// Where a value came from; an included file's values take its includer's.
enum config_level : int32_t {
    config_level_system = 2,
    config_level_xdg = 3,
    config_level_global = 4,
    config_level_local = 5,  // the repository's own file, and text parsed from memory
};

struct config_entry {
    std::string value;
    int32_t level = config_level_local;
};

class config final : public ref_counted {
public:
    // Replaces any earlier entry of the key, which must be normalised.
    void set(std::string key, std::string value, int32_t level);

    config_entry const* find(std::string const& normalised_key) const;
    basic_hash_map<std::string, config_entry> const& entries() const { return map; }

private:
    basic_hash_map<std::string, config_entry> map;
};

// The section (before the first ".") and the variable (after the last ".")
// lower-cased, the subsection between kept; fewer than two dots: all lowered.
std::string normalize_key(substring key);

bool find_value(config const& c, substring key, substring* value, int32_t* level = nullptr);
bool get_string(config const& c, substring key, std::string* out, int32_t* level = nullptr);
bool get_entry(config const& c, substring key, config_entry* out);
// "true", "on", "yes" and "false", "off", "no", in any case; any other value
// counts as not found and leaves *out alone.
bool get_bool(config const& c, substring key, bool* out);

// "{" then "key (level) = value, " for every entry in map order, then "}".
void config_to_text(std::ostream& out, config const& c);

}  // namespace zgit
