/*
 * Tallies the reports of a search as they arrive, then asks once whether to replace and passes the
 * matching paths to the window. Each way out of on_finished leads to apply(), directly or through
 * the user's answer, and apply() deletes the handler. The handler must therefore be created with
 * new, and its owner must not use it after that.
 */
#include "file_search/replace_results_handler.h"

namespace {

// The skipped files, so that nobody believes every occurrence was replaced.
std::string skipped_note(uint32_t skipped) {
    // Empty for zero, so callers can append the note unconditionally.
    if (skipped == 0) return std::string();
    return "\n\n" + std::to_string(skipped) + (skipped == 1 ? " file was" : " files were") +
           " skipped as too large or binary.";
}

}  // namespace

// For 3 occurrences in 1 file with 2 skipped: "Replace 3 occurrences in one file?", a blank line,
// then "2 files were skipped as too large or binary."
std::string replace_question(uint32_t occurrences, uint32_t files, uint32_t skipped) {
    std::string question;
    if (files == 1 && occurrences == 1) question = "Replace one occurrence in one file?";
    else if (files == 1) question = "Replace " + std::to_string(occurrences) + " occurrences in one file?";
    else
        question = "Replace " + std::to_string(occurrences) + " occurrences across " + std::to_string(files) +
                   " files?";
    return question + skipped_note(skipped);
}

replace_results_handler::replace_results_handler(std::u32string replacement, std::shared_ptr<replace_window> window,
                                                 std::function<void(search_spec const&)> finished,
                                                 std::unique_ptr<search_spec> spec)
    : replacement(std::move(replacement)),
      window(std::move(window)),
      finished(std::move(finished)),
      owned_spec(std::move(spec)) {}

void replace_results_handler::on_begin(unsigned, search_spec const&) {}

void replace_results_handler::on_file(file_search_result const& report) {
    switch (report.kind) {
    case file_result_unable_to_open: window->log("Unable to open " + report.path); break;
    case file_result_too_large:
        window->log("File too large, skipping " + report.path);
        ++skipped;
        break;
    case file_result_binary: window->log("skipping binary file: " + report.path); break;
    case file_result_regex_stack_exhausted: window->log("Regex exhausted stack searching " + report.path); break;
    case file_result_regex_too_complex: window->log("Regex complexity too high searching " + report.path); break;
    default: break;
    }
    // A binary file returns before the tally, so it is never replaced in. The other kinds go on,
    // and matches reported with them still count.
    if (report.kind == file_result_binary) {
        ++skipped;
        return;
    }
    if (report.match_count == 0) return;
    occurrences += report.match_count;
    ++file_count;
    paths.push_back(report.path);
}

void replace_results_handler::on_error(std::string const& message) { window->log(message); }

void replace_results_handler::on_finished() {
    // Tested first, so a cancelled search ends without a message or a question, whatever it had
    // found.
    if (owned_spec->cancelled.load()) {
        apply(false);
        return;
    }
    if (file_count == 0) {
        window->show_message("No matches found" + skipped_note(skipped));
        apply(false);
        return;
    }
    // The callback keeps a bare `this`, valid because only apply() deletes the handler. Touch no
    // member after this call, as the answer may already have run.
    window->confirm("Confirm Replace", "Replace", replace_question(occurrences, file_count, skipped),
                    [this](bool confirmed) { apply(confirmed); });
}

void replace_results_handler::apply(bool confirmed) {
    search_spec const& spec = *owned_spec;
    if (confirmed) {
        uint32_t flags = 0;
        if (spec.regex) flags |= replace_flag_regex;
        if (spec.case_sensitive) flags |= replace_flag_case_sensitive;
        if (spec.whole_word) flags |= replace_flag_whole_word;
        if (spec.preserve_case) flags |= replace_flag_preserve_case;
        for (std::string const& path : paths) window->replace_in_file(path, spec.pattern, replacement, flags);
    }
    // Has to come before the delete: `spec` refers to the record this handler owns.
    if (finished) finished(spec);
    delete this;
}
