#pragma once
// The results handler of a replace in files: collects the files that
// matched, asks the user to confirm with the counts, and on confirmation
// has the window replace every match in each file's buffer. Nothing is
// written to disk here. A cancelled search asks nothing and replaces
// nothing: its files are only part of those that match. It owns the search
// record and releases both once answered.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "file_search/search_result_handler.h"
#include "file_search/search_spec.h"

// What a replace needs of the window it runs in.
class replace_window {
public:
    virtual ~replace_window() = default;
    virtual void log(std::string const& line) = 0;
    virtual void show_message(std::string const& text) = 0;
    // Shows the question; `answer` runs once with the user's choice.
    virtual void confirm(std::string const& title, std::string const& ok_label, std::string const& question,
                         std::function<void(bool)> answer) = 0;
    // Opens the file and replaces every match in its whole buffer, once
    // the buffer has loaded when it is still loading.
    virtual void replace_in_file(std::string const& path, std::u32string const& pattern,
                                 std::u32string const& replacement, uint32_t flags) = 0;
};

// The bits of the flags word handed to the buffer replace.
inline constexpr uint32_t replace_flag_regex = 1;
inline constexpr uint32_t replace_flag_case_sensitive = 2;
inline constexpr uint32_t replace_flag_whole_word = 4;
inline constexpr uint32_t replace_flag_preserve_case = 32;

class replace_results_handler final : public search_result_handler {
public:
    // `finished` runs when the search ends for good (the panel forgets it).
    replace_results_handler(std::u32string replacement, std::shared_ptr<replace_window> window,
                            std::function<void(search_spec const&)> finished, std::unique_ptr<search_spec> spec);

    void on_begin(unsigned file_count, search_spec const& spec) override;
    void on_file(file_search_result const& report) override;
    void on_finished() override;
    void on_error(std::string const& message) override;

    // The answer of the confirmation.
    void apply(bool confirmed);

    search_spec* spec() const { return owned_spec.get(); }

private:
    std::u32string const replacement;
    std::shared_ptr<replace_window> const window;
    std::function<void(search_spec const&)> const finished;
    std::unique_ptr<search_spec> const owned_spec;
    uint32_t occurrences = 0;
    uint32_t file_count = 0;
    // Files with matches left out as too large or binary.
    uint32_t skipped = 0;
    std::vector<std::string> paths;
};

// "Replace one occurrence in one file?", "Replace N occurrences in one
// file?" or "Replace N occurrences across M files?", followed by the count
// of skipped files when there are any.
std::string replace_question(uint32_t occurrences, uint32_t files, uint32_t skipped);
