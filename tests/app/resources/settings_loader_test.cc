/*
 * Tests how a settings file that exists in several packages is loaded as a chain of layers, with
 * the user's copy on top. The fixture writes a package tree, a test may change it and then mounts
 * it, and a settings_loader reads through the mounted loader. Edits on disk reach the layers
 * through a rescan followed by running the requester's queue, and listeners on the top layer are
 * told. Saving writes the top layer alone; further tests cover when that is refused and how reads
 * use the startup cache.
 */
#include "core/settings_loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

#include "catalogue/mounted_resource_loader.h"
#include "core/default_file_system.h"
#include "core/json_reader.h"
#include "core/notification_manager.h"
#include "core/startup_cache.h"
#include "tests/catalogue/resource_test_support.h"

namespace {

using resource_test::package_tree;
using resource_test::requester;

constexpr char name[] = "Preferences.corvane-settings";

class recording_notes final : public notification_target {
public:
    void show_error(std::string const& text) override {
        // show_error may come from another thread than the one that calls take(), so both hold the
        // lock.
        std::lock_guard<std::mutex> hold(lock);
        shown.push_back(text);
    }
    // Empties the list as it returns it, so a check sees just the messages since the one before.
    std::vector<std::string> take() {
        std::lock_guard<std::mutex> hold(lock);
        return std::exchange(shown, {});
    }

private:
    std::mutex lock;
    std::vector<std::string> shown;
};

class receive_top final : public load_settings_callback {
public:
    explicit receive_top(SP<settings>* out) : out(out) {}
    void settings_loaded(SP<settings> top) override { *out = std::move(top); }

private:
    SP<settings>* out;
};

std::string text_of(SP<settings> const& layer, char const* key) {
    value const* v = layer->get(key);
    if (!v) return "<none>";
    if (v->kind() == vkSTRING) return v->as_string();
    if (v->kind() == vkINT) return std::to_string(v->as_int());
    return "<other>";
}

char const user_file[] = "Packages/User/Preferences.corvane-settings";
// Holds three keys and two comments; the chain test counts the keys, and a save test looks for the
// comments.
char const user_text[] =
    "{\n"
    "    // the font I like\n"
    "    \"font_size\": 14,\n"
    "    // keep this\n"
    "    \"theme\": \"dark\",\n"
    "    \"x4\": \"user\"\n"
    "}\n";

class settings_loader_test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tree.ok());
        // Neighbouring layers share one key each, so the winner of every
        // pair shows the order of the chain.
        tree.write("Packages/Default/Preferences.corvane-settings",
                   R"({"x1": "default", "default_only": "d", "font_size": 10})");
        tree.write("Packages/Default/Preferences (Linux).corvane-settings",
                   R"({"x1": "default linux", "x2": "default linux", "linux_only": "l"})");
        tree.write("Packages/Default/Preferences (Windows).corvane-settings", R"({"x1": "windows"})");
        tree.write("Packages/Extra/Preferences.corvane-settings", R"({"x2": "extra", "x3": "extra"})");
        tree.write("Packages/Extra/Preferences (Linux).corvane-settings",
                   R"({"x3": "extra linux", "x4": "extra linux"})");
        // Written but not mounted yet, so a test can still change or remove files before the first
        // scan.
        tree.write(user_file, user_text);
    }
    void mount() { ASSERT_TRUE(main.mount(&loader, {mount_spec{"Packages/", tree.path("Packages"), {}}})); }
    // An edit on disk as the loader would see it after a file change.
    void edit(std::string const& path, std::string const& text) {
        tree.write(path, text);
        ASSERT_TRUE(main.rescan(&loader));
    }

    // The order matters: the file system uses main's queue and the loader uses the file system, so
    // each is built after, and destroyed before, what it relies on.
    package_tree tree;
    requester main;
    default_file_system file_system{&main.queue, 2};
    mounted_resource_loader loader{".corvane-package", &file_system, detect_path_functions};
    recording_notes notes;
};

