#include "tandril/text/view/replace_match.h"

#include <algorithm>

#include "core/case_mapping.h"
#include "tandril/text/token/buffer/text_buffer.h"

namespace {

bool is_upper(char32_t c) { return to_lower(c) != c; }

char32_t as_upper(char32_t c) { return static_cast<char32_t>(case_fold(c)); }
char32_t as_lower(char32_t c) { return static_cast<char32_t>(to_lower(c)); }

}  // namespace

std::u32string case_preserving_replacement(std::u32string const& matched, std::u32string const& replacement) {
    std::u32string out = replacement;
    size_t const common = std::min(matched.size(), out.size());
    bool saw_upper = false, saw_other = false;
    for (size_t j = 0; j < common; ++j) {
        if (is_upper(matched[j])) {
            out[j] = as_upper(out[j]);
            saw_upper = true;
        } else {
            out[j] = as_lower(out[j]);
            saw_other = true;
        }
    }
    // A match in mixed case, or an empty one, says nothing about the rest.
    if (saw_upper == saw_other) return out;
    for (size_t j = common; j < out.size(); ++j) out[j] = saw_upper ? as_upper(out[j]) : as_lower(out[j]);
    return out;
}

void replace_match(TextBuffer& buffer, SelectionRegion region, std::u32string const& replacement, bool preserve_case) {
    if (!preserve_case) {
        buffer.replace(region, replacement, true);
        return;
    }
    buffer.replace(region, case_preserving_replacement(buffer.substr(region), replacement), true);
}
