#pragma once
// One row of the completion list: the entry's kind letter as a badge, the
// trigger with its matched characters in bold, and the annotation at the
// right end, in the popup font's size. The same row measures the widest
// rows for the popup's width.

#include <string>

#include "core/fuzzy_match.h"
#include "tandril/text/control/interfaces/completion_row_sample.h"
#include "tandril/text/control/interfaces/popup_font.h"
#include "ui/control/control.h"

class filter_label_control;
class label_control;

extern theme_class completion_row_class;

class completion_row_control : public control {
public:
    explicit completion_row_control(popup_font const& font);
    ~completion_row_control() override;

    ::theme_class* theme_class() const override { return &completion_row_class; }
    bool on_input(input_event const&) override { return false; }
    size_constraints_answer size_constraints(double available_width, double available_height) override;
    void layout() override;

    // An empty letter shows no badge, but the trigger keeps its place.
    void set_kind_letter(std::string const& letter);
    void set_trigger(std::string const& text, match_positions const& matched);
    void set_annotation(std::string const& text);
    double annotation_width();
    double trigger_offset();
    std::string const& trigger_text() const;

private:
    double badge_width();

    SP<label_control> badge;
    SP<filter_label_control> trigger;
    SP<label_control> annotation;
};

// A row made only to be measured.
class completion_row_measure : public completion_row_sample {
public:
    explicit completion_row_measure(popup_font const& font) : row(new completion_row_control(font)) {}
    void set_trigger(std::string const& text, match_positions const& matched) override {
        row->set_trigger(text, matched);
    }
    void set_annotation(std::string const& text) override { row->set_annotation(text); }
    double annotation_width() override { return row->annotation_width(); }
    double preferred_width(double available) override { return row->size_constraints(available, 0).preferred.x; }
    double trigger_offset() override { return row->trigger_offset(); }

private:
    SP<completion_row_control> row;
};
