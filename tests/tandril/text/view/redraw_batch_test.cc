/*
 * Checks when redraw requests run: at once without a batch, otherwise at the end of the outermost
 * one, where each painter's newest request replaces its earlier ones. Each redraw appends a letter
 * to a string, so one comparison shows which ran and in what order.
 */
#include "tandril/text/view/redraw_batch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Records each painter's redraws by the letter it was asked with.
struct painters {
    void ask(char const* owner, char letter) {
        // The callback holds a pointer to this object, so painters are declared outside the
        // batch's block and outlive it.
        redraw_batch::request(owner, [this, letter] { ran += letter; });
    }
    std::string ran;
};

char const first[] = "first";
char const second[] = "second";

TEST(redraw_batch, without_a_batch_every_request_runs_at_once) {
    painters p;
    p.ask(first, 'a');
    p.ask(first, 'b');
    EXPECT_EQ(p.ran, "ab");
}

TEST(redraw_batch, the_outermost_batch_runs_each_painter_once_with_its_newest_request) {
    // The requests a and b are replaced by c and d, but first keeps its place ahead of second.
    painters p;
    {
        redraw_batch outer;
        p.ask(first, 'a');
        {
            redraw_batch inner;
            p.ask(second, 'b');
            p.ask(first, 'c');
        }
        EXPECT_EQ(p.ran, "") << "an inner batch's end runs nothing";
        p.ask(second, 'd');
    }
    EXPECT_EQ(p.ran, "cd") << "in the order the painters first asked";
    p.ask(first, 'e');
    EXPECT_EQ(p.ran, "cde") << "and nothing is left waiting after the batch";
}

TEST(redraw_batch, a_forgotten_painter_is_not_called) {
    painters p;
    {
        redraw_batch batch;
        p.ask(first, 'a');
        p.ask(second, 'b');
        redraw_batch::forget(first);
    }
    EXPECT_EQ(p.ran, "b");
}

// The first redraw changes the waiting requests while they are being run: c is dropped before its
// turn, and the new request b still runs before the block is left.
TEST(redraw_batch, a_redraw_may_forget_another_painter_or_ask_again) {
    std::string ran;
    {
        redraw_batch batch;
        redraw_batch::request(first, [&] {
            ran += 'a';
            redraw_batch::forget(second);
            redraw_batch::request(first, [&] { ran += 'b'; });
        });
        redraw_batch::request(second, [&] { ran += 'c'; });
    }
    EXPECT_EQ(ran, "ab");
}

}  // namespace
