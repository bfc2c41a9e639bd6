// One later start served over its connection, with the answers written down
// instead of sent: the exit status at once or once every waited sheet has
// closed, standard input fed into its sheet (in pieces, whatever its size)
// and sent back when the output was redirected, status 1 for a sheet closed
// before its input ended, and a damaged record refused.

#include "app/opening/connection_handler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/startup/command_line_transfer.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "core/settings.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/app/windows/window_list_fixture.h"
#include "tests/support/log_lines.h"

namespace {

// The four bytes of the code in this machine's own byte order, the form in which the handler sends
// an exit status.
std::string status(uint32_t code) {
    std::string bytes(sizeof code, '\0');
    std::memcpy(bytes.data(), &code, sizeof code);
    return bytes;
}

// Serves one connection without a socket. Tests hand messages to on_message() and look at sent,
// closed and the window list, which the constructor creates before any handler needs it.
class connection_threads : public window_test::window_list_fixture {
protected:
    connection_threads() { make_list(); }

    // The callbacks write into the fixture, so a handler must not outlive it. Each send adds one
    // entry to sent, so tests can check how many messages went out and in what order, not just
    // their bytes.
    std::unique_ptr<connection_handler> connect() {
        connection_handler::replies out;
        out.send = [this](substring bytes) { sent.push_back(bytes.str()); };
        out.close = [this] { closed = true; };
        return std::make_unique<connection_handler>(list.get(), std::move(out));
    }

    // The sheet standard input went into, in the window that took it.
    text_sheet* stdin_sheet() {
        edit_window* w = list->last_shown_window();
        // Looks at the active sheet only, and gives null when there is no window or that sheet
        // holds no text. Callers check for null before using it.
        return w ? dynamic_cast<text_sheet*>(w->active_sheet()) : nullptr;
    }

    void close(sheet* s) {
        edit_window* w = list->last_shown_window();
        bool done = false;
        // The result comes through a callback, and drain() runs the queued work before it is
        // checked. Whatever the handler sends on a close is therefore in sent when this returns.
        w->close_sheet(s, [&done](bool) { done = true; });
        drain();
        ASSERT_TRUE(done);
    }

