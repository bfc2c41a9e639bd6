#pragma once
// The rules of one theme file's value appended to the theme: selectors
// from "class" and "attributes", the "parents" chain, the "platforms" and
// "settings" conditions (each tested setting recorded in the theme), and
// every other member as a property item. Problems become errors of the
// context and skip only the faulty part.

#include "core/value.h"

class settings;
class theme_parse_context;

void read_theme_rules(value const& file_value, settings const* conditions, theme_parse_context* context);
