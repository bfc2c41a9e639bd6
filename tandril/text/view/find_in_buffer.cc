/*
 * Finds one match for the find commands and reports failures and wrapping in the status. There are
 * three paths: in a selection all matches are collected and one is picked, backwards the last
 * match before the point is taken, and forwards the search runs from the point and, if wrapping,
 * again from 0. Whichever path is taken, a result with a negative `a` means nothing was found, and
 * the expansion of the chosen match alone reaches the caller.
 */
#include "tandril/text/view/find_in_buffer.h"

#include <algorithm>

#include "core/utf_conversions.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/escape_for_message.h"
#include "tandril/text/view/find_options.h"
#include "tandril/text/view/find_pattern.h"
#include "tandril/text/view/status_message.h"

namespace {

SelectionRegion const no_match(-1, -1);

char const* wrap_message(bool in_selection) {
    return in_selection ? "Wrapped past end of selection" : "Wrapped past end of file";
}

// The index of the match to take among `matches` (in order), or -1.
int64_t pick_match(SelectionSet const& matches, int64_t start, bool allow_at_start, bool reverse, bool wrap,
                   bool* wrapped) {
    auto const& all = matches.regions();
    auto const count = static_cast<int64_t>(all.size());
    // For matches beginning at 5, 12 and 20 and a start of 12, backwards takes index 0, forwards
    // index 1 if a match at the start is allowed and index 2 if not. `allow_at_start` has no
    // effect backwards.
    if (reverse) {
        for (int64_t i = count - 1; i >= 0; --i)
            if (all[i].begin() < start) return i;
    } else {
        for (int64_t i = 0; i < count; ++i)
            if (all[i].begin() > start || (allow_at_start && all[i].begin() == start)) return i;
    }
    // The count must be tested as well: wrapping forwards over no matches would otherwise return
    // index 0 of an empty set.
    if (!wrap || count == 0) return -1;
    *wrapped = true;
    return reverse ? count - 1 : 0;
}

// The last match starting before `start`; with `wrap`, the last of all when
// none does.
result<SelectionRegion> find_previous(TextBuffer const& buffer, std::u32string const& pattern, uint32_t flags,
                                      int64_t start, bool wrap, std::u32string const* format,
                                      std::vector<std::u32string>* texts, bool* wrapped) {
    result<SelectionRegion> found = buffer.find_last_before(pattern, flags, start, format, texts);
    if (!found.ok() || found.value().a >= 0 || !wrap) return found;
    // One past the size, because the limit is exclusive: an empty match at the very end of the
    // text begins at size() and must count too.
    found = buffer.find_last_before(pattern, flags, buffer.size() + 1, format, texts);
    *wrapped = found.ok() && found.value().a >= 0;
    return found;
}

}  // namespace

std::string unable_to_find_message(std::u32string const& pattern, bool in_selection) {
    std::string message = "Unable to find " + escape_for_message(convert_utf32_to_utf8(u32substring(pattern)));
    if (in_selection) message += " in selection";
    return message;
}

SelectionRegion find_in_buffer(TextBufferView& view, SelectionSet const& within, std::u32string const& text,
                               int64_t start, bool allow_at_start, uint32_t options,
                               std::u32string const* replacement, std::vector<std::u32string>* expansions) {
    clear_status_message();
    TextBuffer const& buffer = *view.buffer;
    uint32_t flags = 0;
    std::u32string const pattern = find_pattern_for_options(text, options, &flags);
    std::u32string format;
    if (replacement) format = find_replacement_format(*replacement, options);
    // Expansions are produced only if the caller gives both a replacement and a place to put the
    // result; each later use of `texts` depends on this pointer.
    std::u32string const* const format_given = replacement && expansions ? &format : nullptr;
    bool const reverse = options & find_reverse;
    bool const wrap = options & find_wrap;
    bool const in_selection = !within.empty();

    std::vector<std::u32string> texts;
    SelectionRegion found = no_match;
    if (in_selection) {
        result<SelectionSet> matches = buffer.find_all_within(pattern, flags, within, format_given, &texts);
        if (!matches.ok()) {
            set_status_message(matches.error().message);
            return no_match;
        }
        bool wrapped = false;
        // The index is valid for `texts` as well as for the matches, since both are in the same
        // order.
        int64_t const i = pick_match(matches.value(), start, allow_at_start, reverse, wrap, &wrapped);
        if (i >= 0) {
            found = matches.value()[static_cast<size_t>(i)];
            // Only the expansion of the match taken: the caller replaces that one.
            if (format_given) expansions->push_back(std::move(texts[static_cast<size_t>(i)]));
            if (wrapped) set_status_message(wrap_message(in_selection));
        }
    } else if (reverse) {
        bool wrapped = false;
        result<SelectionRegion> last =
            find_previous(buffer, pattern, flags, start, wrap, format_given, &texts, &wrapped);
        if (!last.ok()) {
            set_status_message(last.error().message);
            return no_match;
        }
        found = last.value();
        // A wrapped search has used `texts` twice, so the expansion belonging to this match is the
        // last one.
        if (found.a >= 0 && format_given) expansions->push_back(std::move(texts.back()));
        if (wrapped) set_status_message(wrap_message(false));
    } else {
        int64_t const size = buffer.size();
        int64_t point = 0;
        if (size > 0) {
            point = allow_at_start ? start : start + 1;
            // Valid points run from 0 to size, hence the modulus size + 1. With size 10, wrapping
            // turns 11 into 0 and -1 into 10; the extra addition is there because % keeps the sign
            // of a negative point. Without wrapping, 11 becomes 10 and -1 becomes 0. An empty
            // buffer skips this and searches from 0.
            point = wrap ? (point % (size + 1) + size + 1) % (size + 1) : std::clamp<int64_t>(point, 0, size);
        }
        result<SelectionRegion> first = buffer.find_from(pattern, flags, point, format_given, &texts);
        if (!first.ok()) {
            set_status_message(first.error().message);
            return no_match;
        }
        found = first.value();
        if (found.a < 0 && start != 0 && wrap) {
            result<SelectionRegion> again = buffer.find_from(pattern, flags, 0, format_given, &texts);
            if (again.ok()) {
                found = again.value();
                // Set even if the second search finds nothing; the message for a failed search
                // then replaces it below.
                set_status_message(wrap_message(false));
            }
        }
        if (found.a >= 0 && format_given) expansions->push_back(std::move(texts.back()));
    }
    if (found.a < 0) {
        set_status_message(unable_to_find_message(pattern, in_selection));
        return no_match;
    }
    return found;
}
