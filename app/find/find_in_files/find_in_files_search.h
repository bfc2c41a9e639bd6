#pragma once
// The searches a window's find in files runs: Find writes its results into
// the window's "Find Results" sheet (made on first use, reused after) or,
// with "Use Buffer" off, into its output panel "output.find_results", and
// Replace asks and replaces through the window. It remembers the search
// started last until it ends, so that a newer search, "cancel_find" or
// closing the results sheet can cancel it. Main thread.

#include <memory>
#include <string>

#include "core/ref_counted.h"
#include "file_search/build_search_spec.h"

class TextBufferView;
class app_window;
class output_panel;
class window_replace;

inline constexpr char find_results_syntax[] = "Packages/Default/Find Results.hidden-tmLanguage";

class find_in_files_search {
public:
    explicit find_in_files_search(app_window& window);
    // A search still running is cancelled.
    ~find_in_files_search();

    // `use_buffer`: the results go to the Find Results sheet, else to the
    // output panel.
    void find_all(search_request const& request, search_settings const& settings, bool suppress_errors,
                  bool use_buffer);
    void replace_all(search_request const& request, search_settings const& settings, std::u32string replacement,
                     bool use_buffer);
    void cancel_search();
    bool is_searching() const { return *running_ != nullptr; }
    search_spec* running_search() const { return *running_; }

private:
    // A search still running goes on only while it has a view of its own to
    // write to: a new search writing into a sheet, none open, and the old one
    // not writing into the output panel.
    void cancel_superseded_search(bool use_buffer);
    output_panel* results_panel() const;
    // The view set up for a new search's text, and its output tag.
    SP<TextBufferView> results_view(bool use_buffer, int32_t* tag);
    SP<TextBufferView> results_sheet_view();
    // Shows the results: the sheet as the window's result view, or the
    // output panel in place of the find panel.
    void show_results(bool use_buffer);

    app_window& window_;
    // Shared with the callbacks of the searches, which outlive the window's
    // use of this object; null when none runs.
    std::shared_ptr<search_spec*> running_;
    // Shared with the replace searches, which may end after this object.
    std::shared_ptr<window_replace> replace_;
};