    std::vector<std::string> sent;
    bool closed = false;
};

TEST_F(connection_threads, a_start_that_does_not_wait_hears_status_0_at_once_and_later_messages_are_ignored) {
    auto handler = connect();
    command_line_args args;
    args.files = {write("a", "a\n")};
    handler->on_message(write_command_line(args));
    EXPECT_EQ(sent, std::vector<std::string>{status(0)});
    args.files = {write("b", "b\n")};
    // A second record on a connection already answered adds neither a status nor a sheet.
    handler->on_message(write_command_line(args));
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(list->last_shown_window()->sheets().size(), 1u);
}

TEST_F(connection_threads, a_waiting_start_hears_only_when_every_sheet_has_closed) {
    auto handler = connect();
    command_line_args args;
    args.files = {write("a", "a\n"), write("b", "b\n")};
    args.wait = true;
    handler->on_message(write_command_line(args));
    EXPECT_TRUE(sent.empty());
    // A copy, whose shared pointers keep both sheets alive. The window's own list changes with the
    // first close, while open[1] must still be valid for the second.
    std::vector<SP<sheet>> const open = list->last_shown_window()->sheets();
    ASSERT_EQ(open.size(), 2u);
    close(open[0].get());
    EXPECT_TRUE(sent.empty());
    close(open[1].get());
    EXPECT_EQ(sent, std::vector<std::string>{status(0)});
}

TEST_F(connection_threads, a_sheet_closed_after_the_client_left_sends_nothing) {
    auto handler = connect();
    command_line_args args;
    args.files = {write("a", "a\n")};
    args.wait = true;
    handler->on_message(write_command_line(args));
    // The client leaves while its sheet is open. Closing that sheet afterwards must not reach the
    // destroyed handler or send a status.
    handler.reset();
    close(list->last_shown_window()->sheets().at(0).get());
    EXPECT_TRUE(sent.empty());
}

TEST_F(connection_threads, a_damaged_record_is_logged_and_the_connection_closed) {
    test_support::log_lines log;
    auto handler = connect();
    // Starts from a valid record and changes its first byte alone, so the refusal can have no
    // other cause.
    std::string record = write_command_line(command_line_args());
    record[0] = 8;  // another format
    handler->on_message(std::move(record));
    EXPECT_TRUE(closed);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(log.has("ERROR: invalid command line"));
    EXPECT_TRUE(list->windows().empty());
}

TEST_F(connection_threads, a_record_over_its_bounds_is_refused_and_one_at_the_bound_served) {
    struct bound_case {
        size_t files;
        size_t padding;  // bytes of one command
        bool served;
    };
    // 10000 files are served and one more is refused. The last case has no files but a single
    // command one byte longer than 64 << 20, which is 67108864 bytes.
    for (bound_case c : {bound_case{10000, 0, true}, bound_case{10001, 0, false},
                         bound_case{0, (size_t(64) << 20) + 1, false}}) {
        // Both belong to the fixture and would carry over from the round before. The log is
        // created inside the loop and starts empty by itself.
        sent.clear();
        closed = false;
        test_support::log_lines log;
        auto handler = connect();
        command_line_args args;
        // Missing files: each is a path to look up, and the window opens
        // them as new files.
        args.files.assign(c.files, folder.path() + "/missing");
        if (c.padding) args.commands = {std::string(c.padding, 'x')};
        handler->on_message(write_command_line(args));
        EXPECT_EQ(closed, !c.served) << c.files << " files";
        EXPECT_EQ(sent, c.served ? std::vector<std::string>{status(0)} : std::vector<std::string>{});
        // A refusal logs one error, and a record at the bound logs none.
        EXPECT_EQ(log.containing("ERROR: ").size(), c.served ? 0u : 1u);
    }
}

// Multi-byte characters across the decoder's pieces and the messages'.
std::string long_input() {
    std::string text;
    // Each line ends in characters of two, three and four bytes. The loop stops just past 100000
    // bytes, enough for three messages of up to 40001 bytes.
    for (int line = 0; text.size() < 100000; ++line) text += "line " + std::to_string(line) + " \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\n";
    return text;
}

TEST_F(connection_threads, redirected_standard_input_comes_back_edited_when_its_sheet_closes) {
    auto handler = connect();
    command_line_args args;
    args.read_stdin = true;
    args.write_stdout = true;
    handler->on_message(write_command_line(args));
    EXPECT_TRUE(sent.empty());
    std::string const input = long_input();
    // Messages split in the middle of characters.
    for (size_t at = 0; at < input.size(); at += 40001) handler->on_message(input.substr(at, 40001));
    // An empty message marks the end of the input. With the output redirected that alone sends
    // nothing, because the text may still be edited.
    handler->on_message(std::string());
    EXPECT_TRUE(sent.empty());
    text_sheet* s = stdin_sheet();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name().str(), "stdin");
    EXPECT_EQ(s->buffer()->text_utf8(), input);
    EXPECT_TRUE(s->can_close_without_prompt());
    // Edited after the input ended, so the answer has to come from the buffer at closing time and
    // not from the bytes received.
    s->buffer()->insert(0, U"edited ", true, true);
    close(s);
    // The status goes first, and the text follows as a message of its own.
    EXPECT_EQ(sent, (std::vector<std::string>{status(0), "edited " + input}));
}

