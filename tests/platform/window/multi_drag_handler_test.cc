// Several drags under one press: each sees every event, a finished one
// leaves, the rest go on, and the pointer shape is the merged one.

#include <gtest/gtest.h>

#include <vector>

#include "platform/interfaces/input_event.h"
#include "platform/window/multi_drag_handler.h"

namespace {

// Answers from a script, one answer per event, then 1.
struct scripted_drag : drag_handler {
    scripted_drag(std::vector<int> answers, int shape, int* alive)
        : answers(std::move(answers)), shape(shape), alive(alive) {
        ++*alive;
    }
    ~scripted_drag() override { --*alive; }
    int handle_event(input_event const&) override {
        ++seen;
        if (answers.empty()) return drag_used;
        int const a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    int cursor() override { return shape; }
    void tick(double) override { ++ticks; }
    std::vector<int> answers;
    int shape;
    int* alive;
    int seen = 0;
    int ticks = 0;
};

TEST(multi_drag_handler, finished_handlers_leave_and_the_rest_go_on) {
    int alive = 0;
    input_event const move{};
    {
        SP<multi_drag_handler> multi(new multi_drag_handler);
        auto* first = new scripted_drag({drag_unused, drag_finished}, 24, &alive);
        auto* second = new scripted_drag({drag_unused, drag_used, drag_finished_pass_on}, 96, &alive);
        multi->add(first);
        multi->add(second);
        // Both merged: two shapes above 7 combine bit by bit.
        EXPECT_EQ(multi->cursor(), 24 | 96);
        EXPECT_EQ(multi->handle_event(move), drag_unused);  // nobody used it
        EXPECT_EQ(multi->handle_event(move), drag_used);    // one finished, one used
        EXPECT_EQ(alive, 1);
        EXPECT_EQ(multi->size(), 1u);
        EXPECT_EQ(multi->cursor(), 96);
        multi->tick(1.0);
        EXPECT_EQ(second->ticks, 1);
        EXPECT_EQ(multi->handle_event(move), drag_finished);
        EXPECT_EQ(alive, 0);
    }
    {
        SP<multi_drag_handler> multi(new multi_drag_handler);
        multi->add(new scripted_drag({}, 3, &alive));
        multi->add(new scripted_drag({}, 5, &alive));
        // Shapes of 7 and below: the larger wins.
        EXPECT_EQ(multi->cursor(), 5);
    }
    EXPECT_EQ(alive, 0);
}

}  // namespace
