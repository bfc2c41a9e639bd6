// Decodes arbitrary settings into a view style: whatever the values' kinds,
// the decoded fields stay in their ranges and every font is one the factory
// made.
//
// Input: the buffer's settings as a JSON object, a NUL byte, then the view's
// (a part that is not an object counts as empty settings).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>

#include "core/init_core.h"
#include "core/json_reader.h"
#include "core/settings.h"
#include "render/mock_fonts.h"
#include "tandril/text/syntax/view_style.h"
#include "tests/fuzz/fuzz_expect.h"

namespace {

SP<settings> settings_from(substring text) {
    // The parser's return value is not consulted; the kind of what it left in parsed decides.
    value parsed;
    parse_value(text, &parsed, nullptr, nullptr, nullptr);
    return new settings(parsed.kind() == vkOBJECT ? value_map(parsed.as_object()) : value_map());
}

// False for NaN, since both comparisons fail, so the range checks below also reject NaN.
bool in_range(double x, double low, double high) { return x >= low && x <= high; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static bool const ready = [] {
        init_core();
        return true;
    }();
    (void)ready;
    char const* const begin = reinterpret_cast<char const*>(data);
    char const* const end = begin + size;
    // Only the first NUL splits the input; later ones stay in the view's part.
    char const* split = static_cast<char const*>(std::memchr(begin, 0, size));
    if (!split) split = end;
    SP<settings> buffer = settings_from(substring(begin, split));
    // Without a NUL, split is already end and must not be stepped past; the view's text is then
    // empty. With two bytes before the NUL, the view's text starts at offset 3.
    SP<settings> view = settings_from(substring(split == end ? end : split + 1, end));
    view->add_parent(buffer);

    MockFontFactory factory;
    // The font checks compare pointers, so they rely on the mock factory returning this same font
    // for every request.
    UnicodeFont* const only_font = factory.get_font("", 0, 10);
    ViewStyle style(&factory);
    // The second round updates a style that is already filled in, and the same limits must hold
    // again.
    for (int round = 0; round < 2; ++round) {
        update_view_style(style, *buffer, *view, "source.fuzz", nullptr);
        fuzz_expect(style.base_font == only_font, "the base font comes from the factory");
        for (UnicodeFont* font : {style.fonts.regular, style.fonts.bold, style.fonts.italic, style.fonts.bold_italic,
                                  style.fonts.glow, style.fonts.glow_bold, style.fonts.glow_italic,
                                  style.fonts.glow_bold_italic})
            fuzz_expect(font == only_font, "every font comes from the factory");
        fuzz_expect(in_range(style.scroll_past_end, 0, 1), "scroll_past_end is within 0..1");
        // The limits are in widths, not columns: at 10 per column, 1 column is 10 and 1024 columns
        // are 10240.
        fuzz_expect(in_range(style.tab_width, 10, 10240), "the tab is 1 to 1024 columns");
        // A fraction between 0 and 1 fails here, as does NaN.
        fuzz_expect(style.wrap_width == 0 || style.wrap_width >= 1, "the wrap width is 0 or positive plus one");
        fuzz_expect(in_range(style.caret_extra_top, 0, 10) && in_range(style.caret_extra_bottom, 0, 10) &&
                        in_range(style.caret_extra_width, 0, 10),
                    "the caret extras are within 0..10");
        fuzz_expect((style.indent_guides & ~0x3f) == 0, "only the six guide bits are set");
        // These lengths have no range check, so NaN needs its own test; negative or infinite
        // values pass.
        fuzz_expect(!std::isnan(style.margin) && !std::isnan(style.line_padding_top) &&
                        !std::isnan(style.line_padding_bottom),
                    "no length is NaN");
        // The unsigned cast lets one comparison cover both ends, as a negative style would become
        // a huge number.
        for (Ruler const& ruler : style.rulers)
            fuzz_expect(static_cast<uint32_t>(ruler.style) <= 2, "a ruler's style is one of the three");
    }
    return 0;
}
