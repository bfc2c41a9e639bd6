// Directory watches on the real GLib loop after a headless px_init, checked
// against inotifywait watching the same folders.

#include "platform/file_watch/watch.h"

#include <fcntl.h>
#include <glib.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/default_file_system.h"
#include "core/log.h"
#include "core/main_thread_queue.h"
#include "core/tempfile.h"
#include "platform/file_watch/inotify_state.h"
#include "tests/platform/headless_platform.h"

namespace {

// Changes real folders and checks which paths the watches report, once by comparison with
// inotifywait and otherwise against exact lists. Callbacks append to a `reports` object, and they
// arrive only while the GLib loop runs, so each test alternates between changing files and turning
// the loop. Watches share one inotify state per process, which is why tests count kernel watches
// and destroy every watch they create. Registering the environment from a static initialiser puts
// it in place before the tests start.
[[maybe_unused]] testing::Environment* const platform = testing::AddGlobalTestEnvironment(new headless_platform);

// Every callback a watch made, in order.
struct reports {
    std::vector<std::string> paths;
    // A plain function, as the callback is a function pointer; `user_data` brings back the object
    // given to px_watch_create, which must outlive the watch.
    static void record(char const* path, int zero, void* user_data) {
        EXPECT_EQ(zero, 0);
        static_cast<reports*>(user_data)->paths.push_back(path);
    }
    size_t count(std::string const& path) const { return size_t(std::count(paths.begin(), paths.end(), path)); }
};

void write_file(std::string const& path, std::string const& text) { std::ofstream(path) << text; }

// The kernel watch descriptors of the process's inotify descriptor.
size_t kernel_watches() {
    inotify_state* state = current_inotify_state();
    if (!state) return 0;
    std::ifstream info("/proc/self/fdinfo/" + std::to_string(state->descriptor));
    size_t watches = 0;
    // The kernel lists one such line for each watch on the descriptor, so counting them shows what
    // really exists, whatever the process's own tables say.
    for (std::string line; std::getline(info, line);) watches += line.rfind("inotify wd:", 0) == 0;
    return watches;
}

class file_watch_threads : public testing::Test {
protected:
    void SetUp() override {
        dir.reset(create_tempdir());
        ASSERT_TRUE(dir);
        root = dir->path();
    }
    // Runs while the file system object and the folder still exist, so that work left on the loop
    // can finish with them.
    void TearDown() override { run_loop_for(0); }

    std::string make_folder(std::string const& name) {
        std::string const path = root + "/" + name;
        EXPECT_EQ(mkdir(path.c_str(), 0755), 0);
        return path;
    }

    // Watches `first` and every other folder, and waits until the lstat of
    // each has come back and the kernel watches exist.
    px_watch_t* watch_all(std::vector<std::string> const& folders, reports* out) {
        // The first folder comes with the creation and the others are advised afterwards. The
        // caller has to destroy the watch that is returned.
        px_watch_t* watch = px_watch_create(folders[0].c_str(), &file_system, reports::record, out);
        EXPECT_NE(watch, nullptr);
        for (size_t i = 1; i < folders.size(); ++i) px_watch_advise_subdir(watch, folders[i].c_str(), px_watch_unknown_flags);
        // Folders are counted by their paths, so the list must not name one twice, or the sizes
        // would never match.
        EXPECT_TRUE(run_loop_until([&] { return watch->watched_paths.size() == folders.size(); }));
        return watch;
    }

    default_file_system file_system{&px_main_work_queue(), 2};
    std::unique_ptr<tempfile> dir;
    std::string root;
};

// inotifywait on `folders`, printing the folder of each event, until stopped.
class inotifywait_oracle {
public:
    explicit inotifywait_oracle(std::vector<std::string> const& folders, std::string const& output) : output(output) {
        int ready[2];
        EXPECT_EQ(pipe(ready), 0);
        pid = fork();
        // In the child, events go to the output file and messages to the pipe, which the parent
        // reads to learn when to begin.
        if (pid == 0) {
            int const out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(ready[1], 2);
            close(ready[0]);
            // Without -q it says on stderr when its watches stand.
            std::vector<char const*> argv = {"inotifywait", "-m", "--format", "%w",
                                             "-e", "modify", "-e", "attrib", "-e", "moved_from",
                                             "-e", "moved_to", "-e", "create", "-e", "delete"};
            for (std::string const& folder : folders) argv.push_back(folder.c_str());
            argv.push_back(nullptr);
            execvp(argv[0], const_cast<char**>(argv.data()));
            // The exit closes the child's end of the pipe, so a missing program ends the parent's
            // wait below.
            _exit(127);
        }
        // While the parent held this end open, the read below would never see the end of the pipe
        // if the child died.
        close(ready[1]);
        // Events count only once its watches stand.
        std::string said;
        char chunk[256];
        while (said.find("Watches established") == std::string::npos) {
            // The message may arrive in pieces, so they are joined before the search. 0 means the
            // child closed the pipe, a negative number an error.
            ssize_t const n = read(ready[0], chunk, sizeof chunk);
            if (n <= 0) break;
            said.append(chunk, size_t(n));
        }
        established = said.find("Watches established") != std::string::npos;
        close(ready[0]);
    }

