#pragma once
// Expanding a build's variables into shell text without letting a value
// become shell syntax: each $name, ${name} or ${name:default} is replaced
// by its value quoted for where it lands in the template. Outside quotes
// the value is single-quoted; inside "..." a backslash goes before $, `,
// " and \; inside '...' each ' becomes '\''. A backslash before $ in the
// template keeps the $ for the shell ("\$HOME" reaches it as $HOME).

#include <map>
#include <string>

#include "core/substring.h"

class value;

std::string expand_shell_command(std::map<std::string, std::string> const& variables, substring command);

// Every string inside the value, through arrays and objects, expanded as
// shell text.
void expand_shell_command(std::map<std::string, std::string> const& variables, value* v);
