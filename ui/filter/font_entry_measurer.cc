#include "ui/filter/font_entry_measurer.h"

#include "core/utf_conversions.h"
#include "render/font_entry.h"

float font_entry_measurer::measure_advance(char32_t cp) {
    char bytes[8];
    int const length = convert_codepoint_to_utf8_return_len(static_cast<int>(cp), bytes);
    if (length <= 0) return 0;
    return font_->text_width(bytes, bytes + length);
}
