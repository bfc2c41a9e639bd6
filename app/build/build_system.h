#pragma once
// One build system, a JSON object from a ".corvane-build" file or the
// project's "build_systems": which files it applies to (by scope selector,
// file pattern or a key file in the first folder), its variants, and the
// arguments its target command gets once a variant, the "linux" section
// and the window's variables were applied. Members of the wrong type count
// as absent.

#include <map>
#include <string>
#include <vector>

#include "core/substring.h"
#include "core/value.h"

using build_variables = std::map<std::string, std::string>;

// The empty name (the build system itself), then each variant's "name".
std::vector<std::string> build_system_variant_names(value const& system);

// Whether the build system applies: a requested variant (null: none) must
// exist; then "selector", "file_patterns" or "keyfiles" (looked for at the
// top of `first_folder`, empty for none) decide, and without any of the
// three it applies to every file.
bool build_system_matches(value const& system, std::string const* variant, substring file_name, substring scope,
                          substring first_folder);

// Every variant element of that name, then "linux", replace the system's
// keys; then the variables are expanded into "cmd" and "working_dir", and
// into "shell_cmd" quoted for the shell.
void apply_variant_and_platform(substring variant, value* system, build_variables const& variables);

// The keys the target command must not see.
void strip_build_system_keys(value* system);

// The string members of the window's variables.
build_variables build_variables_of(value const& variables);
