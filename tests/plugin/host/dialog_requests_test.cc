// The dialogs plug-ins open: the message box shows the text and answers 0;
// a save dialog answers the plug-in's callback once with the chosen path
// (or none) and then lets it go; the file types keep only well-formed
// entries; status and error texts reach the notifications.

#include "plugin/host/dialog_requests.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/json_reader.h"
#include "core/notification_manager.h"
#include "platform/dialogs/dialog_backend.h"
#include "tests/plugin/host/runner_answers.h"

namespace {

using host_testing::runner_answers;
using host_testing::serve_request;

// Each done is called before its method returns, so no dialog stays open waiting for a user.
// Questions that no test here scripts get the refusing answer, false or dialog_cancel.
class scripted_dialogs final : public dialog_backend {
public:
    void ok_cancel(px_window_t*, char const*, char const*, char const*, function<void(bool) &&> done) override {
        std::move(done)(false);
    }
    void save_file(px_window_t*, std::vector<px_file_type> const& types, substring folder, substring name,
                   substring extension, function<void(path_result const&) &&> done) override {
        asked.push_back(folder.str() + "|" + name.str() + "|" + extension.str() + "|" + std::to_string(types.size()));
        std::move(done)(answer);
    }
    void unsaved_changes(px_window_t*, char const*, char const*, char const*,
                         function<void(dialog_answer) &&> done) override {
        std::move(done)(dialog_cancel);
    }
    void yes_no_cancel(px_window_t*, char const*, char const*, char const*, char const*,
                       function<void(dialog_answer) &&> done) override {
        std::move(done)(dialog_cancel);
    }
    void message_box(px_window_t*, char const* message) override { asked.push_back(message); }
    void choose_font(px_window_t*, char const* family, std::optional<int32_t> size,
                     function<void(font_result const&) &&> done) override {
        // A null family reads as "(none)", because std::string may not be built from a null
        // pointer, and a missing size as "-", which keeps it apart from a size of 0.
        asked.push_back(std::string(family ? family : "(none)") + " " + (size ? std::to_string(*size) : "-"));
        std::move(done)(font);
    }

    // Read at the moment a dialog opens, so a test sets them before it serves the request.
    path_result answer;
    font_result font;
    std::vector<std::string> asked;
};

class dialog_requests_threads : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ask.runners.created) << ask.runners.error;
        // The fake runners start out running but not online; their destructor clears this flag
        // again.
        plugin_runner(1).online = 1;
        install_dialog_backend(&dialogs);
    }
    // Runs before the fixture's members are destroyed, so the installed pointer never outlives
    // dialogs.
    void TearDown() override { install_dialog_backend(nullptr); }
    std::vector<std::string> events() {
        std::vector<std::string> result;
        // Id 0 marks a reply to a request and is left out. An event with no noted argument is the
        // bare id, such as "65"; others read as "47 41".
        for (auto const& e : ask.runners.events(1))
            if (e.id != 0) result.push_back(e.argument.empty() ? std::to_string(e.id) : std::to_string(e.id) + " " + e.argument);
        return result;
    }
    runner_answers ask;
    scripted_dialogs dialogs;
};

TEST_F(dialog_requests_threads, the_message_box_shows_the_text_and_answers_zero) {
    EXPECT_EQ(ask.answer<7>(std::string("Saved é")), 0);
    EXPECT_EQ(dialogs.asked, (std::vector<std::string>{"Saved é"}));
}

TEST_F(dialog_requests_threads, a_save_dialog_calls_back_once_then_lets_the_callback_go) {
    value types;
    // Only "Text" counts: "Bad" has a string where the list belongs, "loose" is no pair and "Odd"
    // has three elements. Hence the 1 that ends the first asked text below.
    ASSERT_TRUE(parse_value(R"([["Text", ["txt", 3, "md"]], ["Bad", "txt"], "loose", ["Odd", ["a"], 1]])", &types,
                            nullptr, nullptr, nullptr));
    dialogs.answer = path_result{true, "/tmp/out.txt"};
    serve_request(1, 11, 0, types, std::string("/tmp"), std::string("out"), std::string("txt"),
                  plugin_api::object_id(41));
    dialogs.answer = path_result{};
    // Default types and a default path_result make the case without a path, which still gives 65
    // and then 47 for its own callback.
    serve_request(1, 11, 0, value(), std::string(""), std::string(""), std::string(""), plugin_api::object_id(42));
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return events().size() >= 4; }));
    EXPECT_EQ(events(), (std::vector<std::string>{"65", "47 41", "65", "47 42"}));
    EXPECT_EQ(dialogs.asked, (std::vector<std::string>{"/tmp|out|txt|1", "|||0"}));
}

