#pragma once
// A text control used as an input field outside the sheets (panel and
// quick panel entries, the console, plug-in widgets): its own buffer and
// view on a settings layer whose parents are the base file settings, the
// preferences and, for widgets, the widget settings and the theme's widget
// settings, the last of them winning. A single-line widget keeps typed and
// pasted text only up to its first line break.

#include "core/settings.h"
#include "tandril/text/control/tandril_text_control.h"

class TextServices;

extern theme_class tandril_widget_control_class;

class tandril_widget_control : public tandril_text_control {
public:
    // Without `layer` the widget gets an empty one of its own.
    tandril_widget_control(TextServices& services, bool multi_line, SP<settings> layer, bool widget_settings);

    ::theme_class* theme_class() const override { return &tandril_widget_control_class; }
    bool accepts_newlines() override { return multi_line; }

private:
    bool const multi_line;
};
