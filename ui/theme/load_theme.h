#pragma once
// The load of a theme: every copy of the theme file across packages, its
// chain of "extends" files, an optional in-memory override and the
// built-in base theme, read in the background and parsed into the
// theme's rules, variables and file-icon table. The theme reports ready
// once the rules are built and every texture the load asked for has
// finished loading. Problems are logged after "Errors parsing theme:" and
// never stop the load.

#include "core/ref_counted.h"
#include "core/substring.h"
#include "ui/theme/loaded_theme.h"

class settings;

// `path_override`, when given, is read instead of the theme name (its
// first copy only); `override_text`, when it is an array of rules, comes
// before everything else. `conditions` are the settings the rules'
// "settings" test. The theme's resource loader must outlive the load.
void load_theme(loaded_theme* target, substring theme_name, substring path_override, substring override_text,
                SP<settings> conditions, theme_ready_callback ready, void* user);
