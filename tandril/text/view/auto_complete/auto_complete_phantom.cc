/*
 * Builds the phantom that previews a completion at the caret: the part of the trigger not typed
 * yet, with its matched characters highlighted. make_preview_phantom() works out the text, font
 * and highlight, and the phantom measures itself when first asked, through a function that the
 * caller supplies.
 */
#include "tandril/text/view/auto_complete/auto_complete_phantom.h"

#include "core/utf_conversions.h"
#include "render/color_models.h"
#include "tandril/text/control/interfaces/text_control_interface.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/auto_complete/completion_ranking_filter.h"
#include "tandril/text/view/auto_complete/read_popup_font.h"
#include "tandril/text/view/style_for_scope.h"

auto_complete_phantom::auto_complete_phantom(std::string text, match_positions highlight, popup_font font,
                                             float line_height, phantom_width_measure measure_width)
    : text_(std::move(text)),
      highlight_(highlight),
      font_(std::move(font)),
      line_height_(line_height),
      measure_width(std::move(measure_width)) {}

std::pair<double, double> auto_complete_phantom::measure(TokenRun const*, double, double) {
    // A height of 0 means not measured yet; after that the cached size is returned, whatever
    // arguments are given.
    if (cached_height == 0) {
        cached_width = measure_width ? measure_width(*this) : 0;
        cached_height = line_height_;
    }
    return {cached_width, cached_height};
}

namespace {

// The positions moved `count` elements towards the start.
match_positions shifted_down(match_positions const& positions, std::size_t count) {
    // With positions 0, 2 and 3 and a count of 2, the result is 0 and 1; positions below the count
    // are dropped.
    match_positions out;
    for (std::size_t i = count; i < match_positions::capacity; ++i)
        if (positions.test(static_cast<unsigned>(i))) out.set(static_cast<unsigned>(i - count));
    return out;
}

}  // namespace

SP<auto_complete_phantom> make_preview_phantom(TextBufferView& view, int64_t caret, std::u32string const& typed,
                                               completion_row_texts const& row, phantom_width_measure measure_width) {
    std::u32string trigger = convert_utf8_to_utf32(substring(row.trigger));
    // Only the part before a tab is previewed; without a tab, find() gives npos and the whole
    // trigger stays.
    trigger = trigger.substr(0, trigger.find(U'\t'));
    std::size_t const covered = completion_overlap(typed, trigger).size();
    // Nothing is left to preview, or the trigger is empty: the null result tells callers to add no
    // phantom.
    if (covered >= trigger.size()) return {};

    popup_font font = read_popup_font(view);
    ScopeName const* scope = view.buffer->scope_name_at(caret);
    Style const style = style_for_scope(view, scope ? scope->text() : substring());
    font.colour = blend(0.7f, style.foreground, style.background).to_rgba32();
    // The cut is made in UTF-32, where covered counts whole code points, so no UTF-8 sequence is
    // split. If "ba" of "bar" is covered, the text is "r", and the highlight moves down by the
    // same 2.
    std::string const text = convert_utf32_to_utf8(u32substring(trigger.data() + covered, trigger.data() + trigger.size()));
    return SP<auto_complete_phantom>(new auto_complete_phantom(text, shifted_down(row.matched, covered), std::move(font),
                                                               static_cast<float>(view.line_height().first),
                                                               std::move(measure_width)));
}

SP<auto_complete_phantom> make_preview_phantom(TextBufferView& view, int64_t caret, std::string const& typed,
                                               auto_complete_source const& source, int row,
                                               text_control_interface& control) {
    // The lambda holds the control by reference, so the control must still exist when the phantom
    // is first measured.
    return make_preview_phantom(view, caret, convert_utf8_to_utf32(substring(typed)), completion_row_texts_of(source, row),
                                [&control](auto_complete_phantom const& phantom) {
                                    return control.phantom_label_width(phantom.text(), phantom.font());
                                });
}
