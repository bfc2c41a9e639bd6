#pragma once
// phantom_wrapper_control: the text control's child that holds one visible
// phantom's own control, filling the phantom's box.

#include "ui/control/control.h"

class phantom_wrapper_control : public control {
public:
    explicit phantom_wrapper_control(SP<control> content);
    ~phantom_wrapper_control() override;

    control* content() const { return content_.get(); }
    void layout() override;

private:
    SP<control> content_;
};
