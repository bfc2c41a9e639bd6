#include "tandril/text/syntax/file_type_names.h"

#include "core/path_functions.h"

substring next_extension(substring name) {
    char const* dot = name.find('.');
    if (!dot) return {};
    char const* p = dot + 1;
    while (p < name.end && *p == '.') ++p;
    return substring(p, name.end);
}

std::string syntax_settings_name(substring syntax_path) {
    return with_extension(leaf_name(syntax_path), "corvane-settings");
}

namespace {

struct moved_path {
    char const* old_path;
    char const* new_path;
};

constexpr moved_path moved_syntax_paths[] = {
    {"Packages/JavaScript/JSON.corvane-syntax", "Packages/JSON/JSON.corvane-syntax"},
    {"Packages/ASP/HTML-ASP.corvane-syntax", "Packages/ASP/HTML (ASP).corvane-syntax"},
    {"Packages/Java/Java Server Pages (JSP).corvane-syntax", "Packages/Java/HTML (JSP).corvane-syntax"},
    {"Packages/Rails/Ruby on Rails.corvane-syntax", "Packages/Rails/Ruby (Rails).corvane-syntax"},
    {"Packages/Rails/Ruby Haml.corvane-syntax", "Packages/Rails/HAML.corvane-syntax"},
    {"Packages/C#/Build.corvane-syntax", "Packages/XML/XML.corvane-syntax"},
};

}  // namespace

substring moved_syntax_path(substring old_path) {
    for (moved_path const& m : moved_syntax_paths)
        if (old_path == substring(m.old_path)) return m.new_path;
    return {};
}
