#pragma once
// What key and mouse binding files share: the "context" member of a
// binding object and the log line of a binding that was dropped.

#include <vector>

#include "core/value.h"
#include "ui/bindings/binding_context.h"

// Appends the conditions of a binding's "context" member (null when it has
// none). False when a condition has no string "key" or an "operator" that is
// not one of the six names. A "context" that is not an array logs "context
// must be an array" and adds nothing.
bool parse_binding_contexts(value const* context, std::vector<binding_context>* out);

// Logs "Unable to parse binding " and the element's compact JSON text.
void log_unparsable_binding(value const& element);
