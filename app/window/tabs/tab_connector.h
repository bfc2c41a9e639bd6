#pragma once
// The bar along the bottom of a tab strip that joins the current tab to its
// sheet's column of the pane; the theme draws it.

#include "ui/control/themed_control.h"

extern theme_class tab_connector_class;

class tab_connector : public themed_control {
public:
    ::theme_class* theme_class() const override { return &tab_connector_class; }
    void draw(px_render_context* context, rect dirty) override;

    // In the connector's own coordinates.
    void set_bar(rect bar);
    rect bar() const { return bar_; }

private:
    rect bar_{0, 0, 0, 0};
};