    // Stops it and returns the folders it saw events in.
    std::set<std::string> stop() {
        kill(pid, SIGTERM);
        // Waits for the process to end, so that nothing is added to the file while it is read, and
        // no zombie remains.
        waitpid(pid, nullptr, 0);
        std::set<std::string> folders;
        std::ifstream in(output);
        for (std::string line; std::getline(in, line);) {
            while (line.size() > 1 && line.back() == '/') line.pop_back();
            // inotifywait prints folders with a slash at the end; without it the names equal the
            // paths the watch reports. The set merges repeated events.
            folders.insert(line);
        }
        return folders;
    }

    bool established = false;

private:
    std::string output;
    pid_t pid = -1;
};

bool have_inotifywait() { return system("command -v inotifywait >/dev/null 2>&1") == 0; }

TEST_F(file_watch_threads, reports_the_folders_inotifywait_sees_changes_in) {
    if (!have_inotifywait()) GTEST_SKIP() << "inotifywait (inotify-tools) is not installed";
    std::vector<std::string> folders;
    for (int i = 0; i < 50; ++i) folders.push_back(make_folder("folder" + std::to_string(i)));
    reports seen;
    px_watch_t* watch = watch_all(folders, &seen);
    // The output file lies in the root folder, which is not watched, so writing it causes no
    // events. Both watchers stand before the first change.
    inotifywait_oracle oracle(folders, root + "/oracle.txt");
    ASSERT_TRUE(oracle.established);

    // The fixed seed gives the same sequence of changes in every run.
    std::mt19937 random(43);
    for (int burst = 0; burst < 5; ++burst) {
        std::map<std::string, std::vector<std::string>> files;
        // Few enough steps that some folders stay untouched.
        for (int step = 0; step < 8; ++step) {
            std::string const& folder = folders[random() % folders.size()];
            std::string const file = folder + "/f" + std::to_string(random() % 4);
            switch (random() % 4) {
            // Two of the four values write, so that later steps find files to rename or remove.
            case 0:  // create or write
            case 1:
                write_file(file, std::to_string(step));
                break;
            case 2:  // rename, maybe into another folder
                // The source may not exist. The call then fails and changes nothing, for either
                // watcher.
                rename(file.c_str(), (folders[random() % folders.size()] + "/r" + std::to_string(step)).c_str());
                break;
            case 3:
                unlink(file.c_str());
                break;
            }
        }
        run_loop_for(150);
    }
    // Gives the last burst time to arrive before the two sides are compared.
    run_loop_for(300);
    std::set<std::string> const theirs = oracle.stop();
    // Sets, because the watch merges bursts: the folders must agree, not the number or order of
    // reports.
    std::set<std::string> const ours(seen.paths.begin(), seen.paths.end());
    EXPECT_FALSE(theirs.empty());
    EXPECT_LT(theirs.size(), folders.size()) << "every folder changed: the comparison shows nothing";
    EXPECT_EQ(ours, theirs);
    px_watch_destroy(watch);
}

TEST_F(file_watch_threads, a_burst_of_writes_gives_one_callback) {
    std::string const folder = make_folder("busy");
    reports seen;
    px_watch_t* watch = watch_all({folder}, &seen);
    // The loop does not turn during the 50 writes, so their events are all waiting when it next
    // runs.
    for (int i = 0; i < 50; ++i) write_file(folder + "/file", std::to_string(i));
    EXPECT_TRUE(run_loop_until([&] { return !seen.paths.empty(); }));
    // Keeps turning after the first report, so that a surplus one would show up in the comparison.
    run_loop_for(300);
    EXPECT_EQ(seen.paths, std::vector<std::string>{folder});
    px_watch_destroy(watch);
}

TEST_F(file_watch_threads, a_linked_folder_is_watched_at_its_target_and_reported_under_the_link) {
    std::string const target = make_folder("target");
    std::string const link = root + "/link";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    reports seen;
    px_watch_t* watch = watch_all({link}, &seen);
    // The write goes through the target's own path, so the link's name can only come from the
    // watch.
    write_file(target + "/file", "x");
    EXPECT_TRUE(run_loop_until([&] { return !seen.paths.empty(); }));
    EXPECT_EQ(seen.paths, std::vector<std::string>{link});
    px_watch_destroy(watch);
}

TEST_F(file_watch_threads, watches_of_one_folder_share_the_kernel_watch_until_both_are_gone) {
    std::string const folder = make_folder("shared");
    reports first_seen, second_seen;
    px_watch_t* first = watch_all({folder}, &first_seen);
    px_watch_t* second = watch_all({folder}, &second_seen);
    // The keys are equal because the kernel returns the same descriptor when one inode is added
    // twice to an inotify instance.
    EXPECT_EQ(first->watched_paths.begin()->first, second->watched_paths.begin()->first);
    EXPECT_EQ(kernel_watches(), 1u);

    px_watch_destroy(first);
    // The first owner is gone, but the second still needs the kernel watch.
    EXPECT_EQ(kernel_watches(), 1u);
    write_file(folder + "/file", "x");
    EXPECT_TRUE(run_loop_until([&] { return !second_seen.paths.empty(); }));
    EXPECT_TRUE(first_seen.paths.empty());
    px_watch_destroy(second);
    // With the last watch the shared state goes too, and the next watch has to start afresh.
    EXPECT_EQ(current_inotify_state(), nullptr);
}

TEST_F(file_watch_threads, a_folder_under_two_paths_is_reported_under_each) {
    std::string const folder = make_folder("twice");
    // Another spelling of the same folder: the text differs, the inode does not.
    std::string const again = root + "/./twice";
    reports seen;
    px_watch_t* watch = watch_all({folder}, &seen);
    px_watch_advise_subdir(watch, again.c_str(), file_info::directory);
    write_file(folder + "/file", "x");
    EXPECT_TRUE(run_loop_until([&] { return seen.paths.size() >= 2; }));
    run_loop_for(150);
    EXPECT_EQ(seen.paths, (std::vector<std::string>{folder, again}));
    px_watch_destroy(watch);
}

TEST_F(file_watch_threads, a_queue_overflow_makes_every_owner_rescan_every_folder) {
    std::string const a = make_folder("a");
    std::string const b = make_folder("b");
    reports first_seen, second_seen;
    px_watch_t* first = watch_all({a, b}, &first_seen);
    px_watch_t* second = watch_all({b}, &second_seen);

    inotify_event overflow{};
    // The kernel reports a lost queue with descriptor -1, so the event names no folder and
    // everything has to be looked at again. The zeroed `len` says that no name follows the record.
    overflow.wd = -1;
    overflow.mask = IN_Q_OVERFLOW;
    dispatch_inotify_events(reinterpret_cast<char const*>(&overflow), sizeof overflow);
    // The first watch has two folders and the second one, so three reports are due although `b`
    // has a single kernel watch.
    EXPECT_TRUE(run_loop_until([&] { return first_seen.paths.size() == 2 && second_seen.paths.size() == 1; }));
    EXPECT_EQ(std::set<std::string>(first_seen.paths.begin(), first_seen.paths.end()), (std::set<std::string>{a, b}));
    EXPECT_EQ(second_seen.paths, std::vector<std::string>{b});
    px_watch_destroy(first);
    px_watch_destroy(second);
}

struct log_capture : log_listener {
    void log(log_location const&, char const* text, unsigned long len) override {
        // Locked because messages may be logged on another thread while the test reads the lines.
        std::lock_guard<std::mutex> lock(mutex);
        lines.emplace_back(text, len);
    }
    std::vector<std::string> taken() {
        std::lock_guard<std::mutex> lock(mutex);
        // Leaves the list empty, so each call returns only what was logged since the one before.
        return std::exchange(lines, {});
    }
    std::mutex mutex;
    std::vector<std::string> lines;
};

TEST_F(file_watch_threads, failures_are_logged_twenty_times_then_suppressed) {
    std::string const folder = make_folder("present");
    reports seen;
    px_watch_t* watch = watch_all({folder}, &seen);
    log_capture capture;
    register_log_listener(&capture);
    for (int i = 1; i <= 21; ++i) {
        std::string const missing = root + "/missing" + std::to_string(i);
        // Called a directory outright, the path needs no lstat first, and the failure is logged
        // before the call returns.
        px_watch_advise_subdir(watch, missing.c_str(), file_info::directory);
        std::vector<std::string> const lines = capture.taken();
        std::string const failure = "inotify_add_watch failed: " + std::string(strerror(ENOENT)) + " (path: " + missing + ")";
        std::vector<std::string> expected;
        if (i <= 20) expected.push_back(failure);
        // Failures 1 to 19 log one line each, the 20th logs its own and this notice, and the 21st
        // logs nothing.
        if (i == 20) expected.push_back("further inotify_add_watch messages suppressed, consider increasing fs.inotify.max_user_watches");
        EXPECT_EQ(lines, expected) << "failure " << i;
    }
    // The listener is a local object, so it must be taken off the log before it goes out of scope.
    deregister_log_listener(&capture);
    write_file(folder + "/file", "x");
    EXPECT_TRUE(run_loop_until([&] { return !seen.paths.empty(); })) << "the watch keeps its other folders";
    px_watch_destroy(watch);
}

}  // namespace
