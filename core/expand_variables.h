#pragma once
// Expands $name and ${name} references in texts from configuration (command
// arguments, settings values) with the values of a map, in the snippet body
// language: ${name:default} gives the default when the map lacks the name,
// and a reference to a missing name without a default becomes empty.

#include <map>
#include <string>

#include "core/substring.h"

class value;

// A text that does not parse as a snippet body comes back unchanged, never
// partly expanded.
std::string expand_variables(std::map<std::string, std::string> const& variables, substring text);

// Expands every string inside the value, through nested arrays and objects;
// each expanded string is a new value without a source position. Object keys
// and values of other kinds stay as they are.
void expand_variables(std::map<std::string, std::string> const& variables, value* v);
