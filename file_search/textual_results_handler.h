#pragma once
// The results handler of a search that is not a replace: turns the engine's
// reports into the Find Results text, one piece a call, each piece with the
// match regions inside it, and hands the pieces to a sink (the results
// view). It owns the search record and releases both in on_finished.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "file_search/search_result_handler.h"
#include "file_search/search_spec.h"

using find_results_sink =
    std::function<void(std::u32string const& piece, std::vector<SelectionRegion> const& regions, search_spec const&)>;

class textual_results_handler final : public search_result_handler {
public:
    // `finished` runs in on_finished after the last piece, before the
    // handler and the search record are released (the panel forgets its search).
    // With `suppress_errors` file errors are only counted in the footer.
    textual_results_handler(find_results_sink sink, std::function<void(search_spec const&)> finished,
                            std::unique_ptr<search_spec> spec, bool suppress_errors);

    void on_begin(unsigned file_count, search_spec const& spec) override;
    void on_file(file_search_result const& report) override;
    void on_finished() override;
    void on_error(std::string const& message) override;

    search_spec* spec() const { return owned_spec.get(); }

private:
    void emit(std::u32string const& piece, std::vector<SelectionRegion> const& regions = {}) {
        sink(piece, regions, *owned_spec);
    }

    find_results_sink const sink;
    std::function<void(search_spec const&)> const finished;
    std::unique_ptr<search_spec> const owned_spec;
    uint32_t total_matches = 0;
    uint32_t files_with_matches = 0;
    int32_t suppressed_errors;  // -1 while errors are written
};

// The block of one file's result lines: each line's number, its text cut
// around the matches to `context_characters` (0: whole lines), the gap
// markers between runs of lines when `context_lines` is at least 1. The
// regions of `lines` are appended to *regions at their places in the
// returned text, offset by `base`.
std::u32string format_result_lines(std::vector<result_line> const& lines, int32_t context_lines,
                                   int64_t context_characters, int64_t base, std::vector<SelectionRegion>* regions);
