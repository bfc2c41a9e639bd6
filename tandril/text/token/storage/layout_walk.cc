/*
 * Places runs one after another by moving an x along the current row and a y down the rows,
 * telling an optional observer what lands where. A run is first cut at folds, then at tabs and
 * line breaks, and each remaining text part is put on the row, moved whole to a new one or broken
 * cluster by cluster. The state that outlives a run is the row's x and height, the line's
 * indentation and the indentation level counters; a block's exit state seeds the next block, so
 * blocks must be walked in text order with matching entry states.
 */
#include "tandril/text/token/storage/layout_walk.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "core/unicode/grapheme_cluster.h"
#include "render/unicode_font.h"
#include "tandril/text/token/storage/code_scope.h"
#include "tandril/text/token/storage/fold_data.h"
#include "tandril/text/token/storage/phantom_object.h"
#include "tandril/text/token/storage/tab_stops.h"
#include "tandril/text/token/storage/token_run.h"

namespace {

// Takes the font's size without paddings. The bounds are exclusive: 28 already gives 30.
double marker_width_for(double line_height) {
    if (line_height < 28) return 22;
    if (line_height < 44) return 30;
    if (line_height < 70) return 44;
    return 58;
}

bool has_tab_or_break(u32substring text) {
    return std::any_of(text.begin, text.end, [](char32_t c) { return c == U'\t' || c == U'\n'; });
}

int16_t indent_level_of(double columns) {
    // Written as a negation so that NaN gives 0 too; the cap below keeps the cast within int16_t.
    if (!(columns > 0)) return 0;
    return static_cast<int16_t>(std::min<double>(columns, std::numeric_limits<int16_t>::max()));
}

}  // namespace

bool layout_run::is_phantom() const { return flags & run_phantom; }

layout_params::layout_params(LayoutItem const& item)
    : font(item.font.get()),
      // Tab stops need a positive width; a layout without one gets one unit.
      tab_width(item.tab_width > 0 ? item.tab_width : 1),
      padding_top(item.padding_top),
      padding_bottom(item.padding_bottom),
      wrap_width(item.wrap_width),
      wraps(item.wrap_width < FLT_MAX),
      indent_wrapped_lines(item.indent_wrapped_lines),
      folds(nullptr),
      base_line_height(double(item.font->size) + item.padding_top + item.padding_bottom),
      fold_marker_width(marker_width_for(item.font->size)),
      line_break_width(item.font->cached_char_width(U'\n')) {
    // The item holds the folds as a plain counted object; anything else folds nothing.
    auto const* fold_data = dynamic_cast<FoldData const*>(item.folds.get());
    // Left null for an empty set, so that step can go straight to the run's cached width.
    if (fold_data && !fold_data->folded.empty()) folds = &fold_data->folded;
}

layout_state initial_layout_state(layout_params const& params) {
    layout_state state;
    state.line_height = params.base_line_height;
    return state;
}

layout_walker::layout_walker(layout_params const& params, layout_state const& entry, int64_t position,
                           layout_observer* observer, double top)
    : params_(params),
      font_(*params.font),
      x_(entry.x),
      y_(top),
      line_x_(entry.line_x),
      indent_(entry.indent),
      line_height_(entry.line_height),
      indent_done_(entry.indent_done),
      indent_level_(entry.indent_level),
      position_(position) {
    std::copy(std::begin(entry.level_histogram), std::end(entry.level_histogram), level_histogram_);
    observe(observer);
    if (params.folds) next_fold_ = params.folds->upper_bound(position) - params.folds->begin();
}

void layout_walker::observe(layout_observer* observer) {
    // The observer is asked for its wishes once, here; answers that change later in the walk are
    // not noticed.
    observer_ = observer;
    clusters_wanted_ = observer && observer->wants_clusters();
    nearest_x_ = observer ? observer->nearest_boundary_x() : std::numeric_limits<double>::quiet_NaN();
    clusters_after_ = observer ? observer->clusters_needed_after() : std::numeric_limits<int64_t>::min();
}

layout_state layout_walker::state() const {
    layout_state s;
    s.x = x_;
    s.line_x = line_x_;
    s.indent = indent_;
    s.line_height = line_height_;
    s.indent_done = indent_done_;
    s.indent_level = indent_level_;
    std::copy(std::begin(level_histogram_), std::end(level_histogram_), s.level_histogram);
    return s;
}

