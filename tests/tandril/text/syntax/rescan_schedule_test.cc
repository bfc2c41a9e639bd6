// Rescans after resource changes, on a virtual clock: changes within the
// delay push the rescan back so that a burst gives one, "updating" is raised
// while one is pending, and a change of the settings-based file types alone
// still gives a new change value.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/main_thread_queue.h"
#include "tests/core/run_queue_until.h"
#include "tests/tandril/text/syntax/catalogue_fixture.h"
#include "ui/observe/observer.h"

namespace {

// Drives the delayed rescans of a syntax catalogue by moving a fake clock by hand and draining the
// main queue. A test announces or touches resource files, advances virtual_now, calls run_due()
// and reads from the loader's search counter how many rescans took place. The queue and its clock
// outlive a single test, so the fixture installs the virtual clock and afterwards empties the
// queue and puts the real one back.
int64_t virtual_now = 0;
int64_t virtual_clock() { return virtual_now; }

// Runs what is due on the main queue at the virtual time.
void run_due() { run_due_items(&px_main_work_queue()); }

class rescans : public catalogue_test::catalogue_fixture {
protected:
    rescans() {
        // Reset for each test, so that the due times worked out in one don't depend on the tests
        // run before it.
        virtual_now = 1000;
        px_main_work_queue().set_clock(virtual_clock);
    }
    ~rescans() override {
        // Items still pending are dropped before the real clock returns, so none can come due in a
        // later test.
        px_main_work_queue().clear();
        px_main_work_queue().set_clock(time_now_milliseconds);
    }
    // Two loader searches count as one rescan. searches_at_start must be taken after start(), or
    // the searches made until then would count too.
    int rescans_run() const { return (resources.searches - searches_at_start) / 2; }
    int searches_at_start = 0;
};

TEST_F(rescans, three_settings_saves_within_the_delay_give_one_rescan) {
    SyntaxCatalogue& c = start();
    searches_at_start = resources.searches;
    std::vector<bool> updating;
    observer watch([&] { updating.push_back(c.updating.current()); });
    watch.observe(&c.updating);

    char const* const saved[] = {"Packages/User/Beta.corvane-settings", "Packages/alpha/Alpha.corvane-settings",
                                 "Packages/Beta/Beta.corvane-settings"};
    for (char const* path : saved) {
        resources.announce({path});
        virtual_now += 100;
        run_due();
    }
    // The third pass ran at 1300, past the 1250 at which the first change alone would have been
    // due, so 0 here shows that the later changes moved the deadline.
    EXPECT_EQ(rescans_run(), 0);
    EXPECT_TRUE(c.updating.current());
    // The last change came at 1200: the rescan is due at 1450.
    virtual_now = 1449;
    run_due();
    EXPECT_EQ(rescans_run(), 0);
    virtual_now = 1450;
    run_due();
    EXPECT_EQ(rescans_run(), 1);
    EXPECT_FALSE(c.updating.current());
    EXPECT_EQ(updating, (std::vector<bool>{true, false}));
    virtual_now = 5000;
    run_due();
    EXPECT_EQ(rescans_run(), 1);
}

TEST_F(rescans, only_syntax_and_settings_files_schedule_one) {
    SyntaxCatalogue& c = start();
    searches_at_start = resources.searches;
    resources.announce({"Packages/JSON/JSON.corvane-keymap", "Packages/JSON/Comments.tmPreferences"});
    EXPECT_FALSE(c.updating.current());
    virtual_now += 1000;
    run_due();
    EXPECT_EQ(rescans_run(), 0);
    resources.announce({"Packages/Perl/Perl.tmLanguage"});
    EXPECT_TRUE(c.updating.current());
    virtual_now += 250;
    run_due();
    EXPECT_EQ(rescans_run(), 1);
}

TEST_F(rescans, a_change_of_settings_based_file_types_alone_changes_the_value) {
    SyntaxCatalogue& c = start();
    int changes = 0;
    observer watch([&] { ++changes; });
    watch.observe(&c.change_value);
    unsigned long const before = c.change_value.current();

    // Unchanged files: the same value, nobody told.
    c.rescan();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(c.change_value.current(), before);

    resources.touch("Packages/Beta/Beta.corvane-settings", "{\"hidden_extensions\": [\"hid\"], \"extensions\": [\"zz\"]}");
    virtual_now += 250;
    run_due();
    EXPECT_EQ(c.find_syntax_for_file("x.zz").str(), "Packages/Beta/Beta.corvane-syntax");
    EXPECT_EQ(changes, 1);
    EXPECT_NE(c.change_value.current(), before);
}

TEST_F(rescans, without_a_settings_loader_a_changed_definition_still_changes_the_value) {
    SyntaxCatalogue c(&resources, nullptr, nullptr);
    int changes = 0;
    observer watch([&] { ++changes; });
    watch.observe(&c.change_value);
    std::string const body = resources.files.at("Packages/JSON/JSON.corvane-syntax").bytes;
    // The same bytes go back in, so the new change value can't come from a difference in content.
    resources.touch("Packages/JSON/JSON.corvane-syntax", body);
    virtual_now += 250;
    run_due();
    EXPECT_EQ(changes, 1);
}

TEST_F(rescans, a_catalogue_destroyed_with_a_rescan_pending_never_runs_it) {
    start();
    searches_at_start = resources.searches;
    resources.announce({"Packages/Perl/Perl.tmLanguage"});
    // The rescan was due at 1250 and the queue runs at 2000; a surviving item would show up in the
    // search counter.
    catalogue.reset();
    virtual_now += 1000;
    run_due();
    EXPECT_EQ(rescans_run(), 0);
}

}  // namespace
