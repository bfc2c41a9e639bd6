// A folder's catalogue as tree rows: what the rows show against the files
// on disk, and the row notices each merge gives, batched and applied at
// its end. The I/O worker is a thread; the test thread merges.

#include "app/side_bar/catalogue_data_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/side_bar/folder_catalogue_data_source.h"
#include "app/side_bar/side_bar_vcs_row.h"
#include "core/default_file_system.h"
#include "core/string_buffer.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "tests/catalogue/resource_test_support.h"
#include "tests/support/pinned_fonts.h"
#include "ui/label/label_control.h"
#include "ui/rows/flattened_tree_data_source.h"
#include "ui/rows/tree_data_source.h"
#include "ui/rows/tree_node_changes.h"

namespace {

using resource_test::package_tree;
using resource_test::requester;
namespace fs = std::filesystem;

// Every notice as "inserted <node> <first> <count>", the node named by its
// directory below the root ("/" for the root).
class recording_subscriber final : public tree_node_data_source::subscriber {
public:
    explicit recording_subscriber(std::string root) : root(std::move(root)) {}
    // Batches are only counted, so that TearDown can check that every begin had its end.
    void begin_changes(tree_node_data_source*) override { ++depth; }
    void end_changes(tree_node_data_source*) override { --depth; }
    void rows_inserted(tree_node_data_source* n, int offset, int count, bool) override { add("inserted", n, offset, count); }
    void rows_expanded(tree_node_data_source* n, int offset, int count, bool) override { add("expanded", n, offset, count); }
    void rows_removed(tree_node_data_source* n, int offset, int count, bool) override { add("removed", n, offset, count); }
    void rows_collapsed(tree_node_data_source* n, int offset, int count, bool) override { add("collapsed", n, offset, count); }
    void rows_changed(tree_node_data_source* n, int offset, int count) override { add("changed", n, offset, count); }
    void reveal_row(tree_node_data_source*, int, int, int) override {}
    void focus_node(tree_node_data_source*) override {}

