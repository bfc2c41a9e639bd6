// The secondary windows: the list that closes, forgets and themes them, the
// about window's size and look, Escape and the close commands, and the
// attribution and changelog documents read in the background.

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/secondary_windows/about_window.h"
#include "app/secondary_windows/document_window.h"
#include "app/secondary_windows/secondary_window_list.h"
#include "core/application_paths.h"
#include "core/default_file_system.h"
#include "core/main_thread_queue.h"
#include "html/control/html_control.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "render/lightness_name.h"
#include "render/ui_scale.h"
#include "tests/core/run_queue_until.h"
#include "tests/support/log_lines.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/toolkit/fake_window.h"
#include "ui/commands/command.h"
#include "ui/theme/palette.h"
#include "ui/theme/theme.h"
#include "ui/title_bar/title_bar_control.h"

namespace {

// A window that tells its handler it is gone when closed, as a native one.
class reporting_window final : public fake_window {
public:
    // The handler is kept as a bare pointer, so whoever sets it must outlive the window or at
    // least its last close.
    void set_handler(window_handler* h) override { handler = h; }
    void show(bool on) override { shows += on ? 1 : 0; }
    void close() override {
        // A second close returns here, so the handler hears of each window's end at most once,
        // even when close_all follows a close by hand.
        if (closed) return;
        // Set before the handler is told, so a close that comes back in from the handler ends at
        // the check above.
        closed = true;
        if (handler) handler->closed(this);
    }
    window_handler* handler = nullptr;
    int shows = 0;
    bool closed = false;
};

// What one create_window call was given. The parent is kept only as present or not, because
// open_about's parent is a local that is gone by the time a test looks.
struct asked_window {
    bool with_parent;
    std::string title;
    unsigned flags;
    double width, height;
};

// Hands out reporting windows and owns them until the fixture ends. Closing one does not free it,
// so a test can still read its closed flag and handler afterwards.
class recording_factory final : public window_factory {
public:
    window* create_window(window* parent, char const* title, unsigned flags, control* root, double width,
                          double height) override {
        // Recorded before the refusal is considered, so an empty list of requests proves that no
        // window was even asked for.
        asked.push_back({parent != nullptr, title, flags, width, height});
        if (refuse) return nullptr;
        made.push_back(std::make_unique<reporting_window>());
        made.back()->attach_root(root);
        // The pointer stays good when the vector grows, since the vector moves only the owning
        // pointers and not the windows.
        return made.back().get();
    }
    std::vector<asked_window> asked;
    std::vector<std::unique_ptr<reporting_window>> made;
    bool refuse = false;
};

// A theme of one background colour, the rest of the palette white.
class plain_theme final : public theme {
public:
    explicit plain_theme(uint32_t background) : background(background) {}
    void style_match(control const&, style_record*) const override {}
    double font_size() const override { return 11; }
    int32_t default_font_style() const override { return -1; }
    // The number asked for is one above the palette's own constant: the background answers to
    // palette::background + 1, and every other number gives opaque white.
    uint32_t palette_color(int n) const override { return n == palette::background + 1 ? background : 0xffffffffu; }
    uint32_t background;
};

// The cast is unchecked, so this may be used only on windows whose root is a title_bar_control,
// with the real content inside it.
control* content_of(window* w) { return static_cast<title_bar_control*>(w->root_control())->content(); }

input_event escape(bool pressed) {
    input_event e;
    e.kind = input_event_kind::key;
    e.data.key.key = key_codes::escape;
    e.data.key.pressed = pressed;
    return e;
}

// The list is declared after the factory and is therefore destroyed first, while the windows it
// points to still exist.
class secondary_windows_threads : public ::testing::Test {
protected:
    // The about window's height is measured from its content, so its tests need fonts with known
    // metrics. The document tests inherit the same skip.
    void SetUp() override { SKIP_WITHOUT_PINNED_FONTS(); }
    // Gives null when the factory refuses. The parent lives only for the call, so nothing may
    // follow that pointer later.
    window* open_about(theme* t = nullptr) {
        fake_window parent;
        return show_about_window(&parent, &factory, t, &list, "4215");
    }
    recording_factory factory;
    secondary_window_list list;
};

TEST_F(secondary_windows_threads, the_list_forgets_a_closed_window_and_keeps_the_others_in_order) {
    window* first = open_about();
    window* second = open_about();
    window* third = open_about();
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(list.windows(), (std::vector<window*>{first, second, third}));
    EXPECT_TRUE(list.can_close(second));
    bool answer = false;
    // The answer is read right after the call, so the callback has to run before close_requested
    // returns.
    list.close_requested(second, [&answer](bool ok) { answer = ok; });
    EXPECT_TRUE(answer) << "closing never asks";
    // Closing the window itself reaches the list through the handler; the test does not remove it
    // by hand.
    second->close();
    EXPECT_EQ(list.windows(), (std::vector<window*>{first, third}));
    list.closed(second);
    EXPECT_EQ(list.windows(), (std::vector<window*>{first, third})) << "a window already gone changes nothing";
    // Each close calls back into the list and removes an entry, so close_all has to cope with the
    // list shrinking while it works.
    list.close_all();
    EXPECT_TRUE(list.windows().empty());
    for (auto const& w : factory.made) EXPECT_TRUE(w->closed);
}

TEST_F(secondary_windows_threads, the_about_window_opens_another_each_time_sized_to_its_content) {
    window* first = open_about();
    window* second = open_about();
    ASSERT_TRUE(first && second);
    // Asking again neither reuses nor raises the window already open.
    EXPECT_NE(first, second);
    ASSERT_EQ(factory.asked.size(), 2u);
    asked_window const& a = factory.asked[0];
    EXPECT_TRUE(a.with_parent);
    EXPECT_EQ(a.title, "") << "the platform's title is then the application's name alone";
    EXPECT_EQ(a.flags, 7u);
    // Sizes reach the factory in device pixels, so the expectations go through the same conversion
    // and hold at any interface scale.
    EXPECT_EQ(a.width, to_device_pixels(325));
    control* content = content_of(first);
    EXPECT_EQ(content->theme_class()->name, substring("about_window"));
    EXPECT_EQ(content->theme_classes().to_string(), "dialog window");
    // The content is measured at the width the window was given, with no limit on height, which
    // yields the height its wrapped content wants.
    double const preferred = content->size_constraints(a.width, std::numeric_limits<double>::infinity()).preferred.y;
    EXPECT_GT(preferred, 0);
    EXPECT_EQ(a.height, preferred + to_device_pixels(16));
    EXPECT_EQ(factory.made[0]->shows, 1);
    // Being the handler is what lets the list hear of the close and drop its pointer.
    EXPECT_EQ(factory.made[0]->handler, &list);
}

TEST_F(secondary_windows_threads, a_window_the_factory_does_not_make_is_not_listed) {
    factory.refuse = true;
    // The refusal comes back to the caller as null, and no null entry may enter the list, since
    // close_all and set_theme go through it.
    EXPECT_EQ(open_about(), nullptr);
    EXPECT_TRUE(list.windows().empty());
}

TEST_F(secondary_windows_threads, escape_closes_on_its_press_and_swallows_its_release) {
    window* w = open_about();
    ASSERT_TRUE(w);
    control* content = content_of(w);
    // The release counts as handled although it closes nothing, so it does not travel on to a
    // child.
    EXPECT_TRUE(content->pre_handle_input(escape(false)));
    EXPECT_FALSE(factory.made[0]->closed) << "a release alone closes nothing";
    // The same press with only the key swapped, so the differing result can come from nothing but
    // the key.
    input_event other = escape(true);
    other.data.key.key = 'a';
    EXPECT_FALSE(content->pre_handle_input(other)) << "other keys go on to the children";
    EXPECT_TRUE(content->pre_handle_input(escape(true)));
    EXPECT_TRUE(factory.made[0]->closed);
    EXPECT_TRUE(list.windows().empty());
}

TEST_F(secondary_windows_threads, each_close_command_closes_the_window) {
    // Every round opens a fresh window because the one before is closed by then; made.back() is
    // the window of the current round.
    for (char const* name : {"cancel", "close_window", "close"}) {
        window* w = open_about();
        ASSERT_TRUE(w);
        command* c = content_of(w)->find_command(name);
        ASSERT_NE(c, nullptr) << name;
        c->run(value());
        EXPECT_TRUE(factory.made.back()->closed) << name;
    }
    EXPECT_TRUE(list.windows().empty());
}

TEST_F(secondary_windows_threads, a_theme_change_reaches_every_open_window_with_its_lightness) {
    // These references keep both themes alive to the end of the test, across the switch from one
    // to the other.
    SP<plain_theme> light(new plain_theme(0xffeeeeeeu));
    SP<plain_theme> dark(new plain_theme(0xff101010u));
    window* w = open_about(light.get());
    ASSERT_TRUE(w);
    control* content = content_of(w);
    EXPECT_EQ(w->root_control()->current_theme(), light.get());
    EXPECT_TRUE(content->attributes() & attr_file_light);
    list.set_theme(dark.get());
    // The lightness is a step of its own after set_theme: it is worked out from the new
    // background, here 0x101010, and sets the dark attribute in place of the light one.
    list.apply_lightness(theme_background(dark.get()));
    EXPECT_EQ(w->root_control()->current_theme(), dark.get());
    EXPECT_EQ(content->current_theme(), dark.get());
    EXPECT_TRUE(content->attributes() & attr_file_dark);
    EXPECT_FALSE(content->attributes() & attr_file_light);
    // The title bar control carries the attribute as well as the content inside it, so both can be
    // styled by lightness.
    EXPECT_TRUE(w->root_control()->attributes() & attr_file_dark);
}

TEST_F(secondary_windows_threads, the_files_come_from_the_program_folder_or_the_build_tree) {
    EXPECT_EQ(attribution_path(false), get_executable_path() + "/attribution.txt");
    EXPECT_EQ(attribution_path(true), get_builtin_packages_path() + "/../third_party/attribution.html");
    // With false the last two arguments have no effect on the result.
    EXPECT_EQ(changelog_path(false, "stable", "/../notes/"), get_executable_path() + "/changelog.txt");
    // The pieces are joined as they stand: "/../notes/", then "stable", then
    // "_release_notes.html". The folder argument must therefore bring its own slashes.
    EXPECT_EQ(changelog_path(true, "stable", "/../notes/"), get_builtin_packages_path() + "/../notes/stable_release_notes.html");
}

class document_windows_threads : public secondary_windows_threads {
protected:
    // Opens the kind over the path and waits until the read came back.
    window* open(document_window_kind const& kind, std::string const& path, SP<theme> t = nullptr) {
        // Kept apart from the window, because a failed read also answers, with null; the window
        // alone could not tell that from no answer yet.
        bool heard = false;
        window* opened = nullptr;
        show_document_window(&files, &factory, &list, std::move(t), kind, path, [&](window* w) {
            heard = true;
            opened = w;
        });
        // The answer arrives through the main queue, which nobody else runs here, so this thread
        // has to run it until the callback has been called.
        EXPECT_TRUE(run_until(&px_main_work_queue(), [&heard] { return heard; }));
        return opened;
    }
    std::string write(char const* name, std::string const& text) {
        std::string const path = folder.path() + "/" + name;
        // The stream is a temporary that is flushed and closed at the end of the statement, so the
        // file is complete before its path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    test_support::temporary_folder folder;
    // Declared last, so the file system goes before the folder it reads from is deleted.
    default_file_system files{&px_main_work_queue(), 1};
};

TEST_F(document_windows_threads, the_document_is_shown_in_the_themes_colours) {
    SP<plain_theme> dark(new plain_theme(0xff302010u));
    std::string const path = write("notes.html", "<h1>4216</h1><p>Fixed a crash.</p>");
    window* w = open(changelog_window_kind, path, dark);
    ASSERT_NE(w, nullptr);
    asked_window const& a = factory.asked.at(0);
    EXPECT_FALSE(a.with_parent);
    EXPECT_EQ(a.title, "Changelog");
    EXPECT_EQ(a.flags, 1u);
    EXPECT_EQ(a.width, to_device_pixels(800));
    EXPECT_EQ(a.height, to_device_pixels(700));
    auto* content = dynamic_cast<document_window*>(content_of(w));
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->theme_classes().to_string(), "changelog_window window");
    html_stylesheet const& style = content->document()->stylesheet();
    EXPECT_EQ(style.root_classes, "dark");
    // The theme's colour holds red in its low byte: 0xff302010 has red 0x10, green 0x20 and blue
    // 0x30, which CSS writes as #102030.
    EXPECT_NE(style.css.find("--background: #102030"), std::string::npos) << style.css;
    EXPECT_EQ(list.windows(), std::vector<window*>{w});
    // The document's text is laid out: it has a height of its own.
    EXPECT_GT(content->document()->size_constraints(400, 0).preferred.y, 0);
}

TEST_F(document_windows_threads, an_unreadable_file_is_logged_and_opens_nothing) {
    struct {
        document_window_kind const* kind;
        char const* line;
    } const cases[] = {
        {&changelog_window_kind, "changelog: unable to read "},
        {&attribution_window_kind, "attribution: unable to read "},
    };
    for (auto const& c : cases) {
        // Made anew in every round, so a line logged for one kind cannot satisfy the check for the
        // other.
        test_support::log_lines log;
        std::string const missing = folder.path() + "/missing.html";
        EXPECT_EQ(open(*c.kind, missing), nullptr);
        EXPECT_TRUE(log.has(c.line + missing)) << c.line;
    }
    // The factory was not even asked, which shows that the file is read before any window is made.
    EXPECT_TRUE(factory.asked.empty());
    EXPECT_TRUE(list.windows().empty());
}

TEST_F(document_windows_threads, each_opening_makes_one_more_window) {
    std::string const path = write("attribution.html", "<p>Licences</p>");
    window* first = open(attribution_window_kind, path);
    window* second = open(attribution_window_kind, path);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(factory.asked.at(1).title, "Licenses & Attribution");
    EXPECT_EQ(list.windows(), (std::vector<window*>{first, second}));
}

}  // namespace
