#pragma once
// The preview of the best completion in mini mode: the rest of its trigger
// drawn faintly after the caret, inside the text line, with the matched
// characters marked. It measures itself once.

#include <cstdint>
#include <string>
#include <utility>

#include "core/function.h"
#include "core/fuzzy_match.h"
#include "core/ref_counted.h"
#include "tandril/text/control/interfaces/popup_font.h"
#include "tandril/text/token/storage/phantom_object.h"
#include "tandril/text/view/auto_complete/completion_row_texts.h"

class TextBufferView;
class auto_complete_phantom;
class auto_complete_source;
class text_control_interface;

// The preferred width of the phantom's label, in pixels; the text control
// measures it with the label it draws.
using phantom_width_measure = function<double(auto_complete_phantom const&)>;

class auto_complete_phantom : public PhantomObject {
public:
    auto_complete_phantom(std::string text, match_positions highlight, popup_font font, float line_height,
                          phantom_width_measure measure_width);

    std::pair<double, double> measure(TokenRun const* run, double available_width, double start_x) override;
    bool size_changed() override { return false; }

    std::string const& text() const { return text_; }
    match_positions const& highlight() const { return highlight_; }
    popup_font const& font() const { return font_; }
    // Text and matched characters share the faint colour.
    uint32_t text_colour() const { return font_.colour; }
    uint32_t match_colour() const { return font_.colour; }
    float line_height() const { return line_height_; }

private:
    std::string text_;
    match_positions highlight_;
    popup_font font_;
    float line_height_;
    phantom_width_measure measure_width;
    double cached_width = 0;
    double cached_height = 0;
};

// The preview of `row` at the caret, `typed` being the token typed so far;
// null when the trigger adds nothing to it. Coloured blend(0.7, foreground,
// background) of the style at the caret.
SP<auto_complete_phantom> make_preview_phantom(TextBufferView& view, int64_t caret, std::u32string const& typed,
                                               completion_row_texts const& row, phantom_width_measure measure_width);
// The same for a row of the source, typed text in UTF-8, measured by the
// control.
SP<auto_complete_phantom> make_preview_phantom(TextBufferView& view, int64_t caret, std::string const& typed,
                                               auto_complete_source const& source, int row,
                                               text_control_interface& control);