TEST_F(dialog_requests_threads, a_chosen_font_calls_back_with_its_face_and_only_a_given_size) {
    // A default answer means no choice and is reported as null. In the second case the flag before
    // the size is false, so font_size is left out rather than sent as 0.
    struct chosen {
        std::string face;
        std::optional<int32_t> start_size;
        font_result answer;
        char const* asked;
        char const* called;
    } const cases[] = {
        {"Mono", 12, {true, "Noto Mono", true, 14}, "Mono 12", R"({"font_face": "Noto Mono", "font_size": 14})"},
        {"", std::nullopt, {true, "Serif", false, 0}, "(none) -", R"({"font_face": "Serif"})"},
        {"Mono", std::nullopt, {}, "Mono -", "null"},
    };
    plugin_api::object_id callback = 70;
    std::vector<std::string> expected;
    for (chosen const& c : cases) {
        dialogs.font = c.answer;
        serve_request(1, 13, 0, callback, c.face, c.start_size);
        // The leading 70 is the event id and the next number the callback, so the second case
        // expects "70 71 ..." and then "47 71".
        expected.push_back("70 " + std::to_string(callback) + " " + c.called);
        expected.push_back("47 " + std::to_string(callback));
        ++callback;
    }
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return events().size() >= expected.size(); }));
    EXPECT_EQ(events(), expected);
    EXPECT_EQ(dialogs.asked, (std::vector<std::string>{cases[0].asked, cases[1].asked, cases[2].asked}));
}

TEST(dialog_file_types, only_pairs_of_a_name_and_a_list_give_filters) {
    value types;
    // Extensions that are not strings are skipped singly, so 3 drops out while "Text" stays. A
    // name that is a number loses its whole entry, but an empty extension list is kept.
    ASSERT_TRUE(parse_value(R"([["Text", ["txt", 3, "md"]], ["Bad", "txt"], "loose", ["Odd", ["a"], 1], [5, ["x"]],
                                ["Empty", []]])",
                            &types, nullptr, nullptr, nullptr));
    std::vector<px_file_type> const filters = dialog_file_types(types);
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].name, "Text");
    EXPECT_EQ(filters[0].extensions, (std::vector<std::string>{"txt", "md"}));
    EXPECT_EQ(filters[1].name, "Empty");
    EXPECT_TRUE(filters[1].extensions.empty());
    EXPECT_TRUE(dialog_file_types(value(std::string("txt"))).empty());
    EXPECT_TRUE(dialog_file_types(value()).empty());
}

std::vector<std::string> shown_errors;
void record_error(std::string const& text) { shown_errors.push_back(text); }

TEST(dialog_messages, status_and_error_texts_reach_the_notifications) {
    // Without a manager nothing is shown and nothing breaks.
    destroy_notification_manager();
    api_status_message("lost");
    api_error_message("lost");
    auto* notifications = new NotificationManager(false, &record_error);
    set_notification_manager(notifications);
    api_status_message("working é");
    api_error_message("it failed");
    EXPECT_EQ(notifications->current_status(), "working é");
    // The status is read back at once, while the error text is waited for by running the main
    // queue. Finding just "it failed" also shows that "lost" was not kept for a later manager.
    EXPECT_TRUE(run_until(&px_main_work_queue(), [] { return !shown_errors.empty(); }));
    EXPECT_EQ(shown_errors, (std::vector<std::string>{"it failed"}));
    destroy_notification_manager();
}

}  // namespace
