#pragma once
// A text control's side of a popup for popup tests: a 400 x 300 host, the
// point at x 100 of a 15.5 px line at y 60, the text area starting at x 20
// and the control itself at (20, 30) in the host; it counts the hides that
// the pointer leaving the popup asks for.

#include "html/popup/popup_anchor.h"
#include "ui/control/control.h"

namespace popup_testing {

class fake_anchor : public popup_anchor {
public:
    fake_anchor() : root(new control) { root->set_frame({0, 0, 400, 300}); }
    control* host() override { return with_host ? root.get() : nullptr; }
    bool anchor_line(popup_anchor_line* out) override {
        *out = line;
        return in_range;
    }
    vec2 control_origin() override { return {20, 30}; }
    bool hides_when_left(control const*) override { return hides; }
    void hide_popup() override { ++hides_asked; }

    SP<control> root;
    bool with_host = true;
    bool in_range = true;
    bool hides = false;
    int hides_asked = 0;
    popup_anchor_line line{100, 60, 15.5, 20, {0, 0, 400, 300}};
};

}  // namespace popup_testing