    // Hands over the notices and empties the log, so each step of a test sees only what happened
    // since the last call.
    std::vector<std::string> taken() { return std::exchange(log, {}); }
    int depth = 0;

private:
    void add(char const* what, tree_node_data_source* n, int offset, int count) {
        // The cast holds because every node under a catalogue_data_source stands for a directory;
        // files are rows of their directory and send no notices of their own.
        std::string const path = static_cast<catalogue_dir_data_source*>(n)->directory()->path.str();
        // The extra 1 skips the slash: with the root "/t/p", the path "/t/p/src/deep" becomes
        // "src/deep".
        std::string const name = path == root ? "/" : path.substr(root.size() + 1);
        log.push_back(std::string(what) + " " + name + " " + std::to_string(offset) + " " + std::to_string(count));
    }
    std::string root;
    std::vector<std::string> log;
};

// The rows a tree over the folder shows: each expanded directory's
// subdirectories, then its files, names in byte order (the fixtures use
// lower-case names), ".git" left out; paths relative to the root.
void disk_rows(fs::path const& dir, std::string const& prefix, std::vector<std::string> const& expanded,
               std::vector<std::string>* out) {
    // Built straight from the disk without the catalogue, so that an error in the catalogue cannot
    // hide in the expected rows.
    std::vector<std::string> dirs, files;
    for (auto const& entry : fs::directory_iterator(dir)) {
        std::string const name = entry.path().filename().string();
        // Skipped at every level, not only in the root.
        if (name == ".git") continue;
        (entry.is_directory() ? dirs : files).push_back(name);
    }
    // A directory iterator gives its entries in no fixed order.
    std::sort(dirs.begin(), dirs.end());
    std::sort(files.begin(), files.end());
    for (std::string const& d : dirs) {
        out->push_back(prefix + d + "/");
        // A folder's rows follow its own row directly. A folder named in the list is reached only
        // if those above it are listed too: "src/deep" without "src" adds nothing.
        if (std::count(expanded.begin(), expanded.end(), prefix + d)) disk_rows(dir / d, prefix + d + "/", expanded, out);
    }
    for (std::string const& f : files) out->push_back(prefix + f);
}

// One small folder on disk, its catalogue already scanned, and the rows over it with a recorder
// listening. Tests change the disk, call rescan and compare the rows with the disk.
class catalogue_rows_threads : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tree.ok());
        // With watching off, a change on disk reaches the catalogue only when a test calls rescan,
        // so the notices of one merge cannot mix with those of another.
        catalogue_watch_enabled = false;
        tree.write("b.txt", "b");
        tree.write("a.txt", "a");
        tree.write("src/main.c", "m");
        tree.write("src/deep/x.c", "x");
        tree.write("docs/readme", "r");
        tree.write(".git/HEAD", "ref: refs/heads/main\n");
        include_exclude_filter folders;
        folders.exclude.push_back(parse_pattern(".git"));
        // The same pattern is both excluded and kept: the catalogue knows the .git folder, but the
        // rows must not show it.
        std::vector<parsed_pattern> const keep{parse_pattern(".git")};
        folder = SP<catalogue>(new catalogue(&file_system, tree.root(), {}, folders, {}, keep, keep, true,
                                             detect_path_functions(tree.root(), false), nullptr, 1));
        // The first scan is merged before the rows are made and the recorder attached, so its
        // changes are not among the notices.
        ASSERT_TRUE(settle());
        rows = SP<catalogue_data_source>(new catalogue_data_source(folder, true));
        rows->set_subscriber(&notices);
    }
    void TearDown() override {
        // A test that builds its own rows sets these to null and does its own checks.
        if (!rows) return;
        // check_nodes answers with a description of what is wrong, and with nothing when the nodes
        // agree with the catalogue.
        EXPECT_EQ(rows->check_nodes(), "");
        EXPECT_EQ(notices.depth, 0);
    }
    bool settle() {
        // Results are merged on this thread, by running the main queue, so without this loop a
        // scan would never be finished.
        return main.run_until([this] { return !folder->is_busy(); });
    }
    void rescan(std::string const& relative) {
        folder->rescan(relative.empty() ? tree.root() : tree.path(relative), true, nullptr);
        ASSERT_TRUE(settle());
    }
    void expand(std::string const& relative) {
        // The last argument lets the nodes on the way to the folder be made when they do not exist
        // yet.
        catalogue_dir_data_source* node = rows->node_for_dir(relative.empty() ? tree.root() : tree.path(relative), true);
        ASSERT_NE(node, nullptr) << relative;
        expand_node(node, &notices, false);
        // The notices of the expanding itself are thrown away, so what a test reads later comes
        // from merges alone.
        notices.taken();
    }
    // What the rows show below the root's own row, as disk_rows names them.
    std::vector<std::string> shown() {
        std::vector<std::string> out;
        int const count = row_count(rows.get());
        // Row 0 is the root's own row, which disk_rows does not list, so counting starts at 1.
        for (int row = 1; row < count; ++row) {
            catalogue_file* f = nullptr;
            catalogue_dir* d = nullptr;
            // A row is either a file or a directory, and the pointer that is set tells which. Both
            // are reset to null for each row.
            EXPECT_TRUE(rows->entry_at_row(row, &f, &d)) << row;
            if (f) {
                string_buffer path;
                f->relative_path(&path);
                out.push_back(path.str());
            } else if (d) {
                // The slash at the end marks a folder, as in disk_rows; without it a file and a
                // folder of the same name would compare equal.
                out.push_back(d->path.substr(tree.root().size() + 1).str() + "/");
            }
        }
        return out;
    }
    std::vector<std::string> oracle(std::vector<std::string> const& expanded) {
        std::vector<std::string> out;
        disk_rows(tree.root(), "", expanded, &out);
        return out;
    }

    // The order of the members matters: the file system is built on the queue and the recorder on
    // the tree's root. On the way out the rows let go of the catalogue before the file system and
    // then the queue are destroyed.
    package_tree tree;
    requester main;
    default_file_system file_system{&main.queue, 1};
    SP<catalogue> folder;
    SP<catalogue_data_source> rows;
    recording_subscriber notices{tree.root()};
};

