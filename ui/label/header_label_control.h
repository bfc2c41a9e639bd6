#pragma once
// A label that shows its text in upper, lower or title case (ASCII letters
// only; other bytes pass unchanged).

#include "ui/label/label_control.h"

extern theme_class header_label_control_class;

enum header_case_t : int { header_upper = 0, header_lower = 1, header_title = 2 };

// The text in the case, byte by byte.
std::string header_case_text(substring source, header_case_t letter_case);

class header_label_control : public label_control {
public:
    explicit header_label_control(substring text);

    ::theme_class* theme_class() const override { return &header_label_control_class; }
    void set_text(substring text) override;

    // "upper", "lower" or "title"; any other text is ignored.
    std::string letter_case() const;
    void set_letter_case(std::string name);

private:
    header_case_t case_ = header_upper;
    std::string source;
};
