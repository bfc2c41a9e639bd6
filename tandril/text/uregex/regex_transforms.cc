/*
 * Turns a settings text into compiled transforms in two passes. A character state machine first
 * splits the text into pattern, format and flags strings; then each pattern is compiled and its
 * flag letters become replace bits. Splitting ends before the first compile, so an open last
 * transform is logged even when an earlier pattern fails.
 */
#include "tandril/text/uregex/regex_transforms.h"

#include <algorithm>

#include "core/log.h"
#include "core/utf_conversions.h"

namespace {

bool has_flag(u32substring flags, char32_t letter) { return std::find(flags.begin, flags.end, letter) != flags.end; }

result<uregex> compile_with_flags(std::u32string const& pattern, u32substring flags) {
    return uregex::parse(pattern, has_flag(flags, U'i') ? REGEX_IGNORE_CASE : 0);
}

// One transform as written, before its pattern compiles.
struct written_transform {
    std::u32string pattern;
    std::u32string format;
    std::u32string flags;
};

// Splits the text into transforms, logging and dropping one left open.
std::vector<written_transform> split_transforms(u32substring text) {
    enum { outside, comment, pattern, format, flags } state = outside;
    std::vector<written_transform> found;
    char32_t const* opened = nullptr;
    for (char32_t const* p = text.begin; p != text.end; ++p) {
        char32_t const c = *p;
        switch (state) {
        case outside:
            if (c == U'/') {
                // The entry is added at the opening slash because the later states write into
                // found.back().
                found.emplace_back();
                opened = p;
                state = pattern;
            } else if (c == U'#') {
                state = comment;
            }
            break;
        case comment:
            if (c == U'\n') state = outside;
            break;
        case pattern:
        case format: {
            std::u32string& part = state == pattern ? found.back().pattern : found.back().format;
            if (c == U'/') {
                state = state == pattern ? format : flags;
            } else {
                part += c;
                // An escaped pair is copied whole, so an escaped slash does not end the part:
                // /a\/b/c/ gives the pattern a\/b, backslash kept.
                if (c == U'\\' && p + 1 != text.end) part += *++p;
            }
            break;
        }
        case flags:
            if (c == U'\n' || c == U';') state = outside;
            else if (c == U'#') state = comment;
            else found.back().flags += c;
            break;
        }
    }
    // A text ending among the flags is complete, so /a/b/ needs no terminator. Only the last entry
    // can be open, hence the single pop.
    if (state == pattern || state == format) {
        log_helper() << "Malformed regex transform: " << convert_utf32_to_utf8(u32substring(opened, text.end));
        found.pop_back();
    }
    return found;
}

}  // namespace

result<uregex> compile_transform_regex(substring pattern, u32substring flags) {
    return compile_with_flags(convert_utf8_to_utf32(pattern), flags);
}

uint32_t transform_replace_flags(u32substring flags) {
    // Without flag letters the result is 0x80 + 0x40 + 0x100 = 0x1C0; with "gm" it is 0x80.
    uint32_t replace_flags = REGEX_FORMAT_ALL;
    if (!has_flag(flags, U'm')) replace_flags |= REGEX_SINGLE_LINE;
    if (!has_flag(flags, U'g')) replace_flags |= REGEX_FIRST_ONLY;
    return replace_flags;
}

std::optional<std::string> parse_regex_transforms(u32substring text, std::vector<regex_transform>* transforms) {
    transforms->clear();
    for (written_transform& written : split_transforms(text)) {
        result<uregex> compiled = compile_with_flags(written.pattern, written.flags);
        if (!compiled.ok()) return compiled.error().message;
        transforms->push_back({std::move(compiled.value()), std::move(written.format),
                               transform_replace_flags(written.flags)});
    }
    return std::nullopt;
}
