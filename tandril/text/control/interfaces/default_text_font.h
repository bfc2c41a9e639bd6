#pragma once
// The text views' font when the settings name none.

inline constexpr char const default_text_font_face[] = "Monospace";
inline constexpr float default_text_font_size = 10;
