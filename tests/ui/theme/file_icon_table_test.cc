// File-type icons: where a reference finds its image, the merge of icon
// files in load order, lookups by hash, icons loaded on first use and
// searched for once, and references that could leave their folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/files_below.h"
#include "tests/support/oracle.h"
#include "tests/support/toolkit/core_ready.h"
#include "tests/ui/theme/held_texture_reads.h"
#include "tests/ui/theme/theme_files.h"
#include "ui/theme/file_icon_table.h"

namespace {

// Loads themes from in-memory package files while texture reads are held back, then checks which
// image each reference or icon key ends up with. The fixture's load() finishes the held reads
// before it returns, so a test that has to see a theme still waiting calls load_theme itself. The
// package loader counts a search before passing it on, which lets a test tell a stored answer from
// a second search. Files have to be added before the load that should find them.
class counting_packages final : public test_support::package_loader {
public:
    void find_resources(substring pattern, std::vector<file_info>* results, memory_arena* arena) override {
        ++searches;
        package_loader::find_resources(pattern, results, arena);
    }
    int searches = 0;
};

// Members are destroyed in reverse order, so the fixture lets go of its theme before the packages,
// to which the theme was given a plain pointer, and before the texture loader that reads installs
// for the process.
struct FileIcons : ::testing::Test {
    SP<loaded_theme> load(SP<settings> s = new settings) {
        t = new loaded_theme(&packages);
        load_theme(t.get(), "T.corvane-theme", "", "", std::move(s), nullptr, nullptr);
        // No folder is given to reads, so each held read ends without bytes. The tests therefore
        // look at paths and texture ids, not at pixels.
        reads.finish_all();
        return t;
    }
    std::string resolved(char const* reference) {
        std::string path;
        return resolve_icon_reference(*t, reference, &path) ? path : "(none)";
    }
    // The default text only makes the file exist, which is enough for an image that is looked up
    // by path. Adding a path again replaces its text.
    void add(std::string const& path, std::string const& text = "x") { packages.files[path].bytes = text; }

