/*
 * Writes a search's reports as text pieces: a header, one block a file, then a footer. A file's
 * block is built line by line, with long lines cut around their matches, and the match regions are
 * computed alongside as offsets into the same piece. The functions that write lines append to one
 * shared string, so its length at each step gives the place of the next region. The counters
 * gathered in on_file feed the footer, after which the handler deletes itself and the record with
 * it.
 */
#include "file_search/textual_results_handler.h"

#include <algorithm>
#include <cstdio>

#include "core/path_functions.h"
#include "core/utf_conversions.h"

namespace {

std::u32string wide(std::string const& text) { return convert_utf8_to_utf32(substring(text)); }

std::u32string number(uint64_t n) { return wide(std::to_string(n)); }

// Appends the marker that stands for `skipped` characters and returns true,
// or appends nothing when too few characters would be left out.
bool append_skip_marker(std::u32string* out, int64_t skipped, bool at_line_start) {
    // The limits make a marker shorter than what it replaces: for 28 characters it takes 27 at the
    // line's start, and for 32 it takes 31 with the leading dots. Zero or less appends nothing.
    if (skipped < (at_line_start ? 28 : 32)) return false;
    if (!at_line_start) *out += U"... ";
    *out += U"<skipped " + number(uint64_t(skipped)) + U" characters> ...";
    return true;
}

// The dots of a gap line end under the last digit of the numbers.
char32_t const* gap_marker(uint64_t first_skipped) {
    // As many dots as the first skipped line's number has digits, up to five, padded to the four
    // columns that line numbers take.
    if (first_skipped < 10) return U"   .";
    if (first_skipped < 100) return U"  ..";
    if (first_skipped < 1000) return U" ...";
    if (first_skipped < 10000) return U"....";
    return U".....";
}

// Writes a window of `context` characters around each match, with windows that touch or overlap
// running together. For a match at 50 to 55 in a line of 100 with context 10, the first 40
// characters become a marker of 27, so `shift` is -13 and the region starts at 37: the marker plus
// 10 characters of context. The last 35 become a marker too.
void append_match_line(std::u32string* out, result_line const& line, int64_t context, int64_t base,
                       std::vector<SelectionRegion>* regions) {
    std::u32string const& text = line.text;
    int64_t const m = int64_t(text.size());
    int64_t const start = int64_t(out->size());
    // Where a character of the line lands in the piece: after the markers
    // written before it, each of which moves the rest by its length less
    // the characters it replaced.
    int64_t shift = 0;
    auto add_region = [&](SelectionRegion const& r) {
        // A match that spans lines is shown on this line's part only.
        int64_t const a = std::clamp<int64_t>(r.begin(), 0, m);
        // The end lies past the line when the match goes on to the next one, and the start is
        // negative when it began on an earlier one.
        int64_t const b = std::clamp<int64_t>(r.end(), 0, m);
        regions->emplace_back(base + start + a + shift, base + start + b + shift, -1.0);
    };
    if (context < 1) {
        *out += text;
        for (SelectionRegion const& r : line.regions) add_region(r);
        return;
    }
    // The first character of the line not yet written or skipped.
    int64_t v = 0;
    for (SelectionRegion const& r : line.regions) {
        int64_t const lo = std::max<int64_t>(r.begin() - context, 0);
        int64_t const hi = std::min<int64_t>(r.end() + context, m);
        if (lo > v) {
            size_t const before = out->size();
            // When the marker is declined, `v` stays, so the short stretch is written in full with
            // the window below and `shift` stays right.
            if (append_skip_marker(out, lo - v, v == 0)) {
                shift += int64_t(out->size() - before) - (lo - v);
                v = lo;
            }
        }
        // Needs the shift of this window's marker but not its text, so it comes between the two.
        add_region(r);
        if (hi > v) {
            out->append(text, size_t(v), size_t(hi - v));
            v = hi;
        }
    }
    if (v == 0) *out += text;
    else if (!append_skip_marker(out, m - v, false)) out->append(text, size_t(v), std::u32string::npos);
}

void append_context_line(std::u32string* out, std::u32string const& text, int64_t context) {
    int64_t const m = int64_t(text.size());
    // The same 32 as in append_skip_marker, so the marker is certain to be written here. With
    // context 10, a line of 52 characters is cut and one of 51 is kept whole.
    if (context >= 1 && m - 2 * context >= 32) {
        out->append(text, 0, size_t(context));
        append_skip_marker(out, m - 2 * context, false);
        out->append(text, size_t(m - context), std::u32string::npos);
    } else {
        *out += text;
    }
}

// Null for the ok and binary kinds, which on_file then handles by their match count.
char32_t const* error_message(uint32_t kind) {
    switch (kind) {
    case file_result_unable_to_open: return U"ERROR: Unable to open file";
    case file_result_too_large: return U"File too large, skipping";
    case file_result_regex_stack_exhausted: return U"ERROR: Regex exhausted stack searching file";
    case file_result_regex_too_complex: return U"ERROR: Regex complexity too high searching file";
    default: return nullptr;
    }
}

}  // namespace

