/*
 * Answers questions about line endings from one table, indexed by the value of the enum.
 * Conversions from an ending check the value first, and all but the stream operator fall back on
 * the Unix entry; the way back from a description searches the table and turns the index into the
 * enum value.
 */
#include "core/line_ending.h"

#include <iterator>
#include <string_view>

namespace {

struct line_ending_info {
    std::string_view name;
    std::string_view description;
    std::string_view characters;
    std::u32string_view u32_characters;
};

// The order must follow the enum's values 0 to 3, as lookups in both directions rely on it.
constexpr line_ending_info line_endings[] = {
    {"CRLF", "Windows", "\r\n", U"\r\n"},
    {"LFCR", "LFCR", "\n\r", U"\n\r"},
    {"LF", "Unix", "\n", U"\n"},
    {"CR", "CR", "\r", U"\r"},
};

constexpr line_ending_info const& unix_line_ending = line_endings[static_cast<int>(line_ending::LF)];

line_ending_info const* info_of(line_ending ending) {
    // As unsigned, a negative value becomes a huge index, so one comparison rejects both ends of
    // the range.
    auto const index = static_cast<unsigned>(ending);
    return index < std::size(line_endings) ? &line_endings[index] : nullptr;
}

line_ending_info const& info_or_unix(line_ending ending) {
    line_ending_info const* info = info_of(ending);
    return info != nullptr ? *info : unix_line_ending;
}

substring view_of(std::string_view text) { return substring(text.data(), text.data() + text.size()); }

}  // namespace

std::ostream& operator<<(std::ostream& out, line_ending ending) {
    line_ending_info const* info = info_of(ending);
    return out << (info != nullptr ? info->name : std::string_view("invalid"));
}

substring line_ending_description(line_ending ending) { return view_of(info_or_unix(ending).description); }

bool line_ending_from_description(substring text, line_ending* out) {
    for (unsigned i = 0; i < std::size(line_endings); ++i) {
        // "unix" matches entry 2 and so gives LF.
        if (text.icompare(view_of(line_endings[i].description)) == 0) {
            *out = static_cast<line_ending>(i);
            return true;
        }
    }
    return false;
}

substring line_ending_characters(line_ending ending) { return view_of(info_or_unix(ending).characters); }

u32substring u32_line_ending_characters(line_ending ending) {
    // The local is only a view; the characters are string literals, so the returned pointers stay
    // valid.
    std::u32string_view const characters = info_or_unix(ending).u32_characters;
    return u32substring(characters.data(), characters.data() + characters.size());
}
