#pragma once
// One of the status bar's element buttons as a text stream: its text comes
// from the active sheet's buffer and view (empty hides the button), it
// tells its subscribers whenever that text may have changed, and it names
// the menu its button opens and the setting that shows it. Subscribers own
// it (ref_counted_stream_source).

#include <string>

#include "app/window/sheets/sheet.h"
#include "app/window/status_bar/ref_counted_stream_source.h"

class TextBufferView;

class status_bar_element : public ref_counted_stream_source<std::string> {
public:
    // Empty hides the element.
    std::string current() const override { return text(); }
    virtual std::string text() const = 0;
    // The sheet to follow, or none.
    virtual void set_sheet(sheet* s) = 0;
    // The menu file that the button opens; null for none.
    virtual char const* menu_file() const = 0;
    // The boolean setting that shows the element; null when always shown.
    virtual char const* visibility_setting() const = 0;
};

// An element whose text comes from a text sheet's view and its buffer.
class view_status_bar_element : public status_bar_element {
public:
    ~view_status_bar_element() override;

    void set_sheet(sheet* s) override;
    // Subscribes to the changes of the view and its buffer that can change
    // the text; each only notifies.
    virtual void watch_view(TextBufferView& view) = 0;

protected:
    // The followed sheet's view; null without a sheet or for one that is
    // not a text sheet.
    SP<TextBufferView> view() const;
    void notify() { notify_listeners(); }

private:
    void unwatch();

    SP<sheet> followed;
};
