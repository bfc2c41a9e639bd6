#pragma once
// The invariants of a view selection after every edit: each position inside
// [0, buffer size], the sets ordered, the folds normalised, non-empty and
// apart, annotations ascending. Returns a description of the first
// violation, or the empty text.

#include <cstdint>
#include <string>

class FoldData;
class TextBufferSelection;

std::string check_fold_data(FoldData const& folds, int64_t text_size);
std::string check_text_buffer_selection(TextBufferSelection const& selection);
