// Change batches: every value is stored at once, and each listener of the
// values that changed is told once, after all of them are set.

#include "ui/observe/change_batch.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/observe/observer.h"

namespace {

TEST(ChangeBatch, listeners_are_told_once_after_every_value_is_set) {
    observable<bool> flag;
    observable<std::string> text;
    observable<int> untouched;
    int calls = 0;
    bool seen_flag = false;
    std::string seen_text;
    observer both([&] {
        ++calls;
        seen_flag = flag.current();
        seen_text = text.current();
    });
    both.observe(&flag);
    both.observe(&text);
    int other_calls = 0;
    observer other([&] { ++other_calls; });
    other.observe(&untouched);
    {
        change_batch batch;
        batch.set(flag, true);
        batch.set(text, std::string("new"));
        batch.set(untouched, 0);
        EXPECT_EQ(calls, 0);
        EXPECT_TRUE(flag.current());
    }
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(seen_flag);
    EXPECT_EQ(seen_text, "new");
    EXPECT_EQ(other_calls, 0) << "an unchanged value tells nobody";

    change_batch again;
    again.set(flag, true);
    again.fire();
    EXPECT_EQ(calls, 1);
    again.set(flag, false);
    again.fire();
    EXPECT_EQ(calls, 2);
}

}  // namespace
