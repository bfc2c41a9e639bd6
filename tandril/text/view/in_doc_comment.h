#pragma once
// Whether a point lies in a documentation comment: a block comment opened
// by "/**" or "/*!".

#include <cstdint>

class TextBufferView;

bool in_doc_comment(TextBufferView const& view, int64_t point);
