#pragma once
// Point classes: what the position between two characters of a view's text
// is (word or punctuation begin or end, sub-word split, line begin or end,
// bracket side), as a bit set. Word motion and word selection search for
// positions whose classes share a bit with a mask.

#include <cstdint>
#include <string_view>

class TextBufferView;

// The bits, in a namespace of their own since line_begin and line_end also
// name the line helpers.
namespace point_class {
inline constexpr uint32_t word_begin = 1;
inline constexpr uint32_t word_end = 2;
inline constexpr uint32_t punct_begin = 4;
inline constexpr uint32_t punct_end = 8;
inline constexpr uint32_t sub_word_begin = 16;
inline constexpr uint32_t sub_word_end = 32;
inline constexpr uint32_t line_begin = 64;
inline constexpr uint32_t line_end = 128;
inline constexpr uint32_t empty_line = 256;
inline constexpr uint32_t inside_word = 512;
inline constexpr uint32_t space_to_punct = 1024;
inline constexpr uint32_t punct_to_space = 2048;
inline constexpr uint32_t open_bracket = 4096;
inline constexpr uint32_t close_bracket = 8192;
}  // namespace point_class

// Masks the word operations search with.
inline constexpr uint32_t word_classes = 5313;
inline constexpr uint32_t word_end_classes = 10434;
inline constexpr uint32_t word_boundary_classes = 15555;
inline constexpr uint32_t sub_word_classes = 213;
inline constexpr uint32_t sub_word_end_classes = 234;
inline constexpr uint32_t sub_word_boundary_classes = 255;

// The classes at `point` with the given separator sets; a character outside
// the text reads as NUL. With the view's "password" setting on only the line
// classes are reported.
uint32_t classify_point(TextBufferView const& view, int64_t point, std::u32string_view separators,
                        std::u32string_view sub_separators);
// With the buffer's "word_separators" and "sub_word_separators".
uint32_t classify_point(TextBufferView const& view, int64_t point);