std::u32string format_result_lines(std::vector<result_line> const& lines, int32_t context_lines,
                                   int64_t context_characters, int64_t base, std::vector<SelectionRegion>* regions) {
    std::u32string out;
    result_line const* previous = nullptr;
    for (result_line const& line : lines) {
        if (previous && line.line != previous->line + 1 && context_lines >= 1)
            out += U" " + std::u32string(gap_marker(uint64_t(previous->line) + 2)) + U"\n";
        char number_text[16];
        snprintf(number_text, sizeof number_text, " %4u", unsigned(line.line) + 1);
        out += wide(number_text);
        // Both separators are two wide, so the text of context lines and match lines starts in the
        // same column.
        if (line.regions.empty()) {
            out += U"  ";
            append_context_line(&out, line.text, context_characters);
        } else {
            out += U": ";
            append_match_line(&out, line, context_characters, base, regions);
        }
        out += U"\n";
        previous = &line;
    }
    return out;
}

// `suppressed_errors` is switch and counter in one: -1 writes errors out, while 0 or more counts
// them.
textual_results_handler::textual_results_handler(find_results_sink sink,
                                                 std::function<void(search_spec const&)> finished,
                                                 std::unique_ptr<search_spec> spec, bool suppress_errors)
    : sink(std::move(sink)),
      finished(std::move(finished)),
      owned_spec(std::move(spec)),
      suppressed_errors(suppress_errors ? 0 : -1) {}

void textual_results_handler::on_begin(unsigned file_count, search_spec const& spec) {
    std::u32string piece = U"Searching ";
    piece += file_count == 1 ? std::u32string(U"1 file") : number(file_count) + U" files";
    piece += U" for \"" + spec.pattern + U"\"";
    std::vector<std::u32string> options;
    if (spec.regex) options.push_back(U"regex");
    if (spec.case_sensitive) options.push_back(U"case sensitive");
    if (spec.whole_word) options.push_back(U"whole word");
    // The first option opens the bracket and later ones follow a comma, as in "(regex, whole
    // word)".
    for (size_t i = 0; i < options.size(); ++i) piece += (i ? U", " : U" (") + options[i];
    if (!options.empty()) piece += U")";
    piece += U"\n\n";
    emit(piece);
}

void textual_results_handler::on_file(file_search_result const& report) {
    std::u32string const path = wide(display_path(substring(report.path)));
    if (char32_t const* message = error_message(report.kind)) {
        if (suppressed_errors == -1) emit(path + U":\n    " + message + U"\n\n");
        else ++suppressed_errors;
    }
    // Reports of failed files end here, as their count is 0.
    if (report.match_count == 0) return;
    total_matches += report.match_count;
    ++files_with_matches;
    if (report.kind == file_result_binary) {
        emit(path + U":\n    <binary>\n\n");
        return;
    }
    std::u32string piece = path + U":\n";
    std::vector<SelectionRegion> regions;
    piece += format_result_lines(report.lines, owned_spec->context_lines, owned_spec->context_characters,
                                 int64_t(piece.size()), &regions);
    piece += U"\n";
    emit(piece, regions);
}

void textual_results_handler::on_finished() {
    search_spec const& spec = *owned_spec;
    std::u32string piece;
    // The size limit also stops a search through `cancelled`; the size used, compared with the
    // limit, tells that from a cancel by other means.
    if (spec.cancelled.load()) {
        if (spec.max_result_size >= 1 && spec.result_size.load() > spec.max_result_size)
            piece += U"Reached maximum result size. Check \"find_in_files_max_result_size\".\n";
        else
            piece += U"Cancelled!\n";
    }
    // With errors written out the counter is -1 and neither branch applies.
    if (suppressed_errors == 1) piece += U"1 error suppressed\n";
    else if (suppressed_errors > 1) piece += number(uint64_t(suppressed_errors)) + U" errors suppressed\n";
    piece += number(total_matches) + (total_matches == 1 ? U" match" : U" matches");
    if (files_with_matches == 1) piece += U" in 1 file\n";
    else if (files_with_matches > 1) piece += U" across " + number(files_with_matches) + U" files\n";
    emit(piece);
    // Runs before the delete because `spec` refers to the record this handler owns.
    if (finished) finished(spec);
    // The handler must have been made with new, and its caller may not use it or the record after
    // this call.
    delete this;
}

// The engine's message already ends with a line break, so the added one leaves a blank line before
// the footer.
void textual_results_handler::on_error(std::string const& message) { emit(wide(message) + U"\n"); }
