/*
 * Decides whether a build system fits a file and turns it into the arguments of its target
 * command. Matching only reads the JSON object, while apply_variant_and_platform() and
 * strip_build_system_keys() change the caller's copy. They have to run in that order, because
 * stripping removes the "variants" and "linux" sections that applying reads. A member of an
 * unexpected kind is passed over without an error.
 */
#include "app/build/build_system.h"

#include <sys/stat.h>

#include "app/build/shell_command_expansion.h"
#include "core/expand_variables.h"
#include "core/wildcard_match.h"
#include "tandril/text/lexer/scope_selector.h"

namespace {

value const* member(value const& object, char const* key) {
    if (object.kind() != vkOBJECT) return nullptr;
    auto const found = object.as_object().find(key);
    return found == object.as_object().end() ? nullptr : &found->second;
}

// Null for an absent member, one of another kind, or a value that is no object, so callers need a
// single test.
value const* typed_member(value const& object, char const* key, value_kind kind) {
    value const* v = member(object, key);
    return v && v->kind() == kind ? v : nullptr;
}

// A list of names counts when it is an array; only its strings are tried.
std::vector<std::string> strings_of(value const* list) {
    // A list that is not null must be an array; the callers get theirs from typed_member.
    std::vector<std::string> out;
    if (!list) return out;
    for (value const& item : list->as_array()) {
        if (item.kind() == vkSTRING) out.push_back(item.as_string());
    }
    return out;
}

bool has_variant(value const& system, std::string const& name) {
    value const* variants = typed_member(system, "variants", vkARRAY);
    if (!variants) return false;
    for (value const& v : variants->as_array()) {
        value const* n = typed_member(v, "name", vkSTRING);
        if (n && n->as_string() == name) return true;
    }
    return false;
}

// Whole values are replaced, not merged: a "cmd" of ["make", "clean"] takes the place of ["make"]
// and is not added to it.
void assign_members(value const& from, value* to, bool skip_names) {
    for (auto const& [key, item] : from.as_object()) {
        // A variant's "name" would otherwise rename the system.
        if (skip_names && (key == "variants" || key == "name")) continue;
        to->as_object()[key] = item;
    }
}

bool file_exists(std::string const& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

std::vector<std::string> build_system_variant_names(value const& system) {
    std::vector<std::string> out{std::string()};
    value const* variants = typed_member(system, "variants", vkARRAY);
    if (!variants) return out;
    for (value const& v : variants->as_array()) {
        if (value const* n = typed_member(v, "name", vkSTRING)) out.push_back(n->as_string());
    }
    return out;
}

bool build_system_matches(value const& system, std::string const* variant, substring file_name, substring scope,
                          substring first_folder) {
    if (variant && !variant->empty() && !has_variant(system, *variant)) return false;
    value const* selector = typed_member(system, "selector", vkSTRING);
    // The three tests are alternatives: a selector that scores 0 does not refuse the file but
    // leaves it to the patterns and key files.
    if (selector && score_selector(selector->as_string(), scope) != 0) return true;
    value const* patterns = typed_member(system, "file_patterns", vkARRAY);
    if (patterns && !file_name.empty()) {
        for (std::string const& p : strings_of(patterns)) {
            if (wildcard_match(p, file_name, false)) return true;
        }
    }
    value const* keyfiles = typed_member(system, "keyfiles", vkARRAY);
    if (keyfiles && !first_folder.empty()) {
        for (std::string const& name : strings_of(keyfiles)) {
            // A name with a slash would look outside the top of the folder.
            if (name.empty() || name.find('/') != std::string::npos) continue;
            if (file_exists(first_folder.str() + "/" + name)) return true;
        }
    }
    // Reached when no test matched. A system with only "file_patterns": ["*.c"] does not apply to
    // "a.py", while one with none of the three keys does.
    return !selector && !patterns && !keyfiles;
}

void apply_variant_and_platform(substring variant, value* system, build_variables const& variables) {
    if (system->kind() != vkOBJECT) return;
    if (value const* variants = typed_member(*system, "variants", vkARRAY)) {
        // Copied, because the loop writes into the object that holds the list.
        value const list = *variants;
        for (value const& v : list.as_array()) {
            value const* n = typed_member(v, "name", vkSTRING);
            // There is no stop at the first match, so where two variants share a name, the later
            // one's keys win.
            if (v.kind() == vkOBJECT && n && substring(n->as_string()) == variant) assign_members(v, system, true);
        }
    }
    // Looked up after the variant is applied, so a variant's own "linux" section replaces the
    // system's and is the one used here.
    if (value const* linux_keys = typed_member(*system, "linux", vkOBJECT)) {
        // The section may hold a "linux" key itself, which would overwrite the map being read.
        value const keys = *linux_keys;
        assign_members(keys, system, false);
    }
    value_map& keys = system->as_object();
    // Expansion comes last, so that variables in values from the variant or the "linux" section
    // are expanded too.
    for (char const* key : {"cmd", "shell_cmd", "working_dir"}) {
        auto const found = keys.find(key);
        if (found == keys.end()) continue;
        if (std::string_view(key) == "shell_cmd")
            expand_shell_command(variables, &found->second);
        else
            expand_variables(variables, &found->second);
    }
}

// The caller must have read "target" and "cancel" before this, as both are erased.
void strip_build_system_keys(value* system) {
    if (system->kind() != vkOBJECT) return;
    for (char const* key : {"selector", "target", "save_untitled_files", "osx", "linux", "windows", "variants",
                            "keyfiles", "keyfile", "file_patterns", "cancel"})
        system->as_object().erase(key);
}

build_variables build_variables_of(value const& variables) {
    build_variables out;
    if (variables.kind() != vkOBJECT) return out;
    for (auto const& [key, item] : variables.as_object()) {
        if (item.kind() == vkSTRING) out[key] = item.as_string();
    }
    return out;
}
