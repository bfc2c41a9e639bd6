#pragma once
// "#" of goto anything: the words of the target text sheet (three
// characters at least, hyphens joining), filtered by the typed text; the
// chosen word's first occurrence is selected, as a whole word when typed
// bare and with the typed spaces around it otherwise, and
// what was searched for becomes the window's find pattern.

#include <functional>
#include <memory>
#include <string>

#include "app/quick_panel/location_list.h"

class goto_anything_file_handler;
class sheet;

class goto_word_plugin : public location_list {
public:
    // `done` runs when a row is clicked; the text searched for becomes the
    // window's find pattern through `files` (may be null). The sheet must
    // outlive the handler.
    goto_word_plugin(sheet* target, std::function<void()> done, goto_anything_file_handler* files);

    std::string theme_class() override { return "overlay_control goto_word"; }
    void set_text(substring text) override;

    filter_source* words() const { return rows(); }
    // What the last choice searched for.
    std::u32string const& search_text() const { return searched_; }

    // --- table_control_handler
    void on_selection_changed(int row) override;

private:
    sheet* target;
    goto_anything_file_handler* files;
    std::u32string leading;
    std::u32string trailing;
    std::u32string searched_;
};
