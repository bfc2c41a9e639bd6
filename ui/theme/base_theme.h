#pragma once
// The built-in base theme "{memory}/Base.corvane-theme": the last layer of
// every loaded theme, styling the stock controls a package theme may leave
// out, with the only rules that depend on a setting and on the platform.
// Its images live in the package "Theme - Default".

#include "core/substring.h"

substring base_theme_text();
