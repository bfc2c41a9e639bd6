#pragma once
// What an editor window offers a find-in-files search: its folders, its
// text sheets' buffers under the names a search knows them by, its active
// sheet and its default directory. Main thread.

#include "file_search/build_search_spec.h"

class app_window;
class sheet;

// A text sheet named "Find Results" over a scratch buffer without a file.
bool is_find_results_sheet(sheet* s);

class window_search_locations final : public search_locations {
public:
    explicit window_search_locations(app_window& window) : window(window) {}

    std::vector<std::string> open_folders() const override;
    // The window's folders have no catalogue of their own yet: each is
    // walked by the search.
    std::optional<std::vector<std::string>> catalogued_files(size_t, bool) const override { return std::nullopt; }
    bool catalogued_files_below(std::string const&, bool, std::vector<std::string>*) const override { return false; }
    std::vector<open_buffer_text> open_buffers() const override;
    std::optional<std::string> current_file() const override;
    std::string default_directory() const override;

private:
    app_window& window;
};
