#pragma once
// The pane under a completion list: a label with the kind name of the
// highlighted row beside a line of minihtml with its details.

#include <string>

#include "core/ref_counted.h"
#include "tandril/text/control/interfaces/popup_font.h"

class html_line_control;

class popup_details_pane : public virtual ref_counted {
public:
    virtual void set_kind_name(std::string const& text) = 0;
    // The font and colour of both the label and the details.
    virtual void set_font(popup_font const& font) = 0;
    virtual html_line_control& details_text() = 0;
    // Pixels, laid out at `width`.
    virtual double preferred_height(double width) = 0;
};
