#pragma once
// The text a button's tool tip or a palette row shows for a key binding.

#include <string>

#include "ui/bindings/key_binding_table.h"

// "Ctrl+Shift+P" and so on; empty when a key of it stands for any
// character or has no name to show.
std::string key_binding_display_text(key_binding const& binding);