void layout_walker::step(layout_run const& run) {
    if (run.is_phantom()) {
        phantom(run);
        return;
    }
    int64_t const begin = position_;
    int64_t const end = begin + static_cast<int64_t>(run.text.length());
    SelectionSet const* const folds = params_.folds;
    if (folds) skip_passed_folds(begin);
    // No fold reaches into this run, so it is placed as one piece, measured only when its width is
    // unknown.
    if (!folds || next_fold_ == folds->size() || (*folds)[next_fold_].begin() >= end) {
        double const width = run.width >= 0 ? run.width : font_.width(run.text.begin, run.text.end, 0, 0);
        piece(run, run.text, width, begin);
        position_ = end;
        return;
    }
    // Cut the run where folded regions begin and end.
    for (int64_t p = begin; p < end;) {
        skip_passed_folds(p);
        if (next_fold_ < folds->size() && (*folds)[next_fold_].begin() <= p) {
            SelectionRegion const& fold = (*folds)[next_fold_];
            // A fold that began in an earlier run got its marker there, so here its text is just
            // skipped. With runs 0 to 8 and 8 to 15 and a fold 5 to 12, the first run places 0 to
            // 5 and the marker, and the second places 12 to 15.
            if (fold.begin() >= begin) fold_marker(fold.begin(), fold.end());
            p = std::min(end, fold.end());
            continue;
        }
        int64_t const stop = next_fold_ < folds->size() ? std::min(end, (*folds)[next_fold_].begin()) : end;
        u32substring const part(run.text.begin + (p - begin), run.text.begin + (stop - begin));
        // The run's cached width covers its whole text, so a part has to be measured anew.
        piece(run, part, font_.width(part.begin, part.end, 0, 0), p);
        p = stop;
    }
    // Moved only once the run is placed: newline finds its character by the distance from the
    // run's start.
    position_ = end;
}

void layout_walker::skip_passed_folds(int64_t position) {
    SelectionSet const& folds = *params_.folds;
    while (next_fold_ < folds.size() && (folds[next_fold_].end() <= position || folds[next_fold_].empty()))
        ++next_fold_;
}

void layout_walker::phantom(layout_run const& run) {
    if (SelectionSet const* const folds = params_.folds) {
        skip_passed_folds(position_);
        // A phantom at a fold's start is hidden with it, while one at the fold's end shows, that
        // fold having been passed by then.
        if (next_fold_ < folds->size() && (*folds)[next_fold_].begin() <= position_) return;
    }
    double const wrap = params_.wrap_width;
    uint8_t const kind = run.phantom_kind;
    layout_unit u{layout_unit::phantom, kind, position_, position_, 0, 0, 0, 0};
    bool const inline_kind = kind == 0 || kind == 4;
    double const available = kind == 1 ? wrap - x_ : wrap;
    // A phantom without an object takes no room.
    auto const [w, h] = run.phantom ? run.phantom->measure(run.source, available, x_) : std::pair<double, double>();
    // Phantoms outside the rows count as wide as the wrap width when narrower.
    double const block_width = w < wrap && params_.wraps ? wrap : w;
    if (inline_kind) {
        // Without the first test, a phantom too wide for a row would leave an empty row behind
        // even when it already stands at the row's start.
        if (x_ > indent_ && x_ + w >= wrap) {
            x_ = indent_;
            y_ += line_height_;
        }
        u.left_x = x_;
        u.left_top = y_;
        double const text_area = line_height_ - params_.padding_top - params_.padding_bottom;
        // Centres a phantom lower than the text area. With a line height of 20 and paddings of 2
        // and 2 the area is 16, so a height of 10 starts 3 below the top padding.
        u.band_top = y_ + params_.padding_top + (h < text_area ? (text_area - h) / 2 : 0);
        u.band_height = h;
        x_ += w;
        widest_ = std::max(widest_, x_);
        if (h > line_height_) {
            line_height_ = h;
        } else if (h + params_.padding_top > line_height_) {
            line_height_ = h + params_.padding_top;
        }
    } else if (kind == 3) {
        // This kind takes its room above the current row, which moves down by the phantom's
        // height.
        u.band_top = y_ + params_.padding_top;
        u.band_height = h;
        y_ += h;
        widest_ = std::max(widest_, block_width + x_);
    } else {
        // Read before line_height_ grows, so that several such phantoms on one row stack
        // downwards. The added height makes the next row start below them.
        u.band_top = y_ + line_height_ + params_.padding_top;
        u.band_height = h;
        line_height_ += h;
        if (kind == 1) {
            widest_ = std::max(widest_, x_ + w);
        } else if (kind == 2) {
            widest_ = std::max(widest_, block_width);
        } else {
            widest_ = std::max(widest_, block_width + x_);
        }
    }
    if (!inline_kind) {
        // A phantom of kind 2 spans the row from its start.
        u.left_x = kind == 2 ? 0 : x_;
        u.left_top = y_;
    }
    u.right_x = x_;
    u.right_top = y_;
    report(u);
}

