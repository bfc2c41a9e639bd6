#pragma once
// A dialog backend for the find tests: every question answered with
// `answer`, what was asked and shown written down.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs/dialog_backend.h"

namespace find_testing {

// Answers every question with `answer`, writing down what it was asked.
class scripted_dialogs final : public dialog_backend {
public:
    void ok_cancel(px_window_t*, char const* message, char const* title, char const* ok_label,
                   function<void(bool) &&> done) override {
        asked.push_back(std::string(title) + "|" + ok_label + "|" + message);
        if (on_ask) on_ask();
        std::move(done)(answer);
    }
    void save_file(px_window_t*, std::vector<px_file_type> const&, substring, substring, substring,
                   function<void(path_result const&) &&>) override {
        ADD_FAILURE() << "no save is asked for";
    }
    void unsaved_changes(px_window_t*, char const*, char const*, char const*, function<void(dialog_answer) &&>) override {
        ADD_FAILURE() << "no unsaved changes are asked about";
    }
    void yes_no_cancel(px_window_t*, char const*, char const*, char const*, char const*,
                       function<void(dialog_answer) &&>) override {
        ADD_FAILURE() << "no yes/no question is asked";
    }
    void message_box(px_window_t*, char const* message) override { messages.push_back(message); }

    bool answer = true;
    std::function<void()> on_ask;
    std::vector<std::string> asked, messages;
};

}  // namespace find_testing
