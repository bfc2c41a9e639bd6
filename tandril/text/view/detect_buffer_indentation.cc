#include "tandril/text/view/detect_buffer_indentation.h"

#include <algorithm>
#include <string>

#include "core/detect_indentation.h"
#include "tandril/text/token/buffer/text_buffer.h"

namespace {

// Enough lines to judge by, cheap on a huge text.
constexpr int64_t sample_length = 16384;

}  // namespace

bool detect_buffer_indentation(TextBuffer const& buffer, bool* use_tabs, unsigned int* width) {
    std::u32string const sample = buffer.substr({0, std::min(buffer.size(), sample_length)});
    // Only white space and line breaks matter, so one byte per character.
    std::string bytes(sample.size(), '?');
    std::transform(sample.begin(), sample.end(), bytes.begin(),
                   [](char32_t c) { return c > 127 ? '?' : static_cast<char>(c); });
    bool const prefer_tabs = !buffer.translate_tabs_to_spaces();
    unsigned int const preferred_width = static_cast<unsigned int>(buffer.tab_size());
    return detect_indentation(substring(bytes), use_tabs, width, &prefer_tabs, &preferred_width);
}