void layout_walker::piece(layout_run const& run, u32substring text, double width, int64_t position) {
    if (text.empty()) return;
    if (run.no_tab_or_break || !has_tab_or_break(text)) {
        text_piece(run, text, width, position);
        return;
    }
    // Tabs go to their stops, so such a piece is laid out cluster by cluster.
    for (char32_t const* p = text.begin; p != text.end;) {
        int64_t const at = position + (p - text.begin);
        if (*p == U'\n') {
            newline(run, at);
            ++p;
            continue;
        }
        // The advance is taken from line_x_, which runs on across wraps, so wrapping a line does
        // not shift its tab stops.
        char32_t const* const q = next_grapheme_boundary(p, text.end);
        text_piece(run, u32substring(p, q), cluster_width(p, q, line_x_), at);
        p = q;
    }
}

void layout_walker::text_piece(layout_run const& run, u32substring text, double width, int64_t position) {
    // Must come before placing: it needs line_x_ at the piece's start, and the wrap below uses the
    // indentation it finds.
    if (!indent_done_) track_indentation(run, text);
    double const wrap = params_.wrap_width;
    // Reaching the wrap width exactly counts as not fitting. With a wrap at 100, an indentation of
    // 10 and x at 80, a non-code piece 30 wide moves whole to the next row and spans 10 to 40; one
    // 95 wide would not fit there either and is broken up from 80 on.
    if (x_ + width >= wrap) {
        double const start = indent_ + (run_wraps_as_code(run) ? params_.tab_width : 0);
        if (!(start + width < wrap)) {
            break_piece(run, text, position);
            widest_ = std::max(widest_, x_);
            // break_piece advances a copy of line_x_, so the member moves once, here.
            line_x_ += width;
            return;
        }
        new_row(start);
    }
    double const left = x_;
    x_ += width;
    report_piece(run, text, position, left, x_);
    if (clusters_wanted_) report_clusters(text, left, x_, position);
    widest_ = std::max(widest_, x_);
    line_x_ += width;
}

void layout_walker::track_indentation(layout_run const& run, u32substring text) {
    double const blanks = leading_whitespace_width(text, line_x_, font_, params_.tab_width);
    if (params_.indent_wrapped_lines) indent_ += blanks;
    // An all-blank run leaves the indentation open, so that the next run of the line can add to
    // it.
    if (run.flags & run_all_blank) return;
    indent_done_ = true;
    // Taking one unit off before rounding up lets a line stand slightly past a stop: with a tab
    // width of 4, blanks of 8 or 9 give level 2 and 10 gives level 3.
    int16_t const level = indent_level_of(std::ceil((line_x_ + blanks - 1) / params_.tab_width));
    if (indent_level_ > level) {
        // The indentation dropped through every level down to this one.
        for (int l = std::min<int>(indent_level_, 31); l >= level; --l) {
            if (level_histogram_[l] < std::numeric_limits<int16_t>::max()) ++level_histogram_[l];
        }
    }
    indent_level_ = level;
    report_row();
}

void layout_walker::break_piece(layout_run const& run, u32substring text, int64_t position) {
    double line_x = line_x_;
    for (char32_t const* p = text.begin; p != text.end;) {
        char32_t const* const q = next_grapheme_boundary(p, text.end);
        double const width = cluster_width(p, q, line_x);
        // A cluster at the row's start is placed even if it is too wide, so each row takes at
        // least one. With a wrap at 100, x at 80 and clusters 12 wide, the first ends at 92 and
        // the second starts a new row.
        if (x_ > indent_ && x_ + width >= params_.wrap_width) new_row(indent_);
        int64_t const at = position + (p - text.begin);
        report_piece(run, u32substring(p, q), at, x_, x_ + width);
        if (clusters_wanted_)
            report({layout_unit::cluster, 0, at, position + (q - text.begin), x_, y_, x_ + width, y_});
        x_ += width;
        widest_ = std::max(widest_, x_);
        line_x += width;
        p = q;
    }
}

void layout_walker::fold_marker(int64_t begin, int64_t end) {
    double const width = params_.fold_marker_width;
    if (x_ + width >= params_.wrap_width) new_row(indent_);
    report({layout_unit::fold_marker, 0, begin, end, x_, y_, x_ + width, y_});
    x_ += width;
    widest_ = std::max(widest_, x_);
}