// The fixture again, under the name that labels its tests as threaded.
using settings_loader_threads = settings_loader_test;

TEST_F(settings_loader_threads, the_chain_merges_every_package_copy_with_the_platform_variants_and_the_user_on_top) {
    mount();
    settings_loader files(&loader, &notes);
    SP<settings> top = files.load(name);
    // From bottom to top the layers are Default, Default (Linux), Extra, Extra (Linux) and User.
    // "x1" is in the first two, "x2" in the second and third, and so on, so the four results fix
    // the whole order.
    EXPECT_EQ(text_of(top, "x1"), "default linux");
    EXPECT_EQ(text_of(top, "x2"), "extra");
    EXPECT_EQ(text_of(top, "x3"), "extra linux");
    EXPECT_EQ(text_of(top, "x4"), "user");
    EXPECT_EQ(text_of(top, "default_only"), "d");
    EXPECT_EQ(text_of(top, "linux_only"), "l");
    EXPECT_EQ(text_of(top, "font_size"), "14");
    // The top layer holds the user's file alone.
    EXPECT_EQ(top->own_values().size(), 3u);
    // Loading the same name again gives the same object, so a change made through one holder is
    // seen by the others.
    EXPECT_EQ(files.load(name).get(), top.get());
    EXPECT_EQ(files.load_settings(name).get(), top.get());
    EXPECT_TRUE(notes.take().empty());
}

TEST_F(settings_loader_threads, without_a_user_copy_an_empty_user_layer_tops_the_chain) {
    // Done before mount(), so the scan does not find the file.
    std::filesystem::remove(tree.path(user_file));
    mount();
    settings_loader files(&loader, &notes);
    SP<settings> top = files.load(name);
    EXPECT_TRUE(top->own_values().empty());
    EXPECT_EQ(text_of(top, "x4"), "extra linux");

    // Saving it creates the user's file with LF line endings.
    top->set("font_size", value::make_int(12));
    ASSERT_TRUE(files.save(name));
    std::string const saved = tree.read(user_file);
    EXPECT_EQ(saved.find('\r'), std::string::npos);
    value parsed;
    ASSERT_TRUE(parse_value(saved, &parsed, nullptr, nullptr, nullptr));
    EXPECT_EQ(parsed, value(top->own_values()));
}

TEST_F(settings_loader_threads, an_asynchronous_load_hands_over_the_same_chain_once_every_copy_is_read) {
    mount();
    settings_loader files(&loader, &notes);
    SP<settings> top;
    files.load(name, new receive_top(&top));
    ASSERT_TRUE(main.run_until([&] { return top != nullptr; }));
    EXPECT_EQ(text_of(top, "x1"), "default linux");
    EXPECT_EQ(text_of(top, "x2"), "extra");
    EXPECT_EQ(text_of(top, "x3"), "extra linux");
    EXPECT_EQ(text_of(top, "x4"), "user");
    EXPECT_EQ(files.load(name).get(), top.get());

    SP<settings> again;
    // For a chain that is already loaded the callback runs inside load(): again is checked without
    // running the queue.
    files.load(name, new receive_top(&again));
    EXPECT_EQ(again.get(), top.get());
}

TEST_F(settings_loader_threads, an_edit_on_disk_reloads_the_layer_and_announces_it_once) {
    mount();
    settings_loader files(&loader, &notes);
    SP<settings> top = files.load(name);
    int announced = 0;
    // The listener refers to a local variable, so it is removed under the same key before the test
    // returns.
    top->add_on_change(this, [&announced] { ++announced; });

    edit(user_file, R"({"font_size": 16, "theme": "light"})");
    ASSERT_TRUE(main.run_until([&] { return announced > 0; }));
    // Runs what is still queued, so that a second announcement for the same edit would be counted.
    main.drain();
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(text_of(top, "font_size"), "16");
    // The new text has no "x4", so the next layer down shows through.
    EXPECT_EQ(text_of(top, "x4"), "extra linux");

    // A package layer's change reaches the top layer through the chain.
    edit("Packages/Extra/Preferences.corvane-settings", R"({"x2": "extra again", "x3": "extra"})");
    ASSERT_TRUE(main.run_until([&] { return announced > 1; }));
    main.drain();
    EXPECT_EQ(announced, 2);
    EXPECT_EQ(text_of(top, "x2"), "extra again");
    EXPECT_TRUE(notes.take().empty());
    top->clear_on_change(this);
}

