#pragma once
// The settings keys that always live on a buffer's settings: a view moves
// them there from its own layer whenever it reads its settings.

#include <span>

std::span<char const* const> buffer_level_settings();