void layout_walker::newline(layout_run const& run, int64_t position) {
    double const width = params_.line_break_width;
    if (observer_) {
        // Indentation still open at the line break means that no run with other than blank text
        // was placed on the line.
        if (!indent_done_) observer_->blank_row(y_);
        char32_t const* const at = run.text.begin + (position - position_);
        report_piece(run, u32substring(at, at + 1), position, x_, x_ + width);
    }
    widest_ = std::max(widest_, x_ + width);
    // Reported before the reset below, while x_, y_ and line_height_ still describe the row being
    // ended.
    report({layout_unit::line_break, 0, position, position + 1, x_, y_, 0, y_ + line_height_});
    x_ = 0;
    y_ += line_height_;
    line_height_ = params_.base_line_height;
    line_x_ = 0;
    indent_ = 0;
    // The level and its counters are kept, since the next line's indentation is compared with this
    // one's.
    indent_done_ = false;
}

void layout_walker::new_row(double start_x) {
    x_ = start_x;
    // The finished row's height, including what phantoms added, has to go into y_ before it is
    // reset.
    y_ += line_height_;
    line_height_ = params_.base_line_height;
    report_row();
}

bool layout_walker::run_wraps_as_code(layout_run const& run) const {
    // The flags hold the answer when it is known, which saves asking the scope.
    if (run.flags & run_code_known) return run.flags & run_is_code;
    return scope_is_code(run.scope);
}

double layout_walker::cluster_width(char32_t const* begin, char32_t const* end, double line_x) {
    if (end - begin == 1)
        return *begin == U'\t' ? tab_advance(line_x, params_.tab_width) : font_.cached_char_width(*begin);
    if (*begin != U'\t') return font_.width(begin, end, 0, 0);
    // A cluster that starts with a tab and has more characters is summed one by one, each tab
    // measured from where it stands.
    double width = 0;
    for (char32_t const* p = begin; p != end; ++p)
        width += *p == U'\t' ? tab_advance(line_x + width, params_.tab_width) : font_.cached_char_width(*p);
    return width;
}

void layout_walker::report_clusters(u32substring text, double left, double right, int64_t position) {
    int64_t const end = position + static_cast<int64_t>(text.length());
    // One report for the whole text is enough when it ends by the position the observer gave, or
    // when no inner boundary can matter to its x.
    if (end <= clusters_after_ || ends_suffice(text, left, right)) {
        report({layout_unit::cluster, 0, position, end, left, y_, right, y_});
        return;
    }
    // A line x of 0 will do for the widths below: text that gets here either has no tab or is a
    // single cluster, whose end is `right`.
    double x = left;
    for (char32_t const* p = text.begin; p != text.end;) {
        char32_t const* const q = next_grapheme_boundary(p, text.end);
        // The last cluster ends where the piece does.
        double const next = q == text.end ? right : x + cluster_width(p, q, 0);
        report({layout_unit::cluster, 0, position + (p - text.begin), position + (q - text.begin), x, y_, next, y_});
        x = next;
        p = q;
    }
}

// Whether no inner boundary of the text, placed as report_clusters places
// it, is nearer the observer's x than the text's nearer end, or as near as
// its start: boundaries only move right, but the last one is put at the
// text's end, which shaping may have drawn in.
bool layout_walker::ends_suffice(u32substring text, double left, double right) {
    double const target = nearest_x_;
    if (std::isnan(target)) return false;
    if (target <= left) {
        char32_t const* const first_end = next_grapheme_boundary(text.begin, text.end);
        if (first_end == text.end) return true;
        double const next = left + cluster_width(text.begin, first_end, 0);
        // Only the first inner boundary needs checking, as later ones lie no further left. The
        // comparison is strict because the later of equally near boundaries wins: a first cluster
        // of no width ties with the start and needs the separate clusters.
        return std::fabs(next - target) > std::fabs(left - target);
    }
    // An x strictly inside the text may be nearest to an inner boundary, so the clusters are
    // needed.
    if (target < right) return false;
    double x = left;
    for (char32_t const* p = text.begin; p != text.end;) {
        char32_t const* const q = next_grapheme_boundary(p, text.end);
        if (q == text.end) return true;
        x += cluster_width(p, q, 0);
        // The summed widths can overshoot the shaped end: with `right` at 50, an inner boundary at
        // 52 is nearer to an x of 55 than the end is.
        if (x > right) return false;
        p = q;
    }
    return true;
}

void measure_block(layout_params const& params, layout_run const* runs, size_t count, int64_t first_position,
                   BlockLayoutRecord* record) {
    // record->entry must be filled in beforehand. The walk starts at y 0, so the heights are
    // relative to the block.
    layout_walker walker(params, record->entry, first_position);
    for (size_t i = 0; i < count; ++i) walker.step(runs[i]);
    record->exit = walker.state();
    record->rows_height = walker.y();
    // Kept apart from rows_height, which stops at the top of the last row: that row is still open,
    // and the next block may go on in it.
    record->open_row_height = walker.line_height();
    record->widest_row = walker.widest();
}
