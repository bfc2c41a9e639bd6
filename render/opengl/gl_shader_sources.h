#pragma once
// The GLSL texts of the GL drawing programs. Each program is built from one
// vertex and one fragment text behind a header of "#version 410" and its
// option defines, which select the variant of a shared text.

extern char const* const rect_vertex_source;
extern char const* const rect_fragment_source;
extern char const* const filled_rect_vertex_source;
extern char const* const filled_rect_fragment_source;
extern char const* const checkerboard_vertex_source;
extern char const* const checkerboard_fragment_source;
extern char const* const glyph_vertex_source;
extern char const* const glyph_fragment_source;
extern char const* const line_vertex_source;
extern char const* const bezier_vertex_source;
extern char const* const line_fragment_source;
extern char const* const polygon_vertex_source;
extern char const* const polygon_fragment_source;
extern char const* const gradient_vertex_source;
extern char const* const gradient_fragment_source;