TEST_F(catalogue_rows_threads, the_rows_show_what_the_disk_holds_without_the_kept_git_folder) {
    EXPECT_EQ(row_count(rows.get()), 1) << "collapsed, the folder is its own row";
    expand("");
    // Only direct children count here, while row_count also takes in the node itself and the rows
    // of expanded folders.
    EXPECT_EQ(rows->child_count(), 4) << "docs and src, then two files";
    EXPECT_EQ(shown(), oracle({}));
    expand("src");
    expand("src/deep");
    EXPECT_EQ(shown(), oracle({"src", "src/deep"}));
    catalogue_file* f = nullptr;
    catalogue_dir* d = nullptr;
    ASSERT_TRUE(rows->entry_at_row(0, &f, &d));
    EXPECT_EQ(d, folder->root_dir());
    std::vector<catalogue_dir*> open;
    rows->expanded_dirs(&open);
    // The root, src and src/deep, each parent before its child.
    ASSERT_EQ(open.size(), 3u);
    EXPECT_EQ(open[2]->path.str(), tree.path("src/deep"));
}

TEST_F(catalogue_rows_threads, each_merge_gives_its_row_notices_at_its_end) {
    // One change on disk and what it must lead to. The cases share one tree and run in order, each
    // starting from what the one before left, so moving or removing one changes the row numbers of
    // those after it.
    struct merge_case {
        char const* what;
        std::function<void(package_tree const&)> change;
        char const* rescanned;
        // The exact notices in their order; an empty list means that the merge must stay silent.
        std::vector<std::string> notices;
        std::vector<std::string> expanded;  // besides the root, after the change
    };
    // The root is expanded with src; docs is loaded but collapsed; deep
    // was never loaded. Rows count from the node's own row (0).
    merge_case const cases[] = {
        {"three files in the root come after the folders' rows, in order",
         [](package_tree const& t) {
             t.write("c.txt", "");
             t.write("d.txt", "");
             t.write("e.txt", "");
         },
         "", {"inserted / 7 1", "inserted / 8 1", "inserted / 9 1"}, {"src"}},
        {"a file in a collapsed folder tells nothing", [](package_tree const& t) { t.write("docs/more", ""); },
         "docs", {}, {"src"}},
        {"a file in a folder never loaded tells nothing", [](package_tree const& t) { t.write("src/deep/y.c", ""); },
         "src", {}, {"src"}},
        {"a removed expanded folder goes with all its rows at once",
         [](package_tree const& t) { fs::remove_all(t.path("src")); }, "", {"removed / 2 3"}, {}},
        {"a new folder is one row", [](package_tree const& t) { t.mkdir("lib"); }, "", {"inserted / 2 1"}, {}},
        {"a removed file goes from its place", [](package_tree const& t) { fs::remove(t.path("a.txt")); }, "",
         {"removed / 3 1"}, {}},
    };
    expand("");
    // Makes the node for docs without expanding it, which gives the loaded but collapsed folder
    // that the second case needs.
    rows->node_for_dir(tree.path("docs"), true);
    expand("src");
    // The later numbers follow from the earlier cases. Removing src takes rows 2 to 4, itself,
    // deep and main.c, in one notice. Then lib comes in after docs as row 2, which leaves a.txt at
    // row 3 when it is removed.
    for (merge_case const& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(tree);
        rescan(c.rescanned);
        // Reading the notices also clears them, ready for the next case.
        EXPECT_EQ(notices.taken(), c.notices);
        EXPECT_EQ(rows->check_nodes(), "");
        EXPECT_EQ(shown(), oracle(c.expanded));
    }
    // What changed out of view shows once expanded.
    expand("docs");
    // The file docs/more, added in the second case without a notice, has to appear here beside
    // readme.
    EXPECT_EQ(shown(), oracle({"docs"}));
}

