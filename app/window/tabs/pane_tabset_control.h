#pragma once
// The tab row of one pane: a tab strip over its group's model whose tabs
// are sheet tabs, tinted with the colour scheme's background, and with the
// selected tab's colour once that tab is made.

#include "ui/tabs/tabset_control.h"

extern theme_class pane_tabset_control_class;

class sheet_tab_header_control;

class pane_tabset_control : public tabset_control {
public:
    pane_tabset_control(window_factory* factory, SP<tabset_data_source> source, packed_color background,
                        sheet_tab_header_control* strip);

    ::theme_class* theme_class() const override { return &pane_tabset_control_class; }
    void set_tint_color(packed_color c) override;
    SP<control> create_tab(control* content) override;
    void tab_created(int row) override;

    // The strip goes before the row does.
    void forget_strip() { strip_ = nullptr; }

private:
    sheet_tab_header_control* strip_;
};
