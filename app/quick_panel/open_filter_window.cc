/*
 * Builds a filter window with a title bar, puts it in a native window of its own and reports how
 * it ended. A choice, a lost focus and a failed window creation all go through one shared end
 * object that the callbacks keep alive, so the first to come wins and later ones do nothing.
 */
#include "app/quick_panel/open_filter_window.h"

#include <algorithm>

#include "platform/interfaces/window.h"
#include "render/ui_scale.h"
#include "tandril/text/control/tandril_text_control.h"
#include "ui/title_bar/title_bar_control.h"

namespace {

// The factory's bits for a small window of its own.
constexpr unsigned small_window_flags = 5;

// What the window's end shares between its ways of ending, so that the
// caller hears of it once.
struct filter_window_end {
    window* native = nullptr;
    bool ended = false;
    function<void(int, input_event const&)> done;

    void end(int entry, input_event const& event) {
        if (ended) return;
        // Set before close(), so that a focus loss during the closing finds it set and doesn't
        // call done a second time.
        ended = true;
        if (native) native->close();
        if (done) done(entry, event);
    }
};

}  // namespace

void open_filter_window(filter_window_host host, SP<tandril_text_control> input,
                        std::unique_ptr<filter_window::handler> h, filter_state* state, int preselected_entry,
                        char const* title, SP<filter_source> source,
                        function<void(int entry, input_event const& event)> done) {
    // A remembered size below the minimum is raised: at scale 1 a stored width of 0 gives 380,
    // while 900 stays 900.
    double const width = std::max(to_device_pixels(380), state->width);
    double const height = std::max(to_device_pixels(500), state->height);
    auto ending = std::make_shared<filter_window_end>();
    ending->done = std::move(done);
    SP<filter_window> content(new filter_window(
        std::move(h), state, std::move(source), std::move(input), filter_window::project_switcher_look,
        [ending](filter_window*, int entry, input_event const& event) { ending->end(entry, event); }, ""));
    content->focus_lost = [ending] {
        input_event none;
        none.kind = no_input_event;
        ending->end(-1, none);
    };
    SP<title_bar_control> root(new title_bar_control(content.get()));
    if (host.theme) root->set_theme(host.theme);
    content->focus_input();
    window* native = host.factory->create_window(host.parent, title, small_window_flags, root.get(), width, height);
    if (!native) {
        // The handler hears of the close before the caller of the cancel.
        content->focus_lost = nullptr;
        // Dropping both references before end() runs is what keeps that order.
        content = nullptr;
        root = nullptr;
        input_event none;
        none.kind = no_input_event;
        ending->end(-1, none);
        return;
    }
    ending->native = native;
    if (preselected_entry >= 0) {
        // An entry's index differs from its row once the list is filtered or sorted; an entry
        // without a row leaves the selection alone.
        int const row = content->source()->row_of_entry(preselected_entry);
        if (row >= 0) content->select_row(row);
    }
    if (host.shown) host.shown(native);
    native->show(true);
}