TEST_F(catalogue_rows_threads, file_rows_are_found_with_and_without_loading_the_way) {
    std::string const deep = tree.path("src/deep/x.c");
    // With false the search uses only nodes that exist already, and nothing has been expanded in
    // this test.
    catalogue_data_source::file_row_answer answer = rows->row_for_file(substring(deep), false);
    EXPECT_EQ(answer.row, -1) << "under folders never loaded";
    answer = rows->row_for_file(substring(deep), true);
    ASSERT_NE(answer.node, nullptr);
    EXPECT_EQ(answer.node->directory()->path.str(), tree.path("src/deep"));
    // The row counts among the children of the node in the answer, starting at 0, and x.c is the
    // only entry of src/deep. In the notices, by contrast, 0 is the node's own row.
    EXPECT_EQ(answer.row, 0);
    answer = rows->row_for_file(substring(tree.path("b.txt")), true);
    // The folder is still collapsed: finding a row loads nodes but does not need them expanded.
    EXPECT_EQ(answer.row, 3) << "after docs, src and a.txt";
    // The file exists on disk and its folder is kept in the catalogue, but what has no row must
    // not be found.
    EXPECT_EQ(rows->row_for_file(substring(tree.path(".git/HEAD")), true).row, -1);
    EXPECT_EQ(rows->row_for_file(substring(tree.path("missing")), true).node, nullptr);
}

}  // namespace

namespace {

// The label of a row control made for the side bar, or what it is instead.
std::string row_label(SP<control> const& made) {
    auto* row = dynamic_cast<side_bar_vcs_row*>(made.get());
    // The failure is put into words, so that a failed comparison shows what was made in place of
    // the row.
    if (!row) return made ? "(not a row)" : "(none)";
    return row->label()->text();
}

TEST_F(catalogue_rows_threads, folder_rows_name_each_entry_with_its_icon) {
    // The rows measure their names in real fonts.
    SKIP_WITHOUT_PINNED_FONTS();
    // One tree shows a catalogue at a time: the fixture's goes first.
    rows = nullptr;
    SP<folder_catalogue_data_source> named(new folder_catalogue_data_source(folder, nullptr, nullptr, "Project", true));
    // The rows hang below a parent node and are flattened into one numbered list, so the row
    // numbers here come from the model and not from the folder.
    tree_data_source top(true);
    top.insert_child(named.get(), -1);
    SP<flattened_tree_data_source> model(new flattened_tree_data_source(&top));
    // The model has to listen before anything is expanded, since it learns of the new rows through
    // these calls.
    named->set_subscriber(model.get());
    expand_node(named.get(), model.get(), false);
    // Expanded after its parent. The folder deep stays closed, so x.c has no row below.
    expand_node(named->node_for_dir(tree.path("src"), true), model.get(), false);
    struct row_case {
        char const* label;
        char const* icon_class;
    };
    // Subfolders, then files, at each level; no git tracker, so no badges.
    row_case const cases[] = {
        {"Project", "icon_folder"}, {"docs", "icon_folder"},       {"src", "icon_folder"},
        {"deep", "icon_folder"},    {"main.c", "icon_file_type"}, {"a.txt", "icon_file_type"},
        {"b.txt", "icon_file_type"},
    };
    // An assertion that stops the test, because the loop below uses the row number as an index
    // into the cases.
    ASSERT_EQ(model->row_count(), int(std::size(cases)));
    for (int row = 0; row < model->row_count(); ++row) {
        SCOPED_TRACE(row);
        SP<control> const made = model->create_row_control(row);
        EXPECT_EQ(row_label(made), cases[row].label);
        auto* entry = dynamic_cast<side_bar_vcs_row*>(made.get());
        ASSERT_TRUE(entry && entry->icon());
        EXPECT_EQ(entry->icon()->theme_classes(), theme_class_list::parse(substring(cases[row].icon_class)));
        EXPECT_EQ(entry->badge(), nullptr);
    }
    EXPECT_EQ(named->check_nodes(), "");
    // The subscriber is a bare pointer, and the named rows were made first and so outlive the
    // model and the top node. They are detached while both still exist, or they would be left
    // pointing at objects already gone.
    named->set_subscriber(nullptr);
    top.remove_all_children();
}

}  // namespace

