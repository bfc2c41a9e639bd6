#pragma once
// The commands the pointer and the context menu start: "context_menu",
// "drag_select" and "open_context_url". They are plain commands: they open
// no edit and are never recorded. Their "event" argument holds the pointer's
// "x" and "y" in window units before UI scaling; the context menu adds the
// "text_point" under the pointer.

#include <cstdint>
#include <string>

#include "tandril/text/view/commands/control_command.h"
#include "ui/commands/command.h"

// The text context menu at the event's position, or under the last caret
// without one.
class context_menu_command : public control_command {
public:
    using control_command::control_command;
    char const* name() const override { return "context_menu"; }
    using command::run;
    void run(value const& args) override;
};

// Mouse selection: "event" (required) with "x", "y" and "button";
// "additive", "subtractive", "extend"; "by" "normal" (or absent), "lines",
// "words" or "columns". Additive and subtractive at once mean nothing.
class drag_select_command : public control_command {
public:
    using control_command::control_command;
    char const* name() const override { return "drag_select"; }
    using command::run;
    void run(value const& args) override;
};

// Opens the web address under the event with the desktop; visible only when
// there is one, captioned after it. The last answer is kept for the
// position and buffer state it was found at.
class open_context_url_command : public control_command {
public:
    using control_command::control_command;
    char const* name() const override { return "open_context_url"; }
    using command::caption;
    using command::is_visible;
    using command::run;
    std::string caption(value const& args) override;
    bool is_visible(value const& args) override;
    void run(value const& args) override;

    // The address under the event of the arguments; empty when none.
    std::string url_at_event(value const& args);

private:
    std::string cached_url;
    int64_t cached_point = -1;
    uint32_t cached_change_count = 0;
};
