#pragma once
// The number a field's written name stands for, in the order fields are
// walked: ascending, with the final caret ($0) after every other field.

#include <cstdint>
#include <string>

// $0, written with any count of zeros.
inline constexpr uint32_t snippet_final_caret = 2147483647;

// The decimal value of an all-digit name, 0 mapped to snippet_final_caret.
// Numbers that do not fit below it stop just short of it, so that they
// still come before the final caret instead of wrapping.
uint32_t snippet_field_number(std::u32string const& name);
