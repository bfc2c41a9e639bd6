/*
 * Turns lines of text into file positions by matching two patterns from the view's settings.
 * find_result_at() is the core: it tries the file pattern on the point's line, then the line
 * pattern, and for the latter walks up to the nearest line that the file pattern matches to get
 * the path. goto_result_on_line() and next_result() pass one such result to the opener, while
 * find_all_results() searches the whole buffer and asks find_result_at() about the matches. The
 * settings are read anew in each call, so a changed pattern counts from the next one on.
 */
#include "tandril/text/control/results/find_result.h"

#include <limits>
#include <utility>

#include "core/log.h"
#include "core/path_functions.h"
#include "core/settings.h"
#include "core/utf_conversions.h"
#include "plugin/api_log.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/uregex/uregex.h"
#include "tandril/text/view/find_and_select.h"
#include "tandril/text/view/find_options.h"
#include "tandril/text/view/status_message.h"

namespace {

// A setting that is absent or not a string reads as empty, which the callers take as not set.
std::string string_setting(TextBufferView const& view, char const* key) {
    value const* const found = view.get_settings()->get(key);
    return found && found->kind() == vkSTRING ? found->as_string() : std::string();
}

struct result_patterns {
    std::string file;
    std::string line;
    std::string base_dir;
};

result_patterns read_patterns(TextBufferView const& view) {
    result_patterns patterns{string_setting(view, "result_file_regex"), string_setting(view, "result_line_regex"),
                             string_setting(view, "result_base_dir")};
    // The base is converted here and the file name in result_path(), so that both have the same
    // form when they are joined.
    if (!patterns.base_dir.empty()) patterns.base_dir = convert_from_native_path(patterns.base_dir);
    return patterns;
}

void log_regex_error(basic_error const& error, std::string const& pattern) {
    CORVANE_LOG_HERE << "error " << error.message << " in regex: " << pattern;
}

// The groups of the pattern's first match in the text, group 0 the whole
// match; empty when it does not match or fails (failures are logged).
std::vector<std::u32string> search_groups(std::string const& pattern, std::u32string const& text) {
    result<uregex> const compiled = uregex::parse(convert_utf8_to_utf32(pattern), 0);
    if (!compiled.ok()) {
        log_regex_error(compiled.error(), pattern);
        return {};
    }
    std::vector<u32substring> spans;
    result<bool> const found = uregex::search(compiled.value(), text, 0, &spans);
    if (!found.ok()) {
        log_regex_error(found.error(), pattern);
        return {};
    }
    std::vector<std::u32string> groups;
    if (!found.value()) return groups;
    for (u32substring const& span : spans) {
        // A group that took no part in the match becomes an empty string instead of being left
        // out, so that the later groups keep their numbers: (a)|(b) on "b" gives "b", "", "b".
        bool const took_part = span.begin && span.end && span.begin <= span.end;
        groups.push_back(took_part ? std::u32string(span.begin, span.end) : std::u32string());
    }
    return groups;
}

std::u32string group(std::vector<std::u32string> const& groups, size_t index) {
    // A pattern may have fewer groups than are asked for. A missing one reads as empty, which
    // leading_number() turns into 0.
    return index < groups.size() ? groups[index] : std::u32string();
}

// The leading decimal digits; 0 without any, the largest row beyond it.
int32_t leading_number(std::u32string const& text) {
    int64_t number = 0;
    for (char32_t c : text) {
        if (c < U'0' || c > U'9') break;
        number = number * 10 + (c - U'0');
        // Tested after each digit, so that number cannot outgrow int64_t however long the run of
        // digits is. "12a" gives 12, "a12" gives 0 and "99999999999" gives 2147483647.
        if (number > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(number);
}

std::string result_path(std::u32string const& file, std::string const& base_dir) {
    std::string const text = convert_utf32_to_utf8(u32substring(file));
    // Returned before the join, which would make a path below base_dir out of a buffer name.
    if (!text.empty() && text[0] == '<') return text;
    return make_full_path(base_dir, convert_from_native_path(text));
}

std::string utf8(std::u32string const& text) { return convert_utf32_to_utf8(u32substring(text)); }

std::u32string line_text(TextBuffer const& buffer, int64_t point) {
    return buffer.substr(SelectionRegion(buffer.line_start(point), buffer.line_end(point)));
}

bool file_line_result(std::vector<std::u32string> const& groups, std::u32string const& line,
                      result_patterns const& patterns, result_location* out) {
    // Groups 1 file, 2 row, 3 column, 4 message.
    out->path = result_path(group(groups, 1), patterns.base_dir);
    // A missing row does not refuse the result here, unlike under the line pattern: a line that
    // names only a file is a result with row 0.
    out->row = leading_number(group(groups, 2));
    out->column = leading_number(group(groups, 3));
    // The size includes group 0, so a pattern with four groups gives 5. With fewer groups the
    // whole line becomes the message and is not meant for the status.
    out->message_is_status = groups.size() > 4;
    out->message = out->message_is_status ? groups[4] : line;
    if (api_get_log_result_regex()) {
        CORVANE_LOG_HERE << "found result file, line, col of [" << utf8(group(groups, 1)) << "], ["
                         << utf8(group(groups, 2)) << "], [" << utf8(group(groups, 3)) << "] full path: " << out->path;
    }
    return true;
}

}  // namespace

bool find_result_at(TextBufferView& view, int64_t point, result_location* out) {
    TextBuffer const& buffer = *view.buffer;
    result_patterns const patterns = read_patterns(view);
    // The line pattern is of no use alone, since it has no path to give.
    if (patterns.file.empty()) {
        if (api_get_log_result_regex()) CORVANE_LOG_HERE << "no result_file_regex";
        return false;
    }
    std::u32string const line = line_text(buffer, point);
    std::vector<std::u32string> const file_groups = search_groups(patterns.file, line);
    // The file pattern goes first, so a line that both patterns match is taken with its own path
    // and not with that of a line above.
    if (!file_groups.empty()) return file_line_result(file_groups, line, patterns, out);
    if (patterns.line.empty()) return false;

    // Groups 1 row, 2 column, 3 message, under the nearest file line above.
    std::vector<std::u32string> const line_groups = search_groups(patterns.line, line);
    if (line_groups.empty()) return false;
    int32_t const row = leading_number(group(line_groups, 1));
    // 0 stands for a group without leading digits or a written 0. Rows count from 1, so neither
    // names a place.
    if (row == 0) return false;
    std::u32string const message = group(line_groups, 3);
    // Each round steps to the start of the line before, and the walk ends once the line at 0 has
    // been tried. With lines starting at 0, 10 and 25 and the point at 30, the lines at 10 and
    // then 0 are tested.
    for (int64_t start = buffer.line_start(point); start > 0;) {
        start = buffer.line_start(start - 1);
        std::u32string const above = line_text(buffer, start);
        std::vector<std::u32string> const header = search_groups(patterns.file, above);
        if (header.empty()) continue;
        out->path = result_path(group(header, 1), patterns.base_dir);
        out->row = row;
        out->column = leading_number(group(line_groups, 2));
        out->message_is_status = line_groups.size() > 3;
        // An absent or empty message group gives the text of the file line instead.
        out->message = message.empty() ? above : message;
        if (api_get_log_result_regex()) {
            CORVANE_LOG_HERE << "found result file: " << utf8(group(header, 1)) << " line: " << out->row
                             << " col: " << out->column << " full path: " << out->path;
        }
        return true;
    }
    return false;
}

namespace {

void open_result(result_location const& found, result_opener& open) {
    if (found.message_is_status) set_status_message(utf8(found.message));
    open(found, 0);
}

}  // namespace

bool goto_result_on_line(TextBufferView& view, result_opener& open) {
    SelectionSet const& selection = view.selection();
    result_location found;
    // The empty selection is ruled out first, because back() needs at least one region.
    if (selection.empty() || !find_result_at(view, selection.regions().back().b, &found)) {
        set_status_message("No result on current line");
        return false;
    }
    open_result(found, open);
    return true;
}

bool next_result(TextBufferView& view, bool forward, result_opener& open) {
    result_patterns const patterns = read_patterns(view);
    if (patterns.file.empty()) return false;
    // With a line pattern the search stops at its matches alone; the file lines then serve only as
    // headers, from which find_result_at() takes the path.
    std::string const& pattern = patterns.line.empty() ? patterns.file : patterns.line;
    uint32_t const options = find_regex | find_case_sensitive | (forward ? 0u : static_cast<uint32_t>(find_reverse));
    if (!find_and_select(view, SelectionSet(), convert_utf8_to_utf32(pattern), options)) {
        set_status_message("No more results");
        return false;
    }
    result_location found;
    // The start of the match decides the line, also when the match runs over several. If that line
    // gives no result, for instance because its row is 0, the match stays selected and nothing is
    // opened.
    if (!find_result_at(view, view.selection().regions().back().begin(), &found)) return false;
    open_result(found, open);
    return true;
}

std::vector<result_location> find_all_results(TextBufferView& view, bool with_text) {
    std::vector<result_location> entries;
    result_patterns const patterns = read_patterns(view);
    if (patterns.file.empty()) return entries;
    bool const by_line = !patterns.line.empty();
    std::string const& pattern = by_line ? patterns.line : patterns.file;
    TextBuffer const& buffer = *view.buffer;
    result<SelectionSet> const matches = buffer.find_all(convert_utf8_to_utf32(pattern), 0, nullptr, nullptr);
    if (!matches.ok()) {
        CORVANE_LOG_HERE << "error: " << matches.error().message << " from setting "
                         << (by_line ? "result_line_regex" : "result_file_regex") << ".";
        return entries;
    }
    int64_t const size = buffer.size();
    for (SelectionRegion const& match : matches.value()) {
        result_location entry;
        bool found = false;
        // A match over several lines: the last line that gives a result wins.
        for (int64_t position = match.begin(); position <= size;) {
            // The call stands before the || so that it still runs once found is true. A call that
            // fails leaves entry untouched, so the last success survives.
            found = find_result_at(view, position, &entry) || found;
            int64_t const next = buffer.full_line_end(position);
            // Ends at the end of the buffer, and also where full_line_end() gets no further, which
            // would otherwise loop forever.
            if (next <= position || next >= size) break;
            // With a result in hand the walk ends with the match: for lines at 0, 10 and 20 and a
            // match from 3 to 15, positions 3 and 10 are read, and then 20 lies past the match.
            if (found && next >= match.end()) break;
            position = next;
        }
        // The search ran over the whole buffer, but find_result_at() matches the text of one line,
        // so a match here need not give a result there.
        if (!found) continue;
        // Several matches on one line all read that line's first match and so give equal entries
        // in a row. Comparing with the entry just before is enough for these.
        if (!with_text && !entries.empty() && entries.back().path == entry.path && entries.back().row == entry.row &&
            entries.back().column == entry.column) {
            continue;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}
