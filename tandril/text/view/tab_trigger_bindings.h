#pragma once
// The key bindings of snippet tab triggers: the trigger's characters typed,
// then the tab key, where the snippet's scope selector holds, insert the
// snippet.

#include <vector>

#include "tandril/text/view/snippet.h"
#include "ui/bindings/key_binding_table.h"

// Adds one binding per snippet with a tab trigger. A trigger longer than 15
// characters logs "tab trigger too long: " with the trigger and is skipped.
void add_tab_trigger_bindings(std::vector<Snippet const*> const& snippets, key_binding_table* table);