TEST_F(settings_loader_threads, a_user_file_that_is_not_an_object_is_reported_on_reload) {
    tree.write(user_file, "[1]");
    mount();
    settings_loader files(&loader, &notes);
    SP<settings> top = files.load(name);
    // At the first load a file holding an array counts as an empty layer without a message; the
    // reload further down reports it.
    EXPECT_TRUE(top->own_values().empty());
    EXPECT_TRUE(notes.take().empty());

    // Gives the layer a value first, so that the failed reload has something to keep.
    edit(user_file, R"({"font_size": 9})");
    ASSERT_TRUE(main.run_until([&] { return text_of(top, "font_size") == "9"; }));

    int announced = 0;
    top->add_on_change(this, [&announced] { ++announced; });
    edit(user_file, "[1, 2]");
    ASSERT_TRUE(main.run_until([&] { return announced > 0; }));
    main.drain();
    EXPECT_EQ(notes.take(), (std::vector<std::string>{"Error trying to load settings: Settings must be a json "
                                                      "object in Packages/User/Preferences.corvane-settings"}));
    // Listeners are told even though the reload was rejected and the value is still 9.
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(text_of(top, "font_size"), "9");
    top->clear_on_change(this);
}

TEST_F(settings_loader_threads, removing_the_user_file_empties_its_layer_and_recreating_it_fills_the_same_layer) {
    mount();
    settings_loader files(&loader, &notes);
    SP<settings> top = files.load(name);
    int announced = 0;
    top->add_on_change(this, [&announced] { ++announced; });

    std::filesystem::remove(tree.path(user_file));
    ASSERT_TRUE(main.rescan(&loader));
    // The removal has taken effect when rescan returns, whereas new contents, as below, are waited
    // for.
    EXPECT_EQ(announced, 1);
    EXPECT_TRUE(top->own_values().empty());
    EXPECT_EQ(text_of(top, "font_size"), "10");

    edit(user_file, R"({"font_size": 20})");
    ASSERT_TRUE(main.run_until([&] { return announced > 1; }));
    EXPECT_EQ(files.load(name).get(), top.get());
    EXPECT_EQ(text_of(top, "font_size"), "20");
    top->clear_on_change(this);
}

TEST_F(settings_loader_threads, save_rewrites_the_user_file_atomically_keeping_its_comments) {
    mount();
    settings_loader files(&loader, &notes);
    SP<settings> top = files.load(name);
    // A second hard link to the old file. If save wrote into the file in place, this name would
    // show the new text; replacing the file leaves it with the old.
    ASSERT_EQ(link(tree.path(user_file).c_str(), tree.path("old-link").c_str()), 0);

    top->set("font_size", value::make_int(16));
    top->set("word_wrap", value::make_bool(true));
    ASSERT_TRUE(files.save(name));

    std::string const saved = tree.read(user_file);
    EXPECT_NE(saved.find("    // the font I like\n    \"font_size\": 16,"), std::string::npos) << saved;
    EXPECT_NE(saved.find("    // keep this\n    \"theme\": \"dark\","), std::string::npos) << saved;
    value parsed;
    ASSERT_TRUE(parse_value(saved, &parsed, nullptr, nullptr, nullptr)) << saved;
    EXPECT_EQ(parsed, value(top->own_values()));
    // The old file was replaced, not rewritten: its other name keeps it.
    EXPECT_EQ(tree.read("old-link"), user_text);
    EXPECT_TRUE(notes.take().empty());
}

