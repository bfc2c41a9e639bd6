// The re-indentation checks: re-indenting the file as written must change
// nothing, and re-indenting it with every line's indentation removed must
// give the file back.

#include <algorithm>
#include <vector>

#include "core/settings.h"
#include "core/utf_conversions.h"
#include "core/value.h"
#include "tandril/text/services/syntax_test_checks.h"
#include "tandril/text/services/syntax_test_layout.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/detect_buffer_indentation.h"
#include "tandril/text/view/edit_scope.h"
#include "tandril/text/view/reindent_lines.h"

namespace {

// Each line with its line feed.
std::vector<std::u32string> lines_of(std::u32string const& text) {
    std::vector<std::u32string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        // Without a line feed `find` gives the largest value, and the minimum falls back to the
        // last character: for "ab" that is 1, so `end` is 2 and the whole rest is taken. The loop
        // condition keeps `size() - 1` from wrapping.
        std::size_t const end = std::min(text.find(U'\n', start), text.size() - 1) + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

// append_source_line adds its own line feed, so the line's own has to go first.
std::string without_line_feed(std::u32string const& line) {
    std::u32string_view text(line);
    if (!text.empty() && text.back() == U'\n') text.remove_suffix(1);
    return convert_utf32_to_utf8(u32substring(text.data(), text.data() + text.size()));
}

void reindent_everything(TextBufferView& view) {
    edit_scope edit(view, "reindent_tests");
    reindent_lines(view, false, false);
}

void compare(syntax_test_run& run, TextBuffer const& buffer, std::vector<std::u32string> const& wanted,
             char const* error) {
    std::vector<std::u32string> const got = lines_of(buffer.text());
    // Runs to the longer of the two, so added and lost lines are reported too. The absent side is
    // an empty string, which differs from every real line, as those hold at least one character.
    std::size_t const compared = std::max(wanted.size(), got.size());
    // The extra one stands for the check itself: ten lines count 11, and 22 when both checks run.
    run.outcome.assertion_count += static_cast<int32_t>(compared) + 1;
    std::u32string const missing;
    for (std::size_t i = 0; i < compared; ++i) {
        std::u32string const& before = i < wanted.size() ? wanted[i] : missing;
        std::u32string const& after = i < got.size() ? got[i] : missing;
        if (before == after) continue;
        int32_t const line = static_cast<int32_t>(i + 1);
        int32_t const width = digit_count(line);
        std::string out = test_location(run.path, line, 0);
        out += "\n";
        out += error;
        out += "\n";
        append_source_line(out, width, line, without_line_feed(before));
        out += "after reindent:\n";
        append_source_line(out, width, line, without_line_feed(after));
        run.outcome.messages.push_back(std::move(out));
    }
}

// "\t x\n" becomes "x\n" and a line of blanks becomes "\n", so the number of lines stays the same
// and compare() can pair them by index.
std::u32string unindented(std::vector<std::u32string> const& lines) {
    std::u32string out;
    // Every line ends with its line feed, which is never passed over.
    for (std::u32string const& line : lines) out.append(line, line.find_first_not_of(U" \t"));
    return out;
}

}  // namespace

void check_reindentation(syntax_test_run& run, SP<TextBuffer> buffer, std::u32string const& text) {
    SP<TextBufferView> const view = buffer->create_view(nullptr, true);
    bool use_tabs = false;
    unsigned int tab_size = 0;
    // The indentation found in the file goes into the view's settings before either check
    // re-indents. When none is detected, the settings stay as they were.
    if (detect_buffer_indentation(*buffer, &use_tabs, &tab_size)) {
        view->get_settings()->set("translate_tabs_to_spaces", value::make_bool(!use_tabs));
        view->get_settings()->set("tab_size", value::make_int(tab_size));
        view->get_settings()->notify_changed();
    }
    // Taken from `text` and not from the buffer, because the first check may change the buffer.
    std::vector<std::u32string> const wanted = lines_of(text);
    if (run.file.reindent_unchanged) {
        reindent_everything(*view);
        compare(run, *buffer, wanted, "error: line was changed by a reindent");
    }
    if (run.file.reindent_unindented) {
        // The size is read here, after the first check may have changed it, so the replacement
        // covers the whole buffer and nothing of the earlier reindent carries over.
        SelectionRegion whole(0, buffer->size());
        std::u32string const stripped = unindented(wanted);
        buffer->replace(whole, u32substring(stripped), true);
        reindent_everything(*view);
        // Compared with the lines as written, not with the stripped text that was put in.
        compare(run, *buffer, wanted, "error: line did not reach same indentation from an unindented state");
    }
}
