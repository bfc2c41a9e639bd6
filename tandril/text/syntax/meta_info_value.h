#pragma once
// The meta information a plug-in asks for at a scope, as a `value`: for
// "shellVariables" an array of {"name": ..., "value": ...} objects in name
// order, for any other key the value that applies there, null when none.

#include "core/substring.h"
#include "core/value.h"
#include "tandril/text/syntax/meta_info_store.h"

value meta_info_value(MetaInfoStore const& store, substring key, substring scope);