namespace {

TEST(folder_rows_threads, a_folder_shows_its_loading_icon_until_its_first_scan_is_done) {
    SKIP_WITHOUT_PINNED_FONTS();
    package_tree tree;
    ASSERT_TRUE(tree.ok());
    tree.write("a.txt", "a");
    catalogue_watch_enabled = false;
    requester main;
    default_file_system file_system{&main.queue, 1};
    SP<catalogue> folder(new catalogue(&file_system, tree.root(), {}, {}, {}, {}, {}, true,
                                       detect_path_functions(tree.root(), false), nullptr, 1));
    SP<folder_catalogue_data_source> rows(new folder_catalogue_data_source(folder, nullptr, nullptr, "", true));
    // The index -1 asks for the folder's own row; its children are numbered from 0.
    SP<control> const made = rows->create_control({rows.get(), -1, 0});
    auto* entry = dynamic_cast<side_bar_vcs_row*>(made.get());
    ASSERT_TRUE(entry && entry->icon());
    // The scan's result is merged only when this thread runs the main queue, which has not
    // happened yet, so the folder is sure to be unscanned here.
    ASSERT_FALSE(folder->root_dir()->scanned) << "the scan has not run yet";
    EXPECT_EQ(entry->icon()->theme_classes(), theme_class_list::parse("icon_folder_loading"));
    ASSERT_TRUE(main.run_until([&] { return !folder->is_busy(); }));
    // This is the control made before the scan: the end of the scan has to change its icon in
    // place, without a new row being made.
    EXPECT_EQ(entry->icon()->theme_classes(), theme_class_list::parse("icon_folder"));
    // The part after the last slash: a root of "/t/p" is shown as "p".
    EXPECT_EQ(entry->label()->text(), tree.root().substr(tree.root().rfind('/') + 1));
}

}  // namespace

