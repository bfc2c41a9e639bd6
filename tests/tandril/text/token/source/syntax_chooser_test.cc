// The main-thread syntax decision that a file reader waits for.

#include "tandril/text/token/source/syntax_chooser.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/main_thread_queue.h"
#include "core/thread.h"
#include "tests/core/run_queue_until.h"

namespace {

struct document : ref_counted {
    SP<SyntaxHandle> syntax{new SyntaxHandle("Packages/Test/Found.corvane-syntax", "Found")};
};

// What the decision saw, and where it ran.
struct decision_log {
    std::atomic<int> calls{0};
    std::atomic<bool> on_main_thread{false};
    int mode = -1;
    std::u32string text;
};

syntax_chooser chooser_for(SP<document> const& target, decision_log* log) {
    return main_thread_syntax_chooser(weak_ref<document>(target),
                                      [log](document& d, int mode, std::u32string const& text) {
                                          log->on_main_thread = is_main_thread();
                                          log->mode = mode;
                                          log->text = text;
                                          ++log->calls;
                                          return d.syntax;
                                      });
}

// Asks on a thread of its own, the way a reader does.
struct asking_thread {
    asking_thread(syntax_chooser* chooser, int mode, std::u32string text)
        : thread([this, chooser, mode, text] {
              answer = (*chooser)(mode, text.data(), text.data() + text.size());
              done = true;
          }) {}
    ~asking_thread() { thread.join(); }

    SP<SyntaxHandle> answer;
    std::atomic<bool> done{false};
    std::thread thread;
};

TEST(main_thread_syntax_chooser_threads, a_reader_waits_for_the_decision_made_on_the_main_thread) {
    SP<document> target(new document);
    decision_log log;
    syntax_chooser chooser = chooser_for(target, &log);
    struct case_ {
        int mode;
        std::u32string text;
    } const cases[] = {
        {syntax_mode_first_line, U"#!/bin/sh -e"},
        {syntax_mode_hexadecimal, U""},
        {syntax_mode_over_size_limit, U""},
    };
    for (case_ const& c : cases) {
        log.calls = 0;
        asking_thread asker(&chooser, c.mode, c.text);
        ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return asker.done.load(); }));
        EXPECT_EQ(asker.answer, target->syntax);
        EXPECT_EQ(log.calls, 1);
        EXPECT_TRUE(log.on_main_thread);
        EXPECT_EQ(log.mode, c.mode);
        EXPECT_EQ(log.text, c.text);
    }
}

TEST(main_thread_syntax_chooser, on_the_main_thread_it_decides_in_place) {
    SP<document> target(new document);
    decision_log log;
    syntax_chooser chooser = chooser_for(target, &log);
    std::u32string const line = U"<?xml version=\"1.0\"?>";
    // No queue runs: waiting for the main thread here would never end.
    EXPECT_EQ(chooser(syntax_mode_first_line, line.data(), line.data() + line.size()), target->syntax);
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(log.text, line);
}

TEST(main_thread_syntax_chooser_threads, a_closed_target_gets_no_syntax) {
    decision_log log;
    SP<document> target(new document);
    syntax_chooser chooser = chooser_for(target, &log);
    target.reset();
    EXPECT_EQ(chooser(syntax_mode_first_line, nullptr, nullptr), nullptr);
    asking_thread asker(&chooser, syntax_mode_first_line, U"x");
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return asker.done.load(); }));
    EXPECT_EQ(asker.answer, nullptr);
    EXPECT_EQ(log.calls, 0);
}

TEST(main_thread_syntax_chooser_threads, a_target_closed_while_the_question_waits_is_not_revived) {
    decision_log log;
    SP<document> target(new document);
    syntax_chooser chooser = chooser_for(target, &log);
    asking_thread asker(&chooser, syntax_mode_first_line, U"x");
    std::vector<work_queue::due_item> items;
    int64_t next_due = 0;
    while (items.empty()) px_main_work_queue().extract_ready_items(&items, &next_due);
    target.reset();
    for (auto& [due, item] : items) {
        (*item)();
        delete item;
    }
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return asker.done.load(); }));
    EXPECT_EQ(asker.answer, nullptr);
    EXPECT_EQ(log.calls, 0);
}

TEST(main_thread_syntax_chooser_threads, a_question_dropped_unasked_still_releases_the_reader) {
    SP<document> target(new document);
    decision_log log;
    syntax_chooser chooser = chooser_for(target, &log);
    asking_thread asker(&chooser, syntax_mode_first_line, U"x");
    while (!asker.done) px_main_work_queue().clear();
    EXPECT_EQ(asker.answer, nullptr);
    EXPECT_EQ(log.calls, 0);
}

}  // namespace
