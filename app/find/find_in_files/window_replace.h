#pragma once
// Replace in files through an editor window: the question and messages in
// the desktop's dialogs (or the installed dialog backend), problems in the
// log, and each file opened in the window and replaced in its buffer, after
// its load when it is still loading. Main thread.

#include "file_search/replace_results_handler.h"

class app_window;

class window_replace final : public replace_window {
public:
    explicit window_replace(app_window& window) : window(window) {}

    void log(std::string const& line) override;
    void show_message(std::string const& text) override;
    void confirm(std::string const& title, std::string const& ok_label, std::string const& question,
                 std::function<void(bool)> answer) override;
    void replace_in_file(std::string const& path, std::u32string const& pattern, std::u32string const& replacement,
                         uint32_t flags) override;

private:
    app_window& window;
};
