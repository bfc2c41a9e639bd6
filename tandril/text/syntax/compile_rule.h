#pragma once
// One scheme rule to a RuleStyle: its colours evaluated, its gradient
// built, its adjusters (only beside a background) and font style read.

#include "html/css_variables.h"
#include "tandril/text/syntax/color_scheme_data.h"
#include "tandril/text/syntax/style.h"

// With implicit_selection_foreground, a rule with a foreground but no
// selection foreground uses its foreground for selected text too.
void compile_rule(SchemeRule const& rule, css_variables const* variables, bool implicit_selection_foreground,
                  RuleStyle* out);
