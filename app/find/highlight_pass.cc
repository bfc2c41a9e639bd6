#include "app/find/highlight_pass.h"

#include <algorithm>
#include <utility>

#include "core/clock.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/uregex/line_bound_pattern.h"
#include "tandril/text/uregex/uregex_flags.h"

highlight_pass::highlight_pass(TextBuffer const& buffer, std::u32string expression, uint32_t flags,
                               SelectionSet const& area, int64_t window)
    : buffer_(buffer), expression_(std::move(expression)), flags_(flags) {
    if (flags_ & REGEX_LITERAL)
        cut_ = cut::overlapping;
    else if (!(flags_ & REGEX_SINGLE_LINE) && is_line_bound_pattern(expression_, flags_))
        cut_ = cut::after_line_breaks;
    else
        cut_ = cut::none;
    // An overlapping window must reach past its overlap to move on.
    window_ = std::max<int64_t>({window, 1, 2 * static_cast<int64_t>(expression_.size())});
    if (area.empty())
        spans_.push_back(SelectionRegion(0, buffer_.size()));
    else
        for (SelectionRegion const& r : area) spans_.push_back(SelectionRegion(r.begin(), r.end()));
    from_ = spans_.front().a;
}

void highlight_pass::run_for(int64_t budget_us) {
    int64_t const until = time_now_microseconds() + budget_us;
    do {
        search_window();
    } while (!done() && time_now_microseconds() < until);
}

void highlight_pass::search_window() {
    SelectionRegion const span = spans_[next_span_];
    int64_t const lo = from_;
    int64_t hi = span.b;
    if (cut_ != cut::none && span.b - lo > window_) {
        hi = lo + window_;
        if (cut_ == cut::after_line_breaks) hi = std::min(span.b, buffer_.full_line_end(hi - 1));
    }
    bool const last = hi == span.b;
    result<SelectionSet> found =
        buffer_.find_all_within(expression_, flags_, SelectionSet(SelectionRegion(lo, hi)), nullptr, nullptr);
    if (!found.ok()) {
        error_ = found.error().message;
        matches_.clear();
        next_span_ = spans_.size();
        return;
    }
    int64_t end_of_last = lo;
    for (SelectionRegion const& match : found.value()) {
        // A match at a cut after a line break is empty and is the next
        // window's, which sees the text after it.
        if (!last && cut_ == cut::after_line_breaks && match.a >= hi) continue;
        keep(match);
        end_of_last = match.b;
    }
    if (last) {
        if (++next_span_ < spans_.size()) from_ = spans_[next_span_].a;
        return;
    }
    // A literal starting in the overlap did not fit this window; one that
    // ended in it was found.
    from_ = cut_ == cut::overlapping ? std::max(end_of_last, hi - static_cast<int64_t>(expression_.size()) + 1) : hi;
}

void highlight_pass::keep(SelectionRegion match) {
    // As one search of the regions in order: no empty match where the one
    // before ended.
    if (match.empty() && !matches_.empty() && matches_.regions().back().b == match.a) return;
    matches_.push_back(match);
}
