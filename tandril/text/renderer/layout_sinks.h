#pragma once
// The sinks of the layout walk: each question the renderer answers is one
// walk of the storage's layout with an observer of its own. The sinks only
// record; the renderer's passes draw what they recorded.

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

#include "render/color.h"
#include "render/geometry.h"
#include "tandril/text/renderer/region_outline.h"
#include "tandril/text/syntax/style.h"
#include "tandril/text/token/storage/layout_walk.h"

class Styler;
class TokenStorage;
class SelectionSet;

// The part of the layout the sinks measure rows with.
struct sink_metrics {
    double row_height = 0;
    double padding_top = 0;
    double tab_width = 1;
    UnicodeFont* font = nullptr;
};

// Whether a piece's box meets the clip; a line break is tested vertically
// only.
bool piece_meets(rect const& clip, sink_metrics const& m, double x0, double top, double x1, bool line_break);

namespace drawn_run_flags {
inline constexpr uint8_t selected = 1;
inline constexpr uint8_t leading_blank = 2;
inline constexpr uint8_t trailing_blank = 4;
}  // namespace drawn_run_flags

// A visible piece of text as the draw walk recorded it, or a part of one
// after a split: the box stays the piece's, the offsets narrow.
struct drawn_run {
    Style const* style;
    double x0;
    // The glyph box's top.
    double y;
    double x1;
    int64_t position;
    u32substring text;
    // The token part it was cut from, for the colour hash.
    u32substring token;
    uint8_t start;
    uint8_t end;
    uint8_t flags;

    bool is_line_break() const { return text.length() == 1 && *text.begin == U'\n'; }
    bool is_split() const { return start != 0 || end != text.length(); }
};

struct fold_placeholder {
    double x;
    // The glyph box's top.
    double y;
    double width;
    color background;
};

struct guide_segment {
    double y0;
    double y1;
    int16_t level;
    // -1 above level 31.
    int16_t block_id;
};

// The guide segments of the rows walked, kept open while rows go on deeper
// than their level; blank rows never break them.
class guide_segment_builder {
public:
    // Levels whose guide would start right of `max_x` are not recorded.
    guide_segment_builder(sink_metrics const& m, double max_x) : metrics(m), max_x(max_x) {}

    void row(int16_t level, int16_t const* counters, double top, double height);
    void blank_row(double top);

    std::vector<guide_segment> segments;

private:
    sink_metrics metrics;
    double max_x;
    int previous_level = 0;
    bool pending = false;
    double pending_y = 0;
    // The segment open at each level.
    std::vector<size_t> open;
};

// The draw walk: a drawn_run per visible piece, the fold placeholders, the
// guide segments and the rectangles a wrapped token's background takes.
class draw_sink : public layout_observer {
public:
    // With `debug` the runs take the four fixed debug styles. A misspelled
    // word takes its run's style with a squiggle in `misspelling`, or the
    // misspelling style itself when `scaled`.
    draw_sink(sink_metrics const& m, rect const& clip, Styler* styler, bool debug, Style const& misspelling,
              bool scaled);

    bool wants_clusters() const override { return false; }
    void unit(layout_unit const& u) override;
    void piece(layout_piece const& p) override;
    void row(int16_t level, int16_t const* counters, double top, double height) override {
        guides.row(level, counters, top, height);
    }
    void blank_row(double top) override { guides.blank_row(top); }
    void block(int64_t position, double top) override;

    std::vector<drawn_run> runs;
    std::vector<fold_placeholder> placeholders;
    guide_segment_builder guides;
    std::unordered_map<Style const*, std::vector<rect>> continuations;

private:
    Style const* style_of(layout_run const* run);
    Style const* misspelled(Style const* style);
    // Gives the misspelled words of the last run recorded their style.
    void mark_misspellings(layout_piece const& p);

    sink_metrics metrics;
    rect clip;
    Styler* styler;
    bool debug;
    Style misspelling;
    bool scaled;
    std::deque<Style> misspelled_styles;
    std::unordered_map<Style const*, Style const*> misspelled_of;
    int block_count = 0;
    int run_in_block = 0;
    Style const* in_force = nullptr;
    bool have_last = false;
    double last_top = 0;
    double last_x1 = 0;
};

// The four debug styles: two a block, alternating between runs.
Style const& debug_style(int block, int run);

// One laid-out line as the gutter and the line highlight see it.
struct line_entry {
    int64_t line;
    int64_t start;
    int64_t end;
    double glyph_top;
    double top;
    double bottom;
    // A fold placeholder lies in the line.
    bool folded;
};

// The lines of the walk, one entry a line that shows rows; folded lines
// give none, and the line numbers after them skip them.
class line_rows_sink : public layout_observer {
public:
    line_rows_sink(TokenStorage const& storage, sink_metrics const& m) : storage(storage), metrics(m) {}

    bool wants_clusters() const override { return false; }
    void block(int64_t position, double top) override;
    void unit(layout_unit const& u) override;
    void piece(layout_piece const& p) override;
    // Emits the line still open when the walk ended, or the one line of an
    // empty text.
    void finish();

    std::vector<line_entry> lines;

private:
    TokenStorage const& storage;
    sink_metrics metrics;
    bool started = false;
    bool line_open = false;
    int64_t start = 0;
    double top = 0;
    double last_row_top = 0;
    bool folded = false;
    int64_t last_end = 0;
};

// The walks cut to regions: each visible piece, or the part of it inside
// one of the regions, goes to `part` with the region's index.
class region_cut_sink : public layout_observer {
public:
    region_cut_sink(sink_metrics const& m, rect const& clip, SelectionSet const& regions)
        : metrics(m), clip(clip), regions(regions) {}

    bool wants_clusters() const override { return false; }
    void unit(layout_unit const& u) override;
    void piece(layout_piece const& p) override;

    virtual void part(size_t region, double x0, double top, double x1, bool line_break) = 0;

protected:
    sink_metrics metrics;
    rect clip;

private:
    SelectionSet const& regions;
};

// One span a row for each region, the rows of the region shape.
class region_shape_sink : public region_cut_sink {
public:
    region_shape_sink(sink_metrics const& m, rect const& clip, SelectionSet const& regions);
    void part(size_t region, double x0, double top, double x1, bool line_break) override;

    // By region.
    std::vector<std::vector<row_span>> spans;
};

// The boxes of the parts, for fills and underlines.
class region_box_sink : public region_cut_sink {
public:
    using region_cut_sink::region_cut_sink;
    void part(size_t region, double x0, double top, double x1, bool line_break) override;

    struct box {
        double x0;
        double top;
        double x1;
        bool line_break;
    };
    std::vector<box> boxes;
};

// The inline objects' boxes.
class inline_box_sink : public layout_observer {
public:
    explicit inline_box_sink(rect const& clip) : clip(clip) {}
    bool wants_clusters() const override { return false; }
    void unit(layout_unit const& u) override;

    std::vector<layout_unit> boxes;

private:
    rect clip;
};
