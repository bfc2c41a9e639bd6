#pragma once
// The searches a window's find in files runs: Find writes its results into
// the window's "Find Results" sheet (made on first use, reused after), and
// Replace asks and replaces through the window. It remembers the search
// started last until it ends, so that a newer search, "cancel_find" or
// closing the results sheet can cancel it. Main thread.

#include <memory>
#include <string>

#include "file_search/build_search_spec.h"

class app_window;
class text_sheet;
class window_replace;

inline constexpr char find_results_syntax[] = "Packages/Default/Find Results.hidden-tmLanguage";

class find_in_files_search {
public:
    explicit find_in_files_search(app_window& window);
    // A search still running is cancelled.
    ~find_in_files_search();

    void find_all(search_request const& request, search_settings const& settings, bool suppress_errors);
    void replace_all(search_request const& request, search_settings const& settings, std::u32string replacement);
    void cancel_search();
    bool is_searching() const { return *running_ != nullptr; }
    search_spec* running_search() const { return *running_; }

private:
    // A search still running goes on only while it has a view of its own to
    // write to; the results sheet is the only one, shared by every Find.
    void cancel_superseded_search();
    // The results sheet set up for a new search's text, and its output tag.
    text_sheet* results_sheet(int32_t* tag);

    app_window& window_;
    // Shared with the callbacks of the searches, which outlive the window's
    // use of this object; null when none runs.
    std::shared_ptr<search_spec*> running_;
    // Shared with the replace searches, which may end after this object.
    std::shared_ptr<window_replace> replace_;
};
