#pragma once
// The layout walk: lays runs of text out in rows, one run after another, the
// way a view shows them: tab stops, wrapping at the wrap width (continuation
// rows start at the line's indentation, code one tab stop further in),
// phantoms between and inside rows, and folded text drawn as one marker.
//
// The walk takes the runs as a plain sequence, so the token storage can hand
// it one block at a time: the state at a block's end is the state the next
// block starts from, and a block's record (its rows' heights, its widest row,
// its exit state) is what measure_block gives.
//
// Line breaks are runs of their own. Coordinates are layout units; x grows to
// the right from the text's left edge, y downwards from the walk's start.

#include <cstddef>
#include <cstdint>
#include <limits>

#include "core/u32substring.h"
#include "tandril/text/token/storage/layout_tracker.h"

class PhantomObject;
class SelectionSet;
class UnicodeFont;
struct ScopeName;
struct TokenRun;

// One run as the walk reads it.
struct layout_run {
    // Empty for a phantom.
    u32substring text;
    ScopeName const* scope = nullptr;
    // token_run_flags: run_all_blank, run_code_known and run_is_code are read;
    // run_phantom marks a phantom.
    uint8_t flags = 0;
    // The run's width in the layout's font, or negative when not known (the
    // walk then measures it).
    float width = -1;
    // Known to hold neither a tab nor a line break, so that the walk need not
    // read the characters to find out.
    bool no_tab_or_break = false;
    // Phantoms: the object that tells their size, and their layout kind.
    PhantomObject* phantom = nullptr;
    uint8_t phantom_kind = 0;
    // The storage's run, handed to the phantom's size query; may be null.
    TokenRun const* source = nullptr;

    bool is_phantom() const;
};

// A layout's parameters as the walk uses them, read from its LayoutItem,
// which must have a font; the item outlives the parameters.
struct layout_params {
    explicit layout_params(LayoutItem const& item);

    UnicodeFont* font;
    double tab_width;
    double padding_top;
    double padding_bottom;
    double wrap_width;
    bool wraps;
    bool indent_wrapped_lines;
    // Null when nothing is folded.
    SelectionSet const* folds;
    // Font line height plus both paddings.
    double base_line_height;
    double fold_marker_width;
    // The font's width of a line break, looked up once rather than at every
    // line.
    double line_break_width;
};

// The state the first block of a text starts from.
layout_state initial_layout_state(layout_params const& params);

// Something the walk placed, as the hit test and locating see it. Positions
// are character positions; a point is an x and the top of its visual row.
struct layout_unit {
    enum kind_t : uint8_t {
        // A grapheme cluster (a tab is one): [begin, end) from left to right.
        cluster,
        // The line break at begin: left is the end of its row, right the
        // start of the next row.
        line_break,
        // Folded text [begin, end) drawn as a marker from left to right.
        fold_marker,
        // A phantom at begin == end; its band is the vertical stretch it
        // takes, for the hit test.
        phantom,
    };

    kind_t kind;
    uint8_t phantom_kind = 0;
    int64_t begin;
    int64_t end;
    double left_x;
    double left_top;
    double right_x;
    double right_top;
    double band_top = 0;
    double band_height = 0;
};

// A part of a run placed on one row, as drawing sees it: a text part, a
// single tab, a single line break, or a cluster of a part broken at the wrap.
struct layout_piece {
    int64_t position;
    u32substring text;
    layout_run const* run;
    // The line's leading white space had not ended when it was placed.
    bool leading_blank;
    double x0;
    // The top of its row.
    double top;
    double x1;
};

