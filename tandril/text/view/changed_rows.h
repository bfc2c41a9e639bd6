#pragma once
// Which layout rows of a view an edit or a caret move leaves to redraw.
// A paint of one row reads more than that row's text: the caret, the
// bracket and tag marks, the mini-diff markers, the regions, the layout's
// height and the scopes of the other rows, which an edit may change by
// lexing on. The tracker keeps what those were at its last answer; when one
// piece of the caret's line was typed, deleted or replaced (no line break,
// the indentation kept), the single caret stayed in its row and the other
// rows kept their scopes, only the edited row, its neighbours and the rows
// whose marks changed are redrawn. Anything else redraws the whole view.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "tandril/text/token/buffer/text_buffer_listeners.h"
#include "tandril/text/token/storage/token_storage.h"
#include "tandril/text/token/selection/selection_region.h"

class TextBufferView;
class control;

// Layout coordinates of the view, y0 inclusive, y1 exclusive.
struct layout_band {
    double y0 = 0;
    double y1 = 0;
};

class changed_rows {
public:
    // `with_diff_markers`: the view's paint shows the mini-diff markers.
    explicit changed_rows(bool with_diff_markers) : diff_markers(with_diff_markers) {}

    // From the buffer's edit listener.
    void add_changes(std::vector<text_change> const& changes);
    // After the buffer's listeners ran: the band to redraw, or none for the
    // whole view. Remembers the view as it is now for the next answer; while
    // nothing has laid the text out (after a load) it remembers nothing, and
    // reads nothing of the view, so the next answer is the whole view too.
    std::optional<layout_band> band_to_redraw(TextBufferView& view);

    // What a comparison reads of one change, without its text.
    struct edit {
        int32_t a_row = 0;
        int32_t a_col = 0;
        int32_t b_row = 0;
        bool insertion = false;
        bool inserts_line_break = false;
        size_t inserted_characters = 0;
    };

    // Positions as rows and columns, which stay put on the rows an edit of
    // another line leaves alone; row -1 for none.
    using mark = row_column;
    struct state {
        uint32_t change_count = 0;
        double layout_width = 0;
        double layout_height = 0;
        double viewport_y = 0;
        bool single_caret = false;
        bool overwrite = false;
        bool find_highlights_current = false;
        mark caret{-1, -1};
        std::array<mark, 2> brackets;
        std::array<mark, 4> tags;
        // The drawn regions: key, scope, icon, flags, annotations and the
        // ends of every region as rows and columns; empty past a limit.
        std::vector<int64_t> regions;
        bool too_many_regions = false;
        int64_t first_marker_row = 0;
        std::vector<uint32_t> markers;
        // Scope and length of every run the view shows above and below the
        // caret's line.
        std::vector<intptr_t> runs_above;
        std::vector<intptr_t> runs_below;
    };

private:
    state read(TextBufferView& view) const;
    std::optional<layout_band> compare(TextBufferView& view, state const& before, state const& after) const;

    bool diff_markers;
    std::optional<state> last;
    std::vector<edit> pending;
};

// Invalidates the band on the control that shows the view, whose y is the
// band's y / scale + offset; the whole control for no band.
void redraw_band(control& shown, std::optional<layout_band> const& band, double scale, double offset);
