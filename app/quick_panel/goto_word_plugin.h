#pragma once
// "#" of goto anything: the words of the target text sheet (three
// characters at least, hyphens joining), filtered by the typed text; the
// chosen word's first occurrence is selected, as a whole word when typed
// bare and with the typed spaces around it otherwise.

#include <functional>
#include <string>

#include "app/quick_panel/location_plugin.h"
#include "ui/rows/table_control_handler.h"

class filter_source;
class scroll_area_control;
class sheet;
class table_control;

class goto_word_plugin : public location_plugin, public table_control_handler {
public:
    // `done` runs when a row is clicked. The sheet must outlive the handler.
    goto_word_plugin(sheet* target, std::function<void()> done);
    ~goto_word_plugin() override;

    ::control* control() override;
    std::string theme_class() override { return "overlay_control goto_word"; }
    double row_height(double available_width, double available_height) override;
    void set_text(substring text) override;
    void move(bool forward) override;

    filter_source* words() const { return source_.get(); }
    // What the last choice searched for.
    std::u32string const& search_text() const { return searched_; }

    // --- table_control_handler
    void on_selection_changed(int row) override;
    bool on_row_event(int row, input_event const& event) override;

private:
    void select(int row);

    sheet* target;
    std::function<void()> done;
    bool user_moved = false;
    SP<filter_source> source_;
    SP<table_control> table_;
    SP<scroll_area_control> view_;
    std::u32string leading;
    std::u32string trailing;
    std::u32string searched_;
};