TEST_F(connection_threads, standard_input_to_a_terminal_answers_when_it_ends) {
    auto handler = connect();
    command_line_args args;
    args.read_stdin = true;
    handler->on_message(write_command_line(args));
    handler->on_message("hi\n");
    EXPECT_TRUE(sent.empty());
    handler->on_message(std::string());
    // Nothing is to be sent back here, so the end of the input answers, with the sheet still open.
    EXPECT_EQ(sent, std::vector<std::string>{status(0)});
    // The sheet stays, and closing it later answers nothing more.
    text_sheet* s = stdin_sheet();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->buffer()->text_utf8(), "hi\n");
    // A scratch buffer closes without asking about unsaved text, a question nobody would answer in
    // this test.
    s->buffer()->set_scratch(true);
    close(s);
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(connection_threads, a_sheet_closed_before_its_input_ended_answers_status_1) {
    auto handler = connect();
    command_line_args args;
    args.read_stdin = true;
    handler->on_message(write_command_line(args));
    handler->on_message("partial");
    text_sheet* s = stdin_sheet();
    ASSERT_NE(s, nullptr);
    s->buffer()->set_scratch(true);
    close(s);
    // Closing before the empty message means the input was cut short, so the status is 1 even
    // though some text had arrived.
    EXPECT_EQ(sent, std::vector<std::string>{status(1)});
    // Input that was still on its way when the sheet closed is dropped, and its end does not send
    // a second status.
    handler->on_message(" more");
    handler->on_message(std::string());
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(connection_threads, input_that_is_not_utf8_is_logged_and_read_as_utf8) {
    test_support::log_lines log;
    auto handler = connect();
    command_line_args args;
    args.read_stdin = true;
    args.write_stdout = true;
    handler->on_message(write_command_line(args));
    // The byte E9 would begin a three-byte character in UTF-8, but a line break follows it. That
    // one byte becomes "?", and the line break is kept.
    handler->on_message("caf\xE9\n");
    handler->on_message(std::string());
    EXPECT_TRUE(log.has("unable to auto detect encoding for stdin sheet, using fallback encoding UTF-8"));
    // Each byte UTF-8 cannot decode reads as "?".
    EXPECT_EQ(stdin_sheet()->buffer()->text_utf8(), "caf?\n");
}

TEST_F(connection_threads, the_first_line_of_standard_input_chooses_the_sheets_syntax) {
    struct syntax_case {
        std::vector<std::string> pieces;
        char const* syntax;  // the view's "syntax" afterwards
    };
    // In the first case blank lines come before the line that decides, so they are skipped. In the
    // second a later Python line arrives in its own message and must not override the shell line
    // already seen. An empty syntax stands for neither of the two.
    for (syntax_case const& c : {
             syntax_case{{"\n\n#!/usr/bin/env python3\nprint(1)\n"}, "Packages/Python/Python.corvane-syntax"},
             syntax_case{{"#!/bin/sh\n", "#!/usr/bin/python\n"}, "Packages/ShellScript/Bash.corvane-syntax"},
             syntax_case{{"plain words\n"}, ""},
         }) {
        auto handler = connect();
        command_line_args args;
        args.read_stdin = true;
        args.write_stdout = true;
        handler->on_message(write_command_line(args));
        // No empty message follows, so the syntax has to be chosen while the input is still open.
        for (std::string const& piece : c.pieces) handler->on_message(std::string(piece));
        text_sheet* s = stdin_sheet();
        ASSERT_NE(s, nullptr);
        value const* syntax = s->view()->get_settings()->get("syntax");
        // A setting that is absent or not a string counts as an empty name.
        std::string const chosen = syntax && syntax->kind() == vkSTRING ? syntax->as_string() : "";
        // For plain words the test does not fix which syntax results, just that it is neither of
        // those chosen above.
        if (*c.syntax) {
            EXPECT_EQ(chosen, c.syntax) << c.pieces[0];
        } else {
            EXPECT_EQ(chosen.find("Python"), std::string::npos) << chosen;
            EXPECT_EQ(chosen.find("Bash"), std::string::npos) << chosen;
        }
        close(s);
    }
}

}  // namespace
