#pragma once
// Sheets for the layout model's tests: a name, a file and two bare
// controls, edits and saves reported to the holder as a real sheet does;
// and a listener that writes down what it hears as short lines.

#include <string>
#include <vector>

#include "app/window/sheets/sheet.h"
#include "app/window/sheets/sheet_list.h"
#include "ui/control/control.h"

namespace sheets_test {

class fake_sheet : public sheet {
public:
    fake_sheet(std::string name, std::string file)
        : name_(std::move(name)), file_(std::move(file)), container_(new control), content_(new control) {}

    substring name() override { return name_; }
    // Setting the name it already has reports nothing. Otherwise the name is stored first, so a
    // holder that asks during the report gets the new one, and the holder is looked up again for
    // the second report in case the first one detached the sheet.
    void set_name(substring name) override {
        if (substring(name_) == name) return;
        name_ = name.str();
        if (holder()) holder()->on_sheet_renamed(this);
        if (holder()) holder()->on_sheet_status_changed(this);
    }
    std::string file_name() override { return file_; }
    unsigned modified_state() override { return 0; }
    packed_color tint_color() override { return tint; }
    packed_color text_color() override { return {0xff000000}; }
    packed_color accent_color() override { return {0xff0000ff}; }
    // The copy shares no controls with the original and starts with the default tint, whatever was
    // set on this one.
    SP<sheet> clone() override { return SP<sheet>(new fake_sheet(name_, file_)); }
    bool is_loading() override { return false; }
    // The callback is dropped, not run: a sheet that never loads has no moment to call it. Close
    // callbacks below are dropped likewise, so a test can't rely on hearing them.
    void add_on_loaded(control*, function<void()>) override {}
    void remove_on_loaded(control*) override {}
    void add_on_close(function<void()>) override {}
    void run_on_close() override {}
    control* container_control() override { return container_.get(); }
    control* content_control() override { return content_.get(); }
    // Answering false says that there is nothing to store, so the value and the writer stay
    // untouched.
    bool to_session(value*, sheet_session_writer&) override { return false; }
    void from_session(value const&, sheet_session_reader const&) override {}
    void refresh_status() override {}

    // Reports an edit without changing anything in the sheet; modified_state stays 0.
    void edit() {
        if (holder()) holder()->on_sheet_modified(this);
    }
    void saved() {
        if (holder()) holder()->on_sheet_saved(this);
    }

    // Public so that a test can give sheets different tints.
    packed_color tint{0xff202020};

private:
    std::string name_;
    std::string file_;
    SP<control> container_;
    SP<control> content_;
};

// Accepts null because a handler can be told of an activation with no sheet, which is written as
// "null".
inline std::string name_of(sheet* s) { return s ? s->name().str() : "null"; }

class recorder : public sheet_list::handler {
public:
    void on_selection_changed(int32_t g) override { add("selection " + std::to_string(g)); }
    void on_sheet_activated(sheet* s, int32_t g) override { add("activated " + name_of(s) + " " + std::to_string(g)); }
    void on_sheet_status_changed(sheet* s) override { add("status " + name_of(s)); }
    void focus_group(int32_t g) override { add("focus_group " + std::to_string(g)); }
    // The new group comes first: "active_group 1 0" means that group 1 took over from group 0.
    void on_active_group_changed(int32_t g, int32_t previous) override {
        add("active_group " + std::to_string(g) + " " + std::to_string(previous));
    }
    void on_stack_changed() override { add("stack"); }
    void on_sheet_closing(sheet* s) override { add("closing " + name_of(s)); }
    // The trailing 1 or 0 is the transient flag.
    void on_sheet_closed(sheet* s, bool transient) override {
        add("closed " + name_of(s) + (transient ? " 1" : " 0"));
    }
    void schedule_session_save() override { add("session_save"); }
    void schedule_session_save_soon() override { add("session_save_soon"); }
    // The position is cut to whole numbers, 12.9 becoming 12, to keep the lines easy to compare.
    // The answer is make_windows, so a drag to a new window is refused unless the test sets it.
    bool drag_sheet_to_new_window(sheet* s, double x, double y) override {
        add("new_window " + name_of(s) + " " + std::to_string(int(x)) + " " + std::to_string(int(y)));
        return make_windows;
    }
    void on_sheet_dragged_out(sheet* s) override { add("dragged_out " + name_of(s)); }
    void on_pre_move(sheet* s) override { add("pre_move " + name_of(s)); }
    void on_post_move(sheet* s) override { add("post_move " + name_of(s)); }
    SP<sheet> new_file_in_group(int32_t g) override {
        add("new_file " + std::to_string(g));
        return nullptr;
    }
    void on_sheet_added(sheet* s) override { add("added " + name_of(s)); }
    void on_sheet_removed(sheet* s) override { add("removed " + name_of(s)); }

    // Empties the record as it returns it, so the next call gives just what was heard since;
    // calling it and ignoring the result discards the noise of a test's preparation.
    std::vector<std::string> take() { return std::exchange(lines, {}); }

    std::vector<std::string> lines;
    bool make_windows = false;

private:
    void add(std::string line) { lines.push_back(std::move(line)); }
};

}  // namespace sheets_test
