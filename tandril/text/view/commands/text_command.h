#pragma once
// text_command: a command that edits or re-selects text. Each run is one edit
// of the view's buffer named by the command string, so it becomes one undo
// group (or joins the group of a command already running) and one macro step.

#include "core/ref_counted.h"
#include "tandril/text/control/interfaces/text_control_interface.h"
#include "ui/commands/command.h"

class TextBufferView;

class text_command : public command {
public:
    explicit text_command(text_control_interface& control) : control(control) {}

    using command::run;
    // Opens the edit on the control's current view, runs run_text, closes
    // the edit and redraws the control (see redraws_control). The view is held to the end even if
    // the control switches views meanwhile.
    void run(value const& args) final;

    // The command's body.
    virtual void run_text(SP<TextBufferView> const& view, value const& args) = 0;
    // Whether the group survives when nothing changed.
    virtual bool keeps_unchanged_edit() const { return false; }
    // Whether the next edit may join this command's group.
    virtual bool allows_merge() const { return true; }
    // Whether a run redraws the whole control. A command that only edits
    // text and moves carets leaves that to the buffer's listeners, which
    // redraw the rows it changed.
    virtual bool redraws_control() const { return true; }

protected:
    text_control_interface& control;
};
