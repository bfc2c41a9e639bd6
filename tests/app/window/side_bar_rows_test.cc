// The window's side bar as its tree shows it: the open files above the
// folders while shown, each folder's files once it is opened, and a click
// on a file row opening the file as a preview.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/side_bar/side_bar_vcs_row.h"
#include "app/window/folders/folder_list.h"
#include "platform/interfaces/input_event.h"
#include "tests/app/window/window_fixture.h"
#include "ui/label/label_control.h"
#include "ui/rows/tree_control.h"

namespace {

class side_bar_rows_threads : public window_test::made_window_fixture {
protected:
    tree_control* tree() {
        std::vector<control*> stack{window->side_bar()};
        while (!stack.empty()) {
            control* c = stack.back();
            stack.pop_back();
            if (auto* t = dynamic_cast<tree_control*>(c)) return t;
            for (control* child = c->first_child(); child; child = child->next_sibling()) stack.push_back(child);
        }
        return nullptr;
    }
    // Each row's text; the rows of files and folders indented.
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        tree_control* t = tree();
        if (!t) return {"(no tree)"};
        for (int row = 0; row < t->source()->row_count(); ++row) {
            SP<control> const made = t->source()->create_row_control(row);
            if (auto* entry = dynamic_cast<side_bar_vcs_row*>(made.get())) {
                out.push_back("  " + entry->label()->text());
            } else if (auto* label = dynamic_cast<label_control*>(made.get())) {
                out.push_back(label->text());
            } else {
                out.push_back(made ? "(spacer)" : "(none)");
            }
        }
        return out;
    }
};

TEST_F(side_bar_rows_threads, open_files_stand_above_the_folders_and_a_click_previews_a_file) {
    mkdir((folder.path() + "/proj").c_str(), 0700);
    write("proj/b.txt", "b");
    write("proj/a.txt", "a");
    ASSERT_TRUE(window->folder_list()->add_folder(folder.path() + "/proj"));
    ASSERT_TRUE(run_until(&px_main_work_queue(), [this] { return rows().size() == 2; }));
    EXPECT_EQ(rows(), (std::vector<std::string>{"Folders", "  proj"}));
    input_event press{};
    press.kind = mouse_button;
    press.data.mouse_button.button = 1;
    press.data.mouse_button.clicks = 1;
    // Opened at once, it shows the files as the first scan finds them.
    tree()->source()->row_event(1, press);
    ASSERT_TRUE(run_until(&px_main_work_queue(), [this] { return rows().size() == 4; })) << rows().size();
    EXPECT_EQ(rows(), (std::vector<std::string>{"Folders", "  proj", "  a.txt", "  b.txt"}));

    window->set_open_files_visible(true);
    EXPECT_EQ(rows().front(), "Open Files");
    tree()->source()->row_event(int(rows().size()) - 1, press);
    ASSERT_TRUE(run_until(&px_main_work_queue(), [this] {
        sheet* s = window->active_sheet();
        return s && s->file_name() == folder.path() + "/proj/b.txt";
    }));
    window->set_open_files_visible(false);
    EXPECT_EQ(rows().front(), "Folders");
}

}  // namespace

namespace {

TEST_F(side_bar_rows_threads, revealing_a_file_opens_the_way_to_its_row_and_selects_it) {
    std::filesystem::create_directories(folder.path() + "/proj/sub/deep");
    write("proj/sub/deep/x.txt", "x");
    write("proj/sub/y.txt", "y");
    write("proj/z.txt", "z");
    ASSERT_TRUE(window->folder_list()->add_folder(folder.path() + "/proj"));
    std::string const target = folder.path() + "/proj/sub/deep/x.txt";
    // Until a folder on the way is scanned the way stops at its row, so the
    // reveal is asked again until the file's row shows.
    std::vector<std::string> const expected{"Folders", "  proj", "  sub", "  deep", "  x.txt", "  y.txt", "  z.txt"};
    EXPECT_TRUE(run_until(&px_main_work_queue(), [&] {
        window->reveal_in_side_bar(target, true);
        return rows() == expected;
    }));
    EXPECT_EQ(rows(), expected);
    for (int row = 0; row < int(rows().size()); ++row) EXPECT_EQ(tree()->source()->is_selected(row), row == 4) << row;
}

}  // namespace

namespace {

// The folders' selection follows the active sheet to the row of its file
// while that row shows; a row the user clicks stays selected through the
// activation it causes, and the next sheet switch follows again.
TEST_F(side_bar_rows_threads, the_selection_follows_the_active_sheet_until_the_user_picks_a_row) {
    std::filesystem::create_directories(folder.path() + "/proj/closed");
    write("proj/a.txt", "a");
    write("proj/b.txt", "b");
    write("proj/closed/c.txt", "c");
    ASSERT_TRUE(window->folder_list()->add_folder(folder.path() + "/proj"));
    input_event press{};
    press.kind = mouse_button;
    press.data.mouse_button.button = 1;
    press.data.mouse_button.clicks = 1;
    ASSERT_TRUE(run_until(&px_main_work_queue(), [this] { return rows().size() == 2; }));
    tree()->source()->row_event(1, press);
    std::vector<std::string> const shown{"Folders", "  proj", "  closed", "  a.txt", "  b.txt"};
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return rows() == shown; })) << rows().size();
    auto selected = [this] {
        std::vector<std::string> out;
        std::vector<std::string> const texts = rows();
        for (int row = 0; row < int(texts.size()); ++row)
            if (tree()->source()->is_selected(row)) out.push_back(texts[size_t(row)]);
        return out;
    };
    using names = std::vector<std::string>;
    auto open = [&](char const* name) {
        SP<sheet> s = window->open_file(folder.path() + "/proj/" + name, -1, 0);
        drain();
        return s;
    };
    // The click that opened the folder selected its row, which the first
    // activation leaves.
    SP<sheet> const a = open("a.txt");
    EXPECT_EQ(selected(), names{"  proj"});
    SP<sheet> const b = open("b.txt");
    EXPECT_EQ(selected(), names{"  b.txt"});
    window->focus_sheet(a.get());
    drain();
    EXPECT_EQ(selected(), names{"  a.txt"});
    // A file whose folder is closed has no row to select.
    open("closed/c.txt");
    EXPECT_EQ(selected(), names{});
    window->focus_sheet(a.get());
    drain();
    EXPECT_EQ(selected(), names{"  a.txt"});

    // The user's click on a folder's row selects it (and opens it); the
    // next activation leaves that selection, the one after follows again.
    tree()->source()->row_event(2, press);
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return rows().size() == shown.size() + 1; }));
    EXPECT_EQ(selected(), names{"  closed"});
    window->focus_sheet(b.get());
    drain();
    EXPECT_EQ(selected(), names{"  closed"});
    window->focus_sheet(a.get());
    drain();
    EXPECT_EQ(selected(), names{"  a.txt"});
}

}  // namespace