TEST_F(settings_loader_threads, save_is_refused_while_the_user_file_does_not_parse) {
    // The stray word is on the third line, hence the ":3:" looked for in the message.
    std::string const broken = "{\n    \"font_size\": 14,\n    oops\n}\n";
    tree.write(user_file, broken);
    mount();
    settings_loader files(&loader, &notes);
    SP<settings> top = files.load(name);
    std::vector<std::string> shown = notes.take();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Error trying to parse settings: ", 0), 0u) << shown[0];
    EXPECT_NE(shown[0].find(std::string(user_file) + ":3:"), std::string::npos) << shown[0];

    // The value in memory may be changed while the file is broken; the save is what is refused,
    // with one message and the file untouched.
    top->set("font_size", value::make_int(16));
    EXPECT_FALSE(files.save(name));
    EXPECT_EQ(tree.read(user_file), broken);
    shown = notes.take();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Error trying to save settings: ", 0), 0u) << shown[0];

    // Fixed on disk but not read again yet: the layer does not hold the
    // file's keys, so a rewrite would turn them into comments.
    std::string const fixed = "{\n    // mine\n    \"font_size\": 14\n}\n";
    // Written with tree.write and not edit(), so the loader has not been told of it.
    tree.write(user_file, fixed);
    EXPECT_FALSE(files.save(name));
    EXPECT_EQ(tree.read(user_file), fixed);
    EXPECT_EQ(notes.take().size(), 1u);

    // Once read again, the file can be saved.
    ASSERT_TRUE(main.rescan(&loader));
    // Reading the file again replaces the unsaved 16 with the 14 from disk.
    ASSERT_TRUE(main.run_until([&] { return text_of(top, "font_size") == "14"; }));
    top->set("font_size", value::make_int(18));
    ASSERT_TRUE(files.save(name));
    std::string const saved = tree.read(user_file);
    EXPECT_EQ(saved.rfind("{\n    // mine\n    \"font_size\": 18", 0), 0u) << saved;
    value parsed;
    ASSERT_TRUE(parse_value(saved, &parsed, nullptr, nullptr, nullptr)) << saved;
    EXPECT_EQ(parsed, value(top->own_values()));
}

TEST_F(settings_loader_threads, a_reload_that_fails_to_parse_keeps_the_layer_and_blocks_saving) {
    mount();
    settings_loader files(&loader, &notes);
    SP<settings> top = files.load(name);
    int announced = 0;
    top->add_on_change(this, [&announced] { ++announced; });

    std::string const broken = "{\"font_size\": 15,,}";
    edit(user_file, broken);
    ASSERT_TRUE(main.run_until([&] { return announced > 0; }));
    // Neither the 15 nor an empty layer: a text that fails to parse is dropped as a whole.
    EXPECT_EQ(text_of(top, "font_size"), "14");
    EXPECT_EQ(notes.take().size(), 1u);
    EXPECT_FALSE(files.save(name));
    EXPECT_EQ(tree.read(user_file), broken);
    top->clear_on_change(this);
}

TEST_F(settings_loader_threads, reads_go_through_the_startup_cache) {
    // The cache is shared by the process, so it is set up before the first read and stopped at the
    // end of the test.
    load_startup_cache(tree.path("Startup.cache").c_str(), nullptr, 0, false);
    mount();
    {
        settings_loader files(&loader, &notes);
        files.load(name);
    }
    SP<file_data> entry;
    ASSERT_TRUE(startup_cache_lookup(user_file, &entry));
    EXPECT_EQ(entry->contents, user_text);
    // The first load filled the entry and does not count as a hit; the second loader's read makes
    // it 1.
    EXPECT_EQ(entry->hits.load(), 0u);
    // A second loader (a later start) is served from the cache.
    settings_loader again(&loader, &notes);
    EXPECT_EQ(text_of(again.load(name), "font_size"), "14");
    EXPECT_EQ(entry->hits.load(), 1u);
    stop_startup_cache();
}

}  // namespace
