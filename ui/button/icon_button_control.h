#pragma once
// Buttons that show an icon child: the plain one, and the toggle that shows
// a boolean value as its "selected" attribute and flips it on a click.

#include "ui/button/button_control.h"
#include "ui/observe/observer.h"

extern theme_class icon_button_control_class;

class icon_button_control : public button_control {
public:
    ::theme_class* theme_class() const override { return &icon_button_control_class; }
};

class icon_toggle_button_control : public icon_button_control {
public:
    // The source must outlive the button.
    explicit icon_toggle_button_control(observable<bool>* source);

private:
    observable<bool>* source;
    observer watcher;
};
