// Catalogues and the file watcher on the real GLib loop after a headless
// px_init, with inotify reporting the changes that shell commands make.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/catalogue.h"
#include "catalogue/file_watcher.h"
#include "core/default_file_system.h"
#include "core/init_core.h"
#include "core/log.h"
#include "core/main_thread_queue.h"
#include "core/tempfile.h"
#include "platform/file_watch/watch.h"
#include "tests/catalogue/catalogue_support.h"
#include "tests/platform/headless_platform.h"

namespace {

// The variable exists only for its initialiser, which registers the environment before main
// reaches RUN_ALL_TESTS; gtest takes ownership of the pointer.
[[maybe_unused]] testing::Environment* const platform = testing::AddGlobalTestEnvironment(new headless_platform);

namespace fs = std::filesystem;

// std::system returns once the command has ended, so its change is on disk before the loop runs
// again. The ASSERT leaves only this function, so after a failed command the calling test still
// goes on.
void shell(std::string const& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

struct watch_record {
    std::vector<std::string> events;
    size_t count(std::string const& event) const { return size_t(std::count(events.begin(), events.end(), event)); }
};

// Turns each callback into one string, with the size in "changed", so a test can tell which state
// was heard: "echo one" leaves 4 bytes and gives "changed 4". The record is borrowed, must outlive
// the listener, and may be shared by several listeners.
class recording_watch final : public file_watch_listener {
public:
    explicit recording_watch(watch_record* record) : record(record) {}
    void check_started(std::string const&) override { record->events.push_back("check"); }
    void file_changed(std::string const&, file_info const& state) override {
        record->events.push_back("changed " + std::to_string(state.size));
    }
    void file_removed(std::string const&) override { record->events.push_back("removed"); }

private:
    watch_record* record;
};

class catalogue_watch_threads : public testing::Test {
protected:
    void SetUp() override {
        init_core();
        dir.reset(create_tempdir());
        ASSERT_TRUE(dir);
        root = dir->path();
        catalogue_watch_enabled = true;
    }
    // The test's own watchers and listeners are gone by now, but file_system and dir still exist,
    // as gtest destroys the fixture only after TearDown.
    void TearDown() override { run_loop_for(0); }
    std::string path(std::string const& relative) const { return root + "/" + relative; }

    default_file_system file_system{&px_main_work_queue(), 2};
    std::unique_ptr<tempfile> dir;
    std::string root;
};

TEST_F(catalogue_watch_threads, a_watched_file_is_told_of_appends_removal_and_return) {
    shell("echo one > '" + path("f") + "'");
    file_watcher watcher(&file_system);
    watch_record record;
    recording_watch listener(&record);
    watcher.watch(path("f"), &listener);
    ASSERT_TRUE(run_loop_until([&] { return record.count("changed 4") == 1; }));

    shell("echo two >> '" + path("f") + "'");
    // The append adds "two" and a newline to the 4 bytes there, so the expected size is 8. A new
    // size at each step lets a wait match its own step alone.
    ASSERT_TRUE(run_loop_until([&] { return record.count("changed 8") == 1; }));
    shell("rm '" + path("f") + "'");
    ASSERT_TRUE(run_loop_until([&] { return record.count("removed") == 1; }));
    // Another change in the folder stats the file again, which tells nothing.
    shell("touch '" + path("other") + "'");
    // Nothing marks the end of a non-event, so the loop runs for a fixed time before the count is
    // checked to be still 1.
    run_loop_for(800);
    EXPECT_EQ(record.count("removed"), 1u);
    shell("echo back > '" + path("f") + "'");
    ASSERT_TRUE(run_loop_until([&] { return record.count("changed 5") == 1; }));

    // A second listener hears the current state at once.
    watch_record second;
    recording_watch late(&second);
    // No loop runs between this call and the check, so watch itself must call check_started and
    // then file_changed with the state already known.
    watcher.watch(path("f"), &late);
    EXPECT_EQ(second.events, (std::vector<std::string>{"check", "changed 5"}));
    // Both listeners are declared after the watcher and so are destroyed before it. They leave
    // first, so that it is not left with pointers to them, and with both gone the folder is no
    // longer watched either.
    watcher.unwatch(path("f"), &late);
    watcher.unwatch(path("f"), &listener);
    EXPECT_EQ(watcher.watched_dir_count(), 0u);
}

// Unwatches itself when it first hears of a change.
class leaving_watch final : public file_watch_listener {
public:
    leaving_watch(file_watcher* watcher, watch_record* record) : watcher(watcher), record(record) {}
    void check_started(std::string const&) override {}
    void file_changed(std::string const& path, file_info const&) override {
        record->events.push_back("left");
        // Calls back into the watcher while it is still telling its listeners, so the set of
        // listeners changes in the middle of that work.
        watcher->unwatch(path, this);
    }
    void file_removed(std::string const&) override {}

private:
    file_watcher* watcher;
    watch_record* record;
};

TEST_F(catalogue_watch_threads, a_listener_leaving_while_told_lets_the_others_hear) {
    shell("echo one > '" + path("f") + "'");
    file_watcher watcher(&file_system);
    watch_record record;
    leaving_watch first(&watcher, &record);
    recording_watch second(&record);
    watcher.watch(path("f"), &first);
    watcher.watch(path("f"), &second);
    // Seeing the second listener's event shows that the first one's leaving did not cut it off.
    // The listeners here share one record, and the strings tell them apart.
    ASSERT_TRUE(run_loop_until([&] { return record.count("changed 4") == 1; }));
    EXPECT_EQ(record.count("left"), 1u);
    // The last listener leaving while told ends the watching of the file.
    leaving_watch last(&watcher, &record);
    watcher.unwatch(path("f"), &second);
    shell("echo three > '" + path("g") + "'");
    watcher.watch(path("g"), &last);
    ASSERT_TRUE(run_loop_until([&] { return record.count("left") == 2; }));
    EXPECT_EQ(watcher.watched_dir_count(), 0u);
}

// Writes through a hard link in another folder are not reported on the
// watched folder, as on file systems without change reports: only the
// re-check of unconfirmed folders and check find them.
TEST_F(catalogue_watch_threads, folders_that_never_reported_are_rechecked_on_focus) {
    fs::create_directories(path("quiet"));
    fs::create_directories(path("elsewhere"));
    // The file grows by known steps: "1" and a newline are 2 bytes, "22" brings it to 5, and "333"
    // to 9.
    shell("echo 1 > '" + path("quiet/f") + "'");
    ASSERT_EQ(link(path("quiet/f").c_str(), path("elsewhere/f").c_str()), 0);
    file_watcher watcher(&file_system);
    watch_record record;
    recording_watch listener(&record);
    watcher.watch(path("quiet/f"), &listener);
    ASSERT_TRUE(run_loop_until([&] { return record.count("changed 2") == 1; }));

    shell("echo 22 >> '" + path("elsewhere/f") + "'");
    run_loop_for(800);
    EXPECT_EQ(record.count("changed 5"), 0u) << "the folder was not told";
    watcher.recheck_unconfirmed();
    ASSERT_TRUE(run_loop_until([&] { return record.count("changed 5") == 1; }));

    // Once the folder has reported, focus no longer re-checks it.
    shell("touch '" + path("quiet/g") + "'");
    // The touch makes a new name in quiet, which inotify does report. The wait lets that report
    // arrive, with any check it causes, before the checks are counted.
    run_loop_for(800);
    size_t const checks = record.count("check");
    watcher.recheck_unconfirmed();
    run_loop_for(50);
    EXPECT_EQ(record.count("check"), checks);
    // check still stats it on demand.
    shell("echo 333 >> '" + path("elsewhere/f") + "'");
    watcher.check(path("quiet/f"));
    ASSERT_TRUE(run_loop_until([&] { return record.count("changed 9") == 1; }));
    watcher.unwatch(path("quiet/f"), &listener);
}

// Run by the test below in a user namespace whose inotify limit is one
// watch, which a decoy folder takes: the watched file's folder cannot be
// watched, and only the focus re-check sees the file change.
TEST_F(catalogue_watch_threads, DISABLED_watch_limit_child) {
    // The parent test passes its own folder here, as the fixture's root in this process is a
    // different, new one.
    char const* folder = std::getenv("CORVANE_LIMIT_DIR");
    ASSERT_TRUE(folder);
    std::string const base(folder);
    struct : log_listener {
        void log(log_location const&, char const* text, unsigned long len) override {
            std::lock_guard<std::mutex> guard(lock);
            said.append(text, len).push_back('\n');
        }
        std::mutex lock;
        std::string said;
    } capture;
    register_log_listener(&capture);
    // Made before the watcher, so the decoy gets the one watch there is. It is destroyed at the
    // very end, so the limit stays reached all through.
    px_watch_t* decoy = px_watch_create((base + "/decoy").c_str(), &file_system, [](char const*, int, void*) {}, nullptr);
    ASSERT_NE(decoy, nullptr);
    run_loop_for(200);
    file_watcher watcher(&file_system);
    watch_record record;
    recording_watch listener(&record);
    watcher.watch(base + "/watched/f", &listener);
    ASSERT_TRUE(run_loop_until([&] { return record.count("changed 2") == 1; }));
    deregister_log_listener(&capture);
    // ENOSPC is what inotify_add_watch gives at the watch limit. Finding it in the log shows that
    // the limit was met, so the silence checked below has the intended cause.
    EXPECT_NE(capture.said.find("inotify_add_watch failed: " + std::string(strerror(ENOSPC))), std::string::npos)
        << capture.said;
    shell("echo 22 >> '" + base + "/watched/f'");
    run_loop_for(800);
    EXPECT_EQ(record.count("changed 5"), 0u);
    watcher.recheck_unconfirmed();
    ASSERT_TRUE(run_loop_until([&] { return record.count("changed 5") == 1; }));
    watcher.unwatch(base + "/watched/f", &listener);
    px_watch_destroy(decoy);
}

TEST_F(catalogue_watch_threads, with_the_watch_limit_reached_the_focus_recheck_finds_the_change) {
    fs::create_directories(path("decoy"));
    fs::create_directories(path("watched"));
    shell("echo 1 > '" + path("watched/f") + "'");
    if (std::system("unshare -U -r true 2> /dev/null") != 0) GTEST_SKIP() << "no user namespaces here";
    char self[4096];
    // readlink writes no terminator, so one byte of the buffer is held back and the end is set by
    // hand.
    ssize_t const n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = 0;
    std::string const output = path("child.log");
    // -r maps the user to root inside the new namespace, which writing the limit needs, and the
    // limit holds for that namespace alone. The && runs the child only if the write worked. sh
    // takes the argument after the script as $0, here the path of this test binary, and exec makes
    // its exit status the command's.
    std::string const command = "CORVANE_LIMIT_DIR='" + root +
                                "' unshare -U -r sh -c 'echo 1 > /proc/sys/user/max_inotify_watches && exec \"$0\" "
                                "--gtest_also_run_disabled_tests --gtest_filter=catalogue_watch_threads.DISABLED_watch_limit_child' '" +
                                std::string(self) + "' > '" + output + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(output);
    std::string const said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // gtest can also exit with 0 when the filter matches no test, so the text must show that one
    // ran.
    EXPECT_NE(said.find("[  PASSED  ] 1 test"), std::string::npos) << said;
}

TEST_F(catalogue_watch_threads, a_catalogue_follows_changes_deep_in_its_tree) {
    shell("mkdir -p '" + path("tree/a/b/c") + "' '" + path("tree/node_modules/x") + "'");
    shell("touch '" + path("tree/a/b/c/first") + "'");
    SP<catalogue> c(new catalogue(&file_system, path("tree"), {}, include_exclude_filter{{}, {parse_pattern("node_modules")}},
                                  {}, {}, {}, true, detect_path_functions("", false), nullptr, 1));
    std::vector<std::string> log;
    catalogue_test::recording_listener listener(c.get(), &log);
    c->add_listener(&listener);
    ASSERT_TRUE(run_loop_until([&] { return !c->is_busy(); }));
    ASSERT_TRUE(c->is_watching());
    log.clear();

    shell("touch '" + path("tree/a/b/c/second") + "'");
    ASSERT_TRUE(run_loop_until([&] { return c->find_file(path("tree/a/b/c/second")) != nullptr; }));
    // mkdir -p makes n, e and w in one go, perhaps before n can be watched, so e and w may have to
    // be found by listing n rather than by reports.
    shell("mkdir -p '" + path("tree/a/n/e/w") + "'");
    ASSERT_TRUE(run_loop_until([&] { return c->find_dir(path("tree/a/n/e/w")) != nullptr; }));
    // New folders are watched as soon as they are listed.
    run_loop_for(300);
    shell("touch '" + path("tree/a/n/e/w/leaf") + "'");
    ASSERT_TRUE(run_loop_until([&] { return c->find_file(path("tree/a/n/e/w/leaf")) != nullptr; }));
    shell("mv '" + path("tree/a/b/c/first") + "' '" + path("tree/a/n/first") + "'");
    ASSERT_TRUE(run_loop_until([&] { return c->find_file(path("tree/a/n/first")) != nullptr; }));
    EXPECT_EQ(c->find_file(path("tree/a/b/c/first")), nullptr);
    std::vector<std::string> const heard = listener.changes();
    // Each event must be heard exactly once, so a folder that is both reported and listed must not
    // be added twice.
    for (char const* event : {"file_added a/b/c/second @1", "dir_added a/n @1", "dir_added a/n/e @0",
                              "dir_added a/n/e/w @0", "file_added a/n/e/w/leaf @0", "file_removed a/b/c/first @0",
                              "file_added a/n/first @0"}) {
        EXPECT_EQ(std::count(heard.begin(), heard.end(), event), 1) << event;
    }
    c->remove_listener(&listener);
    c->stop();
    EXPECT_EQ(c->check_invariants(), "");
}

}  // namespace
