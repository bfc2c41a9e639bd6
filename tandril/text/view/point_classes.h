#pragma once
// Point classes: what the position between two characters of a view's text
// is (word or punctuation begin or end, sub-word split, line begin or end,
// bracket side), as a bit set. Word motion and word selection search for
// positions whose classes share a bit with a mask.

#include <cstdint>
#include <string_view>

class TextBufferView;

enum point_class : uint32_t {
    word_begin = 1,
    word_end = 2,
    punct_begin = 4,
    punct_end = 8,
    sub_word_begin = 16,
    sub_word_end = 32,
    line_begin = 64,
    line_end = 128,
    empty_line = 256,
    inside_word = 512,
    space_to_punct = 1024,
    punct_to_space = 2048,
    open_bracket = 4096,
    close_bracket = 8192,
};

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