    held_texture_reads reads;
    counting_packages packages;
    SP<loaded_theme> t;
};

TEST_F(FileIcons, references_resolve_in_order_of_package_path_theme_folders_and_any_package) {
    // Extending Base2 makes Packages/B a theme folder as well as Packages/T. "deep" lies only in
    // B, and so shows that the search goes on down the chain.
    add("Packages/T/T.corvane-theme", R"j({"extends": "Base2.corvane-theme", "rules": []})j");
    add("Packages/B/Base2.corvane-theme", "[]");
    add("Packages/Icons/full.svg");
    add("Packages/T/beside.png");
    add("Packages/B/beside.png");
    add("Packages/B/deep.png");
    add("Packages/T/icons/in_icons.png");
    add("Packages/T/both.png");
    add("Packages/T/icons/both.png");
    add("Packages/Far/one/anywhere.png");
    add("Packages/Far/two/anywhere.png");
    load();
    // References without an extension find the .png of that name. "both" shows that a theme folder
    // comes before its icons subfolder, and "anywhere" that a package outside the chain is the
    // last resort. The rows with ".." fail even though Packages/T/beside.png exists, and "*" is
    // not taken as a wildcard.
    struct row {
        char const* reference;
        char const* path;
    } const rows[] = {
        {"Icons/full.svg", "Packages/Icons/full.svg"},
        {"beside", "Packages/T/beside.png"},  // the theme itself was read last, so it is searched first
        {"deep", "Packages/B/deep.png"},
        {"in_icons", "Packages/T/icons/in_icons.png"},
        {"both", "Packages/T/both.png"},
        {"anywhere", "Packages/Far/two/anywhere.png"},
        {"nothing", "(none)"},
        {"../T/beside", "(none)"},
        {"Icons/../T/beside.png", "(none)"},
        {"bes*", "(none)"},
        {"", "(none)"},
    };
    for (row const& r : rows) EXPECT_EQ(resolved(r.reference), r.path) << r.reference;
}

TEST_F(FileIcons, icon_files_merge_in_order_and_keys_are_looked_up_by_hash) {
    add("Packages/T/T.corvane-theme", "[]");
    add("Packages/T/T.corvane-file-icons", R"j({"icons": {"py": "python", "tar.gz": "archive", "n": 3}})j");
    // Only "py" is given again, so "tar.gz" has to survive from the first file. The image for
    // "snake" lies in the theme's folder, not beside this icon file.
    add("Packages/Mine/Mine.corvane-file-icons", R"j({"icons": {"py": "snake"}})j");
    add("Packages/T/python.png");
    add("Packages/T/snake.png");
    add("Packages/T/archive.png");
    add("Packages/T/file_type_default.png");
    SP<settings> s = new settings;
    s->set("file_icon_theme", value("Mine.corvane-file-icons"));
    load(s);
    EXPECT_TRUE(t->is_ready());
    std::vector<std::string> const& paths = t->paths();
    // An assertion that stops the test, because size() - 2 would wrap round on a shorter list.
    ASSERT_GE(paths.size(), 3u);
    EXPECT_EQ(paths[paths.size() - 2], "Packages/T/T.corvane-file-icons") << "the icon files after the theme files";
    EXPECT_EQ(paths.back(), "Packages/Mine/Mine.corvane-file-icons");

    auto url_of = [&](char const* key) { return t->icon_texture(key) ? reads.loader.path(t->icon_texture(key)) : "0"; };
    EXPECT_EQ(url_of("py"), "res://Packages/T/snake.png") << "the later file wins";
    EXPECT_EQ(url_of("tar.gz"), "res://Packages/T/archive.png");
    // A key is matched whole: "tar.gz" does not also answer for its last part.
    EXPECT_EQ(url_of("gz"), "0");
    EXPECT_EQ(url_of("n"), "0") << "non-string members are ignored";
    EXPECT_EQ(url_of("file_type_default"), "res://Packages/T/file_type_default.png");
    EXPECT_EQ(url_of("file_type_binary"), "0") << "a default without an image";
}

TEST_F(FileIcons, an_unknown_name_answers_zero_at_once_and_is_never_searched_again) {
    add("Packages/T/T.corvane-theme", "[]");
    load();
    // Loading the theme may search as well, so the count is compared with its value at this point
    // and not with zero.
    int const before = packages.searches;
    std::vector<uint32_t> answers;
    // The lambda captures nothing, so it can be passed as a plain function pointer. The vector it
    // fills travels through the user argument.
    auto callback = [](uint32_t texture, void* user) { static_cast<std::vector<uint32_t>*>(user)->push_back(texture); };
    EXPECT_EQ(t->load_icon("unheard_of", callback, &answers), 0u);
    EXPECT_EQ(answers, std::vector<uint32_t>{0});
    EXPECT_EQ(packages.searches, before + 1);
    EXPECT_EQ(t->load_icon("unheard_of", callback, &answers), 0u);
    EXPECT_EQ(answers, (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(packages.searches, before + 1) << "the answer was stored";
}

TEST_F(FileIcons, an_icon_named_by_a_syntax_loads_on_first_use_and_is_cached) {
    add("Packages/T/T.corvane-theme", "[]");
    add("Packages/Syntax/icons/lang.png");
    load();
    std::vector<uint32_t> answers;
    auto callback = [](uint32_t texture, void* user) { static_cast<std::vector<uint32_t>*>(user)->push_back(texture); };
    // The id is handed out while the read is still held, so a caller has the texture's number
    // before its image. The callback follows in finish_all() with that same id.
    uint32_t const first = t->load_icon("lang", callback, &answers);
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(answers.empty()) << "called when the image has loaded";
    reads.finish_all();
    EXPECT_EQ(answers, std::vector<uint32_t>{first});
    EXPECT_EQ(t->load_icon("lang", callback, &answers), first);
    EXPECT_EQ(t->icon_texture("lang"), first);
    EXPECT_EQ(t->textures().back(), first) << "released with the theme";
}

TEST_F(FileIcons, the_theme_is_ready_only_after_every_texture) {
    add("Packages/T/T.corvane-theme", R"j([{"class": "probe_control", "layer0.texture": "T/a.png", "layer1.texture": {"keyframes": ["T/b.png", 7]}}])j");
    add("Packages/T/T.corvane-file-icons", R"j({"icons": {"py": "Icons/full.svg"}})j");
    add("Packages/Icons/full.svg");
    // The load() helper is not used here, since it would finish the reads before the waiting state
    // could be checked.
    SP<loaded_theme> theme = new loaded_theme(&packages);
    int ready = 0;
    load_theme(theme.get(), "T.corvane-theme", "", "", new settings, [](void* user, loaded_theme*) { ++*static_cast<int*>(user); },
               &ready);
    EXPECT_FALSE(theme->is_ready()) << "the base theme's images, the rule's and the icon are loading";
    EXPECT_EQ(ready, 0);
    EXPECT_FALSE(reads.urls.empty());
    reads.finish_all();
    EXPECT_TRUE(theme->is_ready());
    EXPECT_EQ(ready, 1);
    // Rules run from the base layer to the theme, so the last one is the rule written above.
    keyframed_theme_property const& frames = theme->rules().back().keyframed_properties.at(0);
    EXPECT_NE(frames.keyframes.at(0), value::make_int(0));
    EXPECT_EQ(frames.keyframes.at(1), value::make_int(0)) << "a keyframe that is no path is texture 0";
    // The list may hold 0 for an entry without an image, and such entries have nothing to load.
    for (uint32_t texture : theme->textures()) {
        if (texture) {
            EXPECT_TRUE(reads.loader.is_loaded(texture));
        }
    }
}

TEST_F(FileIcons, a_texture_path_that_climbs_out_of_the_packages_reads_nothing) {
    add("Packages/T/T.corvane-theme", R"j([{"class": "probe_control", "layer0.texture": "../../etc/passwd"}])j");
    load();
    EXPECT_EQ(t->rules().back().properties[0].v, value::make_int(0));
    // Checks the URLs of the whole load, so a climbing path would be noticed at whichever size it
    // was asked for.
    for (std::string const& url : reads.urls) EXPECT_EQ(url.find(".."), std::string::npos) << url;
}

// The width and height a PNG's header gives, or 0 x 0.
std::pair<uint32_t, uint32_t> png_size(std::filesystem::path const& path) {
    std::ifstream in(path, std::ios::binary);
    // A PNG starts with an 8-byte signature, then a 4-byte length and the 4-byte name IHDR. Width
    // is at byte 16 and height at byte 20, so 24 bytes are enough.
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    if (in.gcount() != sizeof head || head[1] != 'P' || head[2] != 'N' || head[3] != 'G') return {0, 0};
    auto word = [&](int at) {
        // PNG numbers are big-endian: 00 00 00 20 in hex gives 32. The casts come before the
        // shifts because a byte would otherwise be promoted to a signed int.
        return uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 | uint32_t(head[at + 2]) << 8 | head[at + 3];
    };
    return {word(16), word(20)};
}

TEST_F(FileIcons, the_shipped_theme_finds_the_three_default_icons_at_each_scale) {
    std::filesystem::path const root = std::filesystem::path(test_support::source_dir()) / "packages";
    // Copies the real package files into the in-memory loader under the "Packages/" prefix that
    // lookups expect.
    test_support::for_each_file_below(root, [this](std::string const& path, std::string const& bytes) {
        add("Packages/" + path, bytes);
    });
    t = new loaded_theme(&packages);
    load_theme(t.get(), "Default.corvane-theme", "", "", new settings, nullptr, nullptr);
    reads.finish_all();
    for (char const* name : {"file_type_default", "file_type_image", "file_type_binary"}) {
        std::string const path = "Packages/Theme - Default/fallback/" + std::string(name) + ".png";
        EXPECT_EQ(resolved(name), path);
        for (uint32_t scale : {1u, 2u, 3u}) {
            std::string const file = std::string(name) + (scale == 1 ? "" : "@" + std::to_string(scale) + "x") + ".png";
            EXPECT_EQ(png_size(root / "Theme - Default" / "fallback" / file), std::make_pair(16 * scale, 16 * scale))
                << file;
        }
    }
}

}  // namespace
