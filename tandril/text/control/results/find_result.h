#pragma once
// Results in build output and find views: lines that name a file, row,
// column and message through the view settings "result_file_regex" and
// "result_line_regex" (a line under an earlier file line), relative paths
// joined to "result_base_dir". Pattern failures are logged and count as no
// result. Main thread.

#include <cstdint>
#include <string>
#include <vector>

#include "core/function.h"

class TextBufferView;

struct result_location {
    // UTF-8; a buffer name such as "<untitled 1>" is kept as written.
    std::string path;
    // As written in the text, 1-based; 0 when absent or not a number.
    int32_t row = 0;
    int32_t column = 0;
    std::u32string message;
    // The message came from the pattern's message group: whoever opens the
    // result shows it as the status.
    bool message_is_status = false;
};

// The result that the line of `point` belongs to; false when there is none.
bool find_result_at(TextBufferView& view, int64_t point, result_location* out);

// Opens a result; `modifiers` are the pointer's modifier bits (shift 0x20,
// ctrl 0x40, alt 0x80, super 0x100, altgr 0x200), 0 from the keyboard.
using result_opener = function<void(result_location const& result, uint32_t modifiers)>;

// The result on the line of the last selection region's caret, opened;
// otherwise the status "No result on current line" and false.
bool goto_result_on_line(TextBufferView& view, result_opener& open);

// Selects the next (or previous) result line and opens its result; the
// status "No more results" and false when there is none.
bool next_result(TextBufferView& view, bool forward, result_opener& open);

// Every result of the buffer in order. Without `with_text`, a result at the
// same path, row and column as the one before it is left out.
std::vector<result_location> find_all_results(TextBufferView& view, bool with_text);
