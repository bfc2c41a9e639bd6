// The loader's theme: the defaults package's theme loads at start with the
// base theme and is installed; a change of a palette colour the controls
// use makes a new theme, of an unused one not; a replaced theme gives its
// textures back; a batch of changes to the files it is made of loads it
// once more.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/base_app_loader.h"
#include "core/init_core.h"
#include "core/main_thread_queue.h"
#include "core/settings.h"
#include "render/texture_loader.h"
#include "tests/core/run_queue_until.h"
#include "tests/support/log_lines.h"
#include "tests/support/oracle.h"
#include "tests/support/watched_package_loader.h"
#include "ui/label/label_control.h"

namespace {

// Binary mode keeps the file's bytes as they are on disk. A file that can't be opened gives an
// empty string rather than an error, so a wrong path shows up later, as a theme that doesn't load
// as expected.
std::string package_file(std::string const& path) {
    std::ifstream in(test_support::source_dir() + "/packages/" + path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Entry i gets 0xff202020 + i, so entry 3 is 0xff202023, and the foreground is written last to
// replace its loop value. Two calls with the same argument give equal palettes; two with different
// arguments differ in the foreground alone.
palette scheme(uint32_t foreground) {
    palette p;
    for (int i = 0; i < palette::count; ++i) p.colors[i].rgba = 0xff202020u + static_cast<uint32_t>(i);
    p.colors[palette::foreground].rgba = foreground;
    return p;
}

// The loader takes a pointer to packages, so packages is declared before it. Members go in reverse
// order, which destroys the loader while packages and textures still exist; the destructor body
// has by then taken the theme off the label.
struct theme_fixture {
    theme_fixture() {
        init_core();
        packages.files["Packages/Default/Default.corvane-theme"].bytes = package_file("Default/Default.corvane-theme");
        set_process_texture_loader(&textures);
        // Set before a test calls update_theme, so that the first install is recorded too. The
        // lambda holds the fixture's address, so a fixture must stay where it was built.
        loader.install_theme = [this](loaded_theme* t) {
            installed.push_back(t);
            label->set_theme(t);
        };
    }
    ~theme_fixture() {
        label->set_theme(nullptr);
        set_process_texture_loader(nullptr);
    }
    // Runs the main queue until the loads have ended.
    void settle() {
        // expected_installs is the total since the fixture was made, not the number still to come.
        // A test that waits for a second theme must raise it to 2 first; left at 1, the wait would
        // end at once on the install already recorded.
        EXPECT_TRUE(run_until(&px_main_work_queue(), [this] { return installed.size() >= expected_installs; }));
        // What else is queued: nothing more is installed meanwhile.
        run_due_items(&px_main_work_queue());
    }

    test_support::watched_package_loader packages;
    texture_loader textures;
    test_support::log_lines log;
    base_app_loader loader{&packages};
    SP<label_control> label = new label_control("text");
    // Plain pointers that keep no theme alive. After a replacement the earlier entries serve for
    // counting and must not be followed.
    std::vector<loaded_theme*> installed;
    std::size_t expected_installs = 1;
};

TEST(base_app_loader_theme_threads, the_default_theme_loads_at_start_and_is_installed) {
    theme_fixture f;
    SP<settings> preferences = new settings;
    f.loader.update_theme(preferences, scheme(0xffeeeeee));
    f.settle();
    ASSERT_EQ(f.installed.size(), 1u);
    loaded_theme* t = f.loader.theme();
    EXPECT_EQ(f.installed[0], t);
    EXPECT_TRUE(t->is_ready());
    EXPECT_TRUE(f.log.containing("Errors parsing theme:").empty()) << "the team's theme and the base theme are clean";
    EXPECT_EQ(t->paths().back(), "Packages/Default/Default.corvane-theme");
    EXPECT_EQ(f.label->current_theme(), t);
    EXPECT_FALSE(t->textures().empty()) << "the base theme's images";
}

TEST(base_app_loader_theme_threads, a_used_palette_colour_makes_a_new_theme_and_an_unused_one_not) {
    theme_fixture f;
    SP<settings> preferences = new settings;
    f.loader.update_theme(preferences, scheme(0xffeeeeee));
    f.settle();
    // The reference keeps the first theme alive after it is replaced, so the texture counts can be
    // compared while both themes exist and again once this one is gone.
    SP<loaded_theme> first = f.loader.theme();
    ASSERT_TRUE(first);
    std::vector<uint32_t> const first_textures = first->textures();
    ASSERT_FALSE(first_textures.empty());
    uint64_t const uses = f.textures.use_count(first_textures[0]);

    // Built with the foreground of the first call, so pinkish is the one entry that differs.
    palette unused = scheme(0xffeeeeee);
    unused.colors[palette::pinkish].rgba = 0xffff00ff;
    f.loader.update_theme(preferences, unused);
    // No install is expected here, so there is no count to wait for; the queue is run once to let
    // an unwanted load show itself.
    run_due_items(&px_main_work_queue());
    EXPECT_EQ(f.loader.theme(), first.get()) << "no label reads pinkish";
    EXPECT_EQ(f.installed.size(), 1u);

    f.loader.update_theme(preferences, scheme(0xff111111));
    f.expected_installs = 2;
    f.settle();
    ASSERT_EQ(f.installed.size(), 2u) << "the label's colour is made of the foreground";
    EXPECT_NE(f.loader.theme(), first.get());
    EXPECT_EQ(f.label->current_theme(), f.loader.theme());
    EXPECT_GT(f.textures.use_count(first_textures[0]), uses) << "both themes hold the image";
    // Drops the last hold on the first theme. The count then has to return to the value taken when
    // that theme was the only one, now held by its successor.
    first.reset();
    EXPECT_EQ(f.textures.use_count(first_textures[0]), uses) << "the replaced theme released its textures";
}

TEST(base_app_loader_theme_threads, a_new_font_size_after_it_was_read_makes_a_new_theme) {
    theme_fixture f;
    SP<settings> preferences = new settings;
    f.loader.update_theme(preferences, scheme(0xffeeeeee));
    f.settle();
    loaded_theme* first = f.loader.theme();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->font_size(), 11) << "the default";
    // The palette passed before and after is the same, so the font size is the one input that
    // changes between the two calls.
    preferences->set("font_size", value::make_int(14));
    f.loader.update_theme(preferences, scheme(0xffeeeeee));
    f.expected_installs = 2;
    f.settle();
    ASSERT_EQ(f.installed.size(), 2u);
    EXPECT_EQ(f.loader.theme()->font_size(), 14);
}

TEST(base_app_loader_theme_threads, a_batch_changing_a_file_the_theme_is_made_of_loads_it_once_more) {
    std::string const theme_file = "Packages/Default/Default.corvane-theme";
    struct change_case {
        char const* what;
        std::vector<test_support::resource_change> batch;
        bool reloads;
    };
    using test_support::change_kind;
    // The User, Mine and Icons paths are not among the files the fixture serves; the batch merely
    // names them. A change therefore counts by its file name, in whatever package it lies, and
    // "Other" files count in none.
    change_case const cases[] = {
        {"the theme file saved", {{change_kind::modified, theme_file}}, true},
        {"a user copy added", {{change_kind::added, "Packages/User/Default.corvane-theme"}}, true},
        {"its copy in another package removed", {{change_kind::removed, "Packages/Mine/Default.corvane-theme"}}, true},
        {"its file icons", {{change_kind::modified, "Packages/Icons/Default.corvane-file-icons"}}, true},
        {"two of them in one batch",
         {{change_kind::modified, theme_file}, {change_kind::added, "Packages/User/Default.corvane-theme"}},
         true},
        {"another theme", {{change_kind::modified, "Packages/Default/Other.corvane-theme"}}, false},
        {"another theme's icons", {{change_kind::modified, "Packages/Default/Other.corvane-file-icons"}}, false},
        {"a settings file", {{change_kind::modified, "Packages/Default/Preferences.corvane-settings"}}, false},
    };
    // A new fixture for each case starts the install count at 0 again, so one case's reload can't
    // be taken for the next one's.
    for (change_case const& c : cases) {
        theme_fixture f;
        SP<settings> preferences = new settings;
        f.loader.update_theme(preferences, scheme(0xffeeeeee));
        f.settle();
        ASSERT_EQ(f.installed.size(), 1u) << c.what;
        f.packages.listeners.deliver(c.batch);
        // Where no reload is due the total stays 1, so settle returns quickly after running what
        // is queued, and a needless load would make it 2. For the batch with two files, a load per
        // file would show as 3.
        f.expected_installs = c.reloads ? 2 : 1;
        f.settle();
        EXPECT_EQ(f.installed.size(), f.expected_installs) << c.what;
        EXPECT_EQ(f.label->current_theme(), f.loader.theme()) << c.what;
    }
}

TEST(base_app_loader_theme_threads, a_saved_theme_file_is_read_again_and_any_file_it_was_built_from_counts) {
    theme_fixture f;
    // The theme extends one in another package, which is then among its
    // files.
    f.packages.files["Packages/Base/Parent.corvane-theme"].bytes = R"({"rules": []})";
    f.packages.files["Packages/User/Default.corvane-theme"].bytes = R"({"extends": "Parent.corvane-theme"})";
    SP<settings> preferences = new settings;
    f.loader.update_theme(preferences, scheme(0xffeeeeee));
    f.settle();
    loaded_theme* first = f.loader.theme();
    ASSERT_TRUE(first);
    std::vector<std::string> const& made_of = first->paths();
    ASSERT_NE(std::find(made_of.begin(), made_of.end(), "Packages/Base/Parent.corvane-theme"), made_of.end());
    // Taken as a number now, because first and made_of point into a theme that may be gone once
    // the second one is installed.
    std::size_t const rules = first->rules().size();

    // No update_theme call follows: the reload has to come from the saved file's change alone,
    // through the parent recorded in the theme's paths.
    f.packages.save("Packages/Base/Parent.corvane-theme",
                    R"({"rules": [{"class": "label_control", "color": "red"}, {"class": "tab_control", "layer0.opacity": 1}]})");
    f.expected_installs = 2;
    f.settle();
    ASSERT_EQ(f.installed.size(), 2u);
    EXPECT_EQ(f.loader.theme()->rules().size(), rules + 2) << "the saved file's two rules are read";
}

TEST(base_app_loader_theme_threads, a_reload_before_the_first_update_loads_nothing) {
    theme_fixture f;
    // There is no palette and no settings object to load with yet, so the call must not even read
    // a file.
    f.loader.reload_theme();
    run_due_items(&px_main_work_queue());
    EXPECT_TRUE(f.installed.empty());
    EXPECT_EQ(f.packages.reads, 0);
    SP<settings> preferences = new settings;
    f.loader.update_theme(preferences, scheme(0xffeeeeee));
    f.settle();
    // Unlike an update with an unused colour, an explicit reload installs a theme again although
    // no input has changed.
    f.loader.reload_theme();
    f.expected_installs = 2;
    f.settle();
    EXPECT_EQ(f.installed.size(), 2u) << "with the last inputs";
}

}  // namespace
