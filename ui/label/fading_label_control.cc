#include "ui/label/fading_label_control.h"

theme_class fading_label_control_class;

namespace {

void declare_fading_label_control() {
    ensure_theme_class(&label_control_class);
    fading_label_control_class.finalise();
}

theme_class_registration fading_label_control_registration(&fading_label_control_class, "fading_label_control",
                                                           &label_control_class, &declare_fading_label_control);

}  // namespace