class layout_observer {
public:
    virtual ~layout_observer() = default;
    // Units come in text order. Clusters are reported only to observers
    // that want them; line breaks, fold markers and phantoms to every one.
    virtual void unit(layout_unit const& u) = 0;
    virtual bool wants_clusters() const { return true; }
    // An observer that looks only for the cluster boundary nearest an x,
    // the later of equally near ones, gives that x (NaN: none). Text placed
    // wholly on one side of it, none of whose inner boundaries could be
    // nearer than its ends, then comes as one cluster.
    virtual double nearest_boundary_x() const { return std::numeric_limits<double>::quiet_NaN(); }
    // An observer that needs the clusters only of text ending after a
    // position gives it: text placed in one piece that ends by it comes as
    // one cluster.
    virtual int64_t clusters_needed_after() const { return std::numeric_limits<int64_t>::min(); }
    virtual void piece(layout_piece const&) {}
    // A row begins or the line's leading white space ends: `level` is the
    // indentation level then in force and `counters` the guide block
    // counters of levels 0 to 31; `top` and `height` are the row's.
    virtual void row(int16_t level, int16_t const* counters, double top, double height) {
        (void)level;
        (void)counters;
        (void)top;
        (void)height;
    }
    // The walk enters a block that starts at `position` and `top`.
    virtual void block(int64_t position, double top) {
        (void)position;
        (void)top;
    }
    // A line break ends a line that held only white space.
    virtual void blank_row(double top) { (void)top; }
};

class layout_walker {
public:
    // Starts at `position` from `entry`, at y `top`; the observer, when
    // given, hears of every unit placed.
    layout_walker(layout_params const& params, layout_state const& entry, int64_t position,
                 layout_observer* observer = nullptr, double top = 0);

    void step(layout_run const& run);
    // From here on `observer` hears of every unit placed.
    void observe(layout_observer* observer);

    layout_state state() const;
    // The position of the next run.
    int64_t position() const { return position_; }
    // Top of the current visual row.
    double y() const { return y_; }
    double line_height() const { return line_height_; }
    // The greatest x reached.
    double widest() const { return widest_; }

private:
    // Moves next_fold_ past the folds that end by `position` or are empty.
    void skip_passed_folds(int64_t position);
    void phantom(layout_run const& run);
    void piece(layout_run const& run, u32substring text, double width, int64_t position);
    void text_piece(layout_run const& run, u32substring text, double width, int64_t position);
    void break_piece(layout_run const& run, u32substring text, int64_t position);
    void track_indentation(layout_run const& run, u32substring text);
    void fold_marker(int64_t begin, int64_t end);
    void newline(layout_run const& run, int64_t position);
    void new_row(double start_x);
    bool run_wraps_as_code(layout_run const& run) const;
    double cluster_width(char32_t const* begin, char32_t const* end, double line_x);
    void report_clusters(u32substring text, double left, double right, int64_t position);
    bool ends_suffice(u32substring text, double left, double right);
    void report(layout_unit const& u) {
        if (observer_) observer_->unit(u);
    }
    void report_piece(layout_run const& run, u32substring text, int64_t position, double x0, double x1) {
        if (observer_) observer_->piece({position, text, &run, !indent_done_, x0, y_, x1});
    }
    void report_row() {
        if (observer_) observer_->row(indent_level_, level_histogram_, y_, line_height_);
    }

    layout_params const& params_;
    UnicodeFont& font_;
    layout_observer* observer_ = nullptr;
    bool clusters_wanted_ = false;
    double nearest_x_ = 0;
    int64_t clusters_after_ = 0;
    double x_;
    double y_ = 0;
    double line_x_;
    double indent_;
    double line_height_;
    bool indent_done_;
    int16_t indent_level_;
    int16_t level_histogram_[32];
    // The next folded region that ends after the position.
    size_t next_fold_ = 0;
    int64_t position_;
    double widest_ = 0;
};

// Lays out one block's runs from record->entry and fills in the rest of the
// record's own fields (exit state, rows height, open row height, widest
// row); the subtree fields are the storage's.
void measure_block(layout_params const& params, layout_run const* runs, size_t count, int64_t first_position,
                   BlockLayoutRecord* record);
