#pragma once
// The "Update" window: what the check found (or that it is still
// checking), the periodic-check switch, and the download and changelog
// buttons, which open only an "https://" address the answer names.

#include <optional>

#include "app/secondary_windows/secondary_window_content.h"
#include "app/update/update_fetch.h"
#include "app/update/update_window_text.h"
#include "core/function.h"

class button_control;
class checkbox_control;
class label_control;
class progress_bar_control;
class secondary_window_list;
class theme;
class window;
class window_factory;

class update_window final : public secondary_window_content {
public:
    struct parts {
        int64_t build = 0;
        // The periodic-check switch as it stands, and where a toggle goes.
        bool periodic = true;
        function<void(bool)> set_periodic;
    };

    explicit update_window(parts made_with);

    // The check's answer; until one comes the window says it is checking.
    void set_result(update_result const& checked);
    bool pre_handle_input(input_event const& event) override;

    // The buttons' actions, each doing nothing while its button is off.
    void download();
    void open_changelog();

    update_window_text const& shown() const { return text_; }
    checkbox_control* periodic_box() const { return periodic_.get(); }

private:
    void show_text();
    // The download and the changelog are both at the answer's address.
    void open_update_url(bool enabled);

    parts made_with;
    std::optional<update_result> checked_;
    update_window_text text_;
    SP<label_control> title_;
    SP<label_control> first_line_;
    SP<label_control> second_line_;
    SP<progress_bar_control> bar_;
    SP<checkbox_control> periodic_;
    SP<button_control> primary_;
    SP<button_control> changelog_;
};

// Opens the window, with the answer when there is one; `gone` runs when its
// native window is gone. Null when the factory makes no window.
SP<update_window> show_update_window(window* parent, window_factory* factory, secondary_window_list* list, theme* t,
                                     update_window::parts made_with, update_result const* checked,
                                     function<void()> gone);
