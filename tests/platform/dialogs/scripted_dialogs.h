/*
 * Calls that take a callback follow one course: the arguments are recorded, the front entry of the
 * matching script is taken, and the callback is queued on the main thread with that answer. The
 * answer is fixed at the time of the call, so a test fills the scripts first, then opens dialogs,
 * then runs the main queue and reads the records. The constructor installs the object and the
 * destructor installs null whatever is there by then, so the lifetimes of two such objects must
 * not overlap.
 */
#pragma once
// A dialog backend for tests, installed while it lives: it records what each
// dialog showed and answers on a later turn of the main queue, as the
// desktop's non-blocking dialogs do, with the next scripted answer (cancel
// once the script runs out).

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "core/main_thread_queue.h"
#include "platform/dialogs/dialog_backend.h"

namespace test_support {

// Shared by the dialogs that choose no existing path; a field that a dialog lacks stays empty. The
// records are filled by position, so moving a field here would put texts into the wrong members
// without a compile error.
struct shown_dialog {
    px_window_t* window = nullptr;
    std::string message;
    std::string title;
    std::string ok_label;  // or the save or yes label
    std::string default_name;
    std::string folder;
    std::string extension;
    std::string no_label;
};

// An open-file or folder dialog as it was asked for.
struct shown_path_dialog {
    px_window_t* window = nullptr;  // the parent
    bool folders = false;  // the folder dialog, else the open-file one
    std::string folder;
    // Stays empty for a folder dialog, which has no file types.
    std::vector<px_file_type> file_types;
    bool multiple = false;
};

class scripted_dialogs : public dialog_backend {
public:
    scripted_dialogs() { install_dialog_backend(this); }
    ~scripted_dialogs() override { install_dialog_backend(nullptr); }
    // The installed pointer is the address of this very object, and destroying a copy would
    // uninstall the original.
    scripted_dialogs(scripted_dialogs const&) = delete;
    scripted_dialogs& operator=(scripted_dialogs const&) = delete;

    void ok_cancel(px_window_t* window, char const* message, char const* title, char const* ok_label,
                   function<void(bool) &&> done) override {
        // The texts are copied, so a record stays readable after the caller's strings are gone.
        shown.push_back({window, text_of(message), text_of(title), text_of(ok_label), {}, {}, {}, {}});
        // The emptiness test comes first because front() on an empty deque is undefined; an empty
        // script answers false.
        bool const answer = !confirmations.empty() && confirmations.front();
        if (!confirmations.empty()) confirmations.pop_front();
        // `done` may be called only as an rvalue, so the lambda owns it and is mutable to be able
        // to move it out. `answer` is held by value, as this call has returned by the time the
        // lambda runs.
        px_run_on_main_thread([done = std::move(done), answer]() mutable { std::move(done)(answer); }, 0);
    }

    // The file types are not recorded, so a test can't check them for a save dialog.
    void save_file(px_window_t* window, std::vector<px_file_type> const&, substring folder, substring default_name,
                   substring extension, function<void(path_result const&) &&> done) override {
        shown.push_back({window, {}, {}, {}, default_name.str(), folder.str(), extension.str(), {}});
        // Left as it is when no path remains, which reads as a cancelled dialog.
        path_result answer;
        if (!saved_paths.empty()) {
            answer = {true, saved_paths.front()};
            saved_paths.pop_front();
        }
        px_run_on_main_thread([done = std::move(done), answer]() mutable { std::move(done)(answer); }, 0);
    }

    void open_file(px_window_t* window, std::vector<px_file_type> const& file_types, substring folder, bool multiple,
                   function<void(path_list_result const&) &&> done) override {
        path_dialogs.push_back({window, false, folder.str(), file_types, multiple});
        answer_paths(std::move(done));
    }

    void select_folder(px_window_t* window, substring folder, bool multiple,
                       function<void(path_list_result const&) &&> done) override {
        path_dialogs.push_back({window, true, folder.str(), {}, multiple});
        answer_paths(std::move(done));
    }

    // Takes its answer from `answers`, the script that yes_no_cancel uses too.
    void unsaved_changes(px_window_t* window, char const* message, char const* title, char const* save_label,
                         function<void(dialog_answer) &&> done) override {
        shown.push_back({window, text_of(message), text_of(title), text_of(save_label), {}, {}, {}, {}});
        answer_next(std::move(done));
    }

    void yes_no_cancel(px_window_t* window, char const* message, char const* title, char const* yes_label,
                       char const* no_label, function<void(dialog_answer) &&> done) override {
        shown.push_back({window, text_of(message), text_of(title), text_of(yes_label), {}, {}, {}, text_of(no_label)});
        answer_next(std::move(done));
    }

    // There is no callback, so the box is recorded but uses up no scripted answer.
    void message_box(px_window_t* window, char const* message) override {
        shown.push_back({window, text_of(message), {}, {}, {}, {}, {}, {}});
    }

    // The answers, first asked first answered.
    std::deque<bool> confirmations;
    // Shared by unsaved_changes and yes_no_cancel, so a test that opens both kinds lists the
    // answers in the order of the calls.
    std::deque<dialog_answer> answers;
    std::deque<std::string> saved_paths;
    // One entry a path dialog; none left: cancelled.
    std::deque<std::vector<std::string>> chosen_paths;

    // Kept in call order. Path dialogs go into a list of their own, so the order between the two
    // kinds is not recorded.
    std::vector<shown_dialog> shown;
    std::vector<shown_path_dialog> path_dialogs;

private:
    // An entry that is itself an empty list still answers with has_value true; a cancelled dialog
    // comes from having no entry left.
    void answer_paths(function<void(path_list_result const&) &&> done) {
        path_list_result answer;
        if (!chosen_paths.empty()) {
            answer = {true, chosen_paths.front()};
            chosen_paths.pop_front();
        }
        px_run_on_main_thread([done = std::move(done), answer]() mutable { std::move(done)(answer); }, 0);
    }
    void answer_next(function<void(dialog_answer) &&> done) {
        // The answer used when the script has run out.
        dialog_answer answer = dialog_cancel;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        px_run_on_main_thread([done = std::move(done), answer]() mutable { std::move(done)(answer); }, 0);
    }
    // Building a std::string from a null pointer is undefined, so a null label is recorded as
    // empty text.
    static std::string text_of(char const* text) { return text ? text : ""; }
};

}  // namespace test_support