namespace {

TEST_F(catalogue_rows_threads, keys_move_through_the_rows_open_and_close_folders_and_open_a_file) {
    SKIP_WITHOUT_PINNED_FONTS();
    rows = nullptr;
    SP<folder_catalogue_data_source> named(new folder_catalogue_data_source(folder, nullptr, nullptr, "", true));
    std::vector<std::string> opened;
    // Paths are noted relative to the root, with a mark for a preview, so one list shows both what
    // was opened and how.
    named->set_open_callback([&](std::string const& path, bool preview) {
        opened.push_back(path.substr(tree.root().size() + 1) + (preview ? " (preview)" : ""));
    });
    tree_data_source top(true);
    top.insert_child(named.get(), -1);
    SP<flattened_tree_data_source> model(new flattened_tree_data_source(&top));
    named->set_subscriber(model.get());
    expand_node(named.get(), model.get(), false);
    struct key_case {
        char const* key;
        std::function<void()> press;
        char const* selected;  // below the root
        // Counts the folder's own row too: with src closed there are docs, src, a.txt, b.txt and
        // the folder, 5 in all. Opening src adds deep and main.c, which makes 7.
        int rows;              // the folder's block
    };
    // These are the steps of a single walk, each starting from the selection the last one left.
    // Right opens src and stays on it; left on a file goes to its folder, and a second left closes
    // that folder. A move of 5 from the last row stays on the last row.
    key_case const cases[] = {
        {"home", [&] { named->select_first(); }, "docs", 5},
        {"down", [&] { named->move_selection(1, false, true); }, "src", 5},
        {"right", [&] { named->move_right(false); }, "src", 7},
        {"down", [&] { named->move_selection(1, false, true); }, "src/deep", 7},
        {"down", [&] { named->move_selection(1, false, true); }, "src/main.c", 7},
        {"left on a file", [&] { named->move_left(false); }, "src", 7},
        {"left on an open folder", [&] { named->move_left(false); }, "src", 5},
        {"end", [&] { named->select_last(); }, "b.txt", 5},
        {"down past the end", [&] { named->move_selection(5, false, true); }, "b.txt", 5},
        {"up", [&] { named->move_selection(-1, false, true); }, "a.txt", 5},
    };
    for (key_case const& c : cases) {
        SCOPED_TRACE(c.key);
        c.press();
        // The selection is known by its full path and not by row number, so it stays the same
        // entry when folders above it open or close.
        EXPECT_EQ(named->selected(), tree.path(c.selected));
        EXPECT_EQ(row_count(named.get()), c.rows);
    }
    input_event enter{};
    enter.kind = key;
    enter.data.key.key = key_codes::enter;
    enter.data.key.pressed = 1;
    // Only the release opens the file. The press is left unhandled and adds nothing to the opened
    // list checked below.
    EXPECT_FALSE(named->row_event(4, enter)) << "the press is not the key's";
    enter.data.key.pressed = 0;
    // Enter opens the selected file and not the row it is sent to: the walk ended on a.txt, and
    // a.txt is what opens although row 4 is b.txt.
    EXPECT_TRUE(named->row_event(4, enter));
    input_event click{};
    click.kind = mouse_button;
    click.data.mouse_button.button = 1;
    click.data.mouse_button.clicks = 1;
    // A single click goes by its row instead, and opens b.txt as a preview.
    named->row_event(4, click);
    EXPECT_EQ(opened, (std::vector<std::string>{"a.txt", "b.txt (preview)"}));
    EXPECT_EQ(named->check_nodes(), "");
    // Detached before the model and the top node go, since the named rows are destroyed after
    // both.
    named->set_subscriber(nullptr);
    top.remove_all_children();
}

}  // namespace

namespace {

TEST(folder_rows_threads, names_of_any_bytes_and_length_make_rows) {
    SKIP_WITHOUT_PINNED_FONTS();
    package_tree tree;
    ASSERT_TRUE(tree.ok());
    // Invalid UTF-8, the longest name a file can have, right-to-left and
    // combining text.
    std::vector<std::string> const names = {"\xff\xfe.txt", std::string(250, 'n') + ".c",
                                            "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d.md", "e\xcc\x81\xcc\x81.txt"};
    // The names are written as raw bytes, so the file system has to accept names that are not
    // valid UTF-8.
    for (std::string const& name : names) tree.write(name, "x");
    catalogue_watch_enabled = false;
    requester main;
    default_file_system file_system{&main.queue, 1};
    SP<catalogue> folder(new catalogue(&file_system, tree.root(), {}, {}, {}, {}, {}, true,
                                       detect_path_functions(tree.root(), false), nullptr, 1));
    ASSERT_TRUE(main.run_until([&] { return !folder->is_busy(); }));
    SP<folder_catalogue_data_source> rows(new folder_catalogue_data_source(folder, nullptr, nullptr, "", true));
    // Nobody listens to these rows, so there is no subscriber to tell about the expanding.
    expand_node(rows.get(), nullptr, false);
    std::vector<std::string> shown;
    for (int index = 0; index < rows->child_count(); ++index) {
        SP<control> const made = rows->create_control({rows.get(), index, 1});
        auto* entry = dynamic_cast<side_bar_vcs_row*>(made.get());
        ASSERT_TRUE(entry);
        // Far too narrow for the name of 252 bytes, so the layout has to deal with text that does
        // not fit.
        entry->set_frame({0, 0, 150, 20});
        entry->layout();
        // Read after the layout: a label drawn shortened must still hold the whole name.
        shown.push_back(entry->label()->text());
    }
    std::vector<std::string> expected = names;
    // The order of the rows is not the point here, so both lists are sorted the same way before
    // they are compared byte for byte.
    std::sort(shown.begin(), shown.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shown, expected);
}

}  // namespace
