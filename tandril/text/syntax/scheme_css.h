#pragma once
// The CSS that popups, phantoms and HTML sheets of a scheme begin with: a
// block of the scheme's colours as variables, then the default rules; the
// scheme's own CSS globals are appended by the caller.

#include <string>

#include "tandril/text/syntax/scheme_globals.h"

// "html { --background: ...; ... --pinkish: ...; } "
std::string scheme_css_variables(SchemeGlobals const& globals);
std::string default_popup_css(SchemeGlobals const& globals);
std::string default_phantom_css(SchemeGlobals const& globals);
std::string default_sheet_css(SchemeGlobals const& globals);
