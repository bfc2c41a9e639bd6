#include "ui/label/header_label_control.h"

theme_class header_label_control_class;

namespace {

char const* const case_names[] = {"upper", "lower", "title"};

void declare_header_label_control() {
    ensure_theme_class(&label_control_class);
    add_property_impl("case", &header_label_control::letter_case, &header_label_control::set_letter_case,
                      std::string("upper"), &header_label_control_class);
    header_label_control_class.finalise();
}

theme_class_registration header_label_control_registration(&header_label_control_class, "header_label_control",
                                                           &label_control_class, &declare_header_label_control);

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string header_case_text(substring source, header_case_t letter_case) {
    std::string out;
    out.reserve(source.length());
    char previous = ' ';
    for (char const* p = source.begin; p != source.end; ++p) {
        char const c = *p;
        switch (letter_case) {
            case header_upper: out.push_back(upper(c)); break;
            case header_lower: out.push_back(lower(c)); break;
            case header_title: out.push_back(previous == ' ' ? upper(c) : lower(c)); break;
        }
        previous = c;
    }
    return out;
}

header_label_control::header_label_control(substring text) : label_control(substring()) { set_text(text); }

void header_label_control::set_text(substring text) {
    if (text == substring(source)) return;
    source = text.str();
    label_control::set_text(substring(header_case_text(substring(source), case_)));
}

std::string header_label_control::letter_case() const { return case_names[case_]; }

void header_label_control::set_letter_case(std::string name) {
    for (int i = 0; i < 3; ++i) {
        if (name != case_names[i]) continue;
        if (case_ == i) return;
        case_ = static_cast<header_case_t>(i);
        label_control::set_text(substring(header_case_text(substring(source), case_)));
        return;
    }
}
