#pragma once
// input_panel: the panel "input", a caption beside a text entry, which the
// plug-ins open with three callbacks. Only one request is pending: a new
// one cancels the one before, "select" hands the text to on_done, and any
// other way of closing the panel cancels the request. The callbacks always
// run later from the main-thread queue, never inside the key or the hide
// that caused them.

#include <string>

#include "app/window/panels/dialog_panel_control.h"
#include "core/function.h"

class TextBufferView;
class TextServices;
class label_control;
class plugin_text_widget_control;
class themed_grid_container_control;

extern theme_class input_panel_class;

using input_text_callback = function<void(std::u32string const&)>;
using input_cancel_callback = function<void()>;

class input_panel final : public dialog_panel_control {
public:
    explicit input_panel(TextServices& services);
    ~input_panel() override;

    ::theme_class* theme_class() const override { return &input_panel_class; }
    void create_commands(std::vector<command*>* out) override;

    substring name() const override { return "input"; }
    substring type() const override { return "input"; }
    bool is_unlisted() const override { return true; }
    // Focuses the entry.
    void show(sheet*, value const&) override;
    void on_hidden() override;
    void on_sheet_activated(sheet*) override {}

    // Prepares the panel for a request: null, with nothing changed, while
    // the entry is inside an edit. A non-empty initial text reaches on_change.
    SP<TextBufferView> show_input_panel(std::u32string const& caption, std::u32string const& initial_text,
                                        input_text_callback on_done, input_text_callback on_change,
                                        input_cancel_callback on_cancel);
    // The command "select": posts on_done with the entry's text, forgets the
    // request and asks the window to hide the panel.
    void select();

    plugin_text_widget_control* entry() const { return entry_.get(); }
    label_control* label() const { return label_.get(); }

private:
    void post_cancel();
    void text_modified();

    SP<label_control> label_;
    SP<plugin_text_widget_control> entry_;
    SP<themed_grid_container_control> grid_;
    SP<control> frame_;
    input_text_callback on_done_;
    input_text_callback on_change_;
    input_cancel_callback on_cancel_;
    // The buffer is being emptied for a new request.
    bool clearing_ = false;
};
