#include "core/parsed_pattern.h"

#include <ostream>

#include "core/string_buffer.h"
#include "core/value.h"
#include "core/wildcard_match.h"

namespace {

char const* kind_name(pattern_classification kind) {
    switch (kind) {
        case pcSUFFIX: return "pcSUFFIX";
        case pcPATTERN: return "pcPATTERN";
        case pcPATTERN_WITH_PATH: return "pcPATTERN_WITH_PATH";
    }
    return "?";
}

// Tests the patterns of one list against one entry. The path is built once
// and the pattern buffer reused, so a scan does not allocate per pattern.
class entry_matcher {
public:
    entry_matcher(substring name, substring folder, bool folder_mode)
        : name_(name), folder_(folder), folder_mode_(folder_mode) {}

    bool matches(parsed_pattern const& pattern) {
        if (pattern.kind != pcPATTERN_WITH_PATH) return wildcard_match(substring(pattern.text), pattern.kind, name_);
        substring text(pattern.text);
        bool prefix_mode = false;
        pattern_.length = 0;
        if (!text.empty() && text.begin[0] != '*' && text.begin[0] != '/') {
            // A relative pattern matches below any folder.
            pattern_.append(substring("*/"));
            prefix_mode = true;
        }
        bool names_folder = !text.empty() && text.end[-1] == '/';
        if (folder_mode_ && names_folder) {
            // The folder itself and, by prefix mode, every folder below it.
            text.end--;
            prefix_mode = true;
        }
        pattern_.append(text);
        if (!folder_mode_ && names_folder) pattern_ += '*';  // every file below the folder
        return wildcard_match(substring(pattern_.data, pattern_.data + pattern_.length), path(), prefix_mode);
    }

private:
    substring path() {
        if (path_.length == 0) {
            substring pieces[] = {folder_, substring("/"), name_};
            path_.append_strings(pieces, 3);
        }
        return substring(path_.data, path_.data + path_.length);
    }

    substring name_, folder_;
    bool folder_mode_;
    string_buffer pattern_, path_;
};

bool any_matches(std::vector<parsed_pattern> const& patterns, substring name, substring folder, bool folder_mode) {
    if (patterns.empty()) return false;
    entry_matcher matcher(name, folder, folder_mode);
    for (auto const& pattern : patterns) {
        if (matcher.matches(pattern)) return true;
    }
    return false;
}

}  // namespace

substring parsed_pattern::prefix() const {
    substring all(text);
    char const* wildcard = all.find_first_of("*?");
    return wildcard ? substring(all.begin, wildcard) : all;
}

parsed_pattern parse_pattern(substring text) {
    pattern_classification kind;
    if (text.find('/')) {
        kind = pcPATTERN_WITH_PATH;
    } else if (text.length() <= 1 || text.begin[0] != '*') {
        kind = pcPATTERN;
    } else {
        kind = text.substr(1).find_first_of("*?") ? pcPATTERN : pcSUFFIX;
    }
    return parsed_pattern(text.str(), kind);
}

bool wildcard_match(substring pattern, pattern_classification kind, substring text) {
    if (kind == pcSUFFIX) return text.ends_with(pattern.empty() ? pattern : pattern.substr(1));
    return wildcard_match(pattern, text, false);
}

bool wildcard_match(parsed_pattern const& pattern, substring text) {
    return wildcard_match(substring(pattern.text), pattern.kind, text);
}

bool wildcard_match(std::vector<parsed_pattern> const& patterns, substring text) {
    for (auto const& pattern : patterns) {
        if (wildcard_match(pattern, text)) return true;
    }
    return false;
}

bool wildcard_match(std::vector<parsed_pattern> const& patterns, substring name, substring folder) {
    return any_matches(patterns, name, folder, false);
}

bool dir_wildcard_match(std::vector<parsed_pattern> const& patterns, substring name, substring folder) {
    return any_matches(patterns, name, folder, true);
}

void expand_catalog_relative_patterns(std::vector<parsed_pattern>* patterns, std::string const& folder) {
    for (auto& pattern : *patterns) {
        if (pattern.text.starts_with("//")) pattern.text = folder + pattern.text.substr(1);
    }
}

bool operator==(parsed_pattern const& a, parsed_pattern const& b) { return a.kind == b.kind && a.text == b.text; }

std::ostream& operator<<(std::ostream& out, parsed_pattern const& pattern) {
    return out << "{\"" << pattern.text << "\", " << kind_name(pattern.kind) << '}';
}

std::ostream& operator<<(std::ostream& out, std::vector<parsed_pattern> const& patterns) {
    out << '[';
    for (size_t i = 0; i < patterns.size(); ++i) out << (i ? ", " : "") << patterns[i];
    return out << ']';
}

std::vector<parsed_pattern> parse_patterns(value const* list) {
    std::vector<parsed_pattern> out;
    if (!list || list->kind() != vkARRAY) return out;
    for (value const& item : list->as_array()) {
        if (item.kind() == vkSTRING) out.push_back(parse_pattern(substring(item.as_string())));
    }
    return out;
}
