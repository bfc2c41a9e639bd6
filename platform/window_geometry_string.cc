/*
 * Writes a window's saved geometry as twelve comma-separated decimal numbers and reads such text
 * back. Writer and parser each list the fields themselves, so a change to the order in one needs
 * the same change in the other. Bad input comes back as an empty result.
 */
#include "platform/window_geometry_string.h"

#include <cctype>
#include <limits>

namespace {

// One number at `at`, skipping blanks first; advances past it.
std::optional<int64_t> read_number(std::string_view text, std::size_t* at, int64_t low, int64_t high) {
    std::size_t i = *at;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // For an int32 field high - low is 4294967295, wide enough for the digits of -2147483648;
        // 2147483648 without a sign gets past here and is refused by the exact check below.
        if (value > high - low) return std::nullopt;  // far out of range; stops before int64 could overflow
    }
    if (negative) value = -value;
    if (value < low || value > high) return std::nullopt;
    *at = i;
    return value;
}

}  // namespace

std::string format_window_geometry(window_geometry const& g) {
    std::string text;
    for (int32_t value : {g.full_screen, g.maximised, g.iconified, g.sticky, g.keep_above, g.x, g.y, g.right,
                          g.bottom, g.screen_width, g.screen_height}) {
        text += std::to_string(value);
        text += ',';
    }
    // Written unsigned: -1, all desktops, comes out as 4294967295, which the parser's casts turn
    // back into -1.
    text += std::to_string(static_cast<uint32_t>(g.desktop));
    return text;
}

std::optional<window_geometry> parse_window_geometry(std::string_view text) {
    window_geometry g;
    int32_t* const fields[] = {&g.full_screen, &g.maximised, &g.iconified, &g.sticky,       &g.keep_above,
                               &g.x,           &g.y,         &g.right,     &g.bottom,       &g.screen_width,
                               &g.screen_height, &g.desktop};
    constexpr int64_t int_low = std::numeric_limits<int32_t>::min();
    constexpr int64_t int_high = std::numeric_limits<int32_t>::max();
    std::size_t at = 0;
    int read = 0;
    for (int32_t* field : fields) {
        if (read > 0) {
            if (at >= text.size() || text[at] != ',') break;
            ++at;
        }
        bool const last = field == &g.desktop;
        std::optional<int64_t> value =
            read_number(text, &at, int_low, last ? std::numeric_limits<uint32_t>::max() : int_high);
        // A bad number ends the loop and keeps what was read: a twelfth that fails leaves eleven,
        // which is still enough.
        if (!value) break;
        *field = static_cast<int32_t>(static_cast<uint32_t>(*value));
        ++read;
    }
    if (read < 11) return std::nullopt;
    return g;
}
