/*
 * Drives a real status bar with loaded sheets and checks which button stands in which grid column,
 * what its label reads and which menu a click opens. A test opens its sheets, builds the bar over
 * the fixture's preferences and then hands it a sheet; a menu the bar wants to present is stored
 * in a list instead of shown. Column contents are read from the grid, while the expected texts
 * come from literals or from the elements themselves. The image fixture adds a texture loader and
 * a file system, and takes the expected size and byte count from PIL.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/window/sheet_kinds/image_sheet.h"
#include "app/window/status_bar/status_bar.h"
#include "app/window/status_bar/status_bar_element.h"
#include "core/default_file_system.h"
#include "core/memory_arena.h"
#include "core/settings.h"
#include "render/texture_loader.h"
#include "tests/app/window/sheet_kinds/text_sheet_fixture.h"
#include "tests/support/oracle.h"
#include "tests/support/toolkit/fake_window.h"
#include "ui/button/button_control.h"
#include "ui/label/label_control.h"
#include "ui/layout/grid_container_control.h"
#include "ui/menus/menu_loader.h"

namespace {

constexpr int element_count = 5;

// The notice is sent before this returns, so a test can read the bar on the very next line.
void set_setting(settings& layer, char const* key, value v) {
    layer.set(key, std::move(v));
    layer.notify_changed();
}

// Sheets load through the main queue and fonts start threads.
struct status_bar_buttons_threads : text_sheet_test::text_sheet_fixture {
    // Members die in reverse order, so shown would go before the bar whose callback writes to it.
    // Dropping the bar in the body keeps all members alive while it ends.
    ~status_bar_buttons_threads() override { bar.reset(); }
    // Called after the sheets are opened; the bar starts without a sheet and gets one through
    // set_sheet.
    void make_bar() {
        bar = new status_bar(preferences, SP<progress_controller>(new progress_controller(nullptr)));
        bar->set_frame({0, 0, 800, 24});
        w.attach_root(bar.get());
        // Stores a copy of the entries, as the menu is lent by reference. A click that opens
        // nothing leaves the list as it was.
        bar->present_menu = [this](std::vector<px_menu_entry> const& menu, double, double) { shown.push_back(menu); };
    }
    // What each element column holds: its button's label text, "" for none.
    std::vector<std::string> columns() const {
        std::vector<std::string> out;
        for (int i = 0; i < element_count; ++i) {
            // Looks in the grid first, because element_button still returns a button that has been
            // taken out of its column.
            control* c = bar->grid()->child_at(0, status_bar::first_element_column + i);
            if (!c) {
                out.push_back("");
                continue;
            }
            // A button that slipped into a neighbour's column fails here, even if its text happens
            // to fit.
            EXPECT_EQ(c, bar->element_button(i));
            // The label has to be the button's first child. Anything else reads as "?", which
            // keeps a button without a label apart from an empty column.
            auto* label = dynamic_cast<label_control*>(bar->element_button(i)->first_child());
            out.push_back(label ? label->text() : "?");
        }
        return out;
    }
    // The elements' own texts, which the columns show.
    std::vector<std::string> texts() const {
        // Goes past the grid and asks the elements in the order the bar holds them, which has to
        // be column order for a comparison with columns() to work.
        std::vector<std::string> out;
        for (view_status_bar_element* e : bar->elements()) out.push_back(e->text());
        return out;
    }
    // Runs the click directly on the button, so no mouse event has to be aimed at it.
    void click(int i) { bar->element_button(i)->run_click(0, true); }
    static std::vector<std::string> captions(std::vector<px_menu_entry> const& menu) {
        std::vector<std::string> out;
        for (px_menu_entry const& e : menu) out.push_back(e.caption);
        return out;
    }

    fake_window w;
    SP<settings> preferences{new settings()};
    SP<status_bar> bar;
    std::vector<std::vector<px_menu_entry>> shown;
};

TEST_F(status_bar_buttons_threads, each_element_shows_in_its_column_while_a_text_sheet_is_active) {
    SP<text_sheet> python = opened(write("p.py", "x = 1\r\n"));
    make_bar();
    EXPECT_EQ(columns(), std::vector<std::string>(element_count));

    bar->set_sheet(python.get());
    // The first entry is empty because the sheet is not checking spelling, and "Windows" comes
    // from the \r\n in the file. The indentation text is taken from the element itself, so the
    // comparison below cannot notice if it is empty; the separate check of expected[3] does that.
    std::vector<std::string> const expected{"", "UTF-8", "Windows", texts()[3], "Python"};
    EXPECT_EQ(texts(), expected);
    EXPECT_EQ(columns(), expected);
    EXPECT_FALSE(expected[3].empty());

    // The bar is not told of this change. It has to reach the column from the buffer through the
    // element that follows it.
    python->view()->buffer->set_line_endings(line_ending::CR);
    EXPECT_EQ(columns()[2], "CR");

    bar->set_sheet(nullptr);
    EXPECT_EQ(columns(), std::vector<std::string>(element_count));
}

TEST_F(status_bar_buttons_threads, a_visibility_setting_removes_its_button_at_once_and_puts_it_back_in_its_column) {
    SP<text_sheet> s = opened(write("t.txt", "x\n"));
    make_bar();
    bar->set_sheet(s.get());
    // Taken with all the settings unset, so it also shows that the buttons are visible by default.
    std::vector<std::string> const all = columns();
    // Indexed by element, in column order.
    char const* const setting_of[] = {"show_spelling_errors", "show_encoding", "show_line_endings", "show_indentation",
                                      "show_syntax"};
    // Starts at 1: the spelling column reads as empty for this sheet anyway, so hiding it would
    // show no difference.
    for (int i = 1; i < element_count; ++i) {
        set_setting(*preferences, setting_of[i], value::make_bool(false));
        // Just one entry may change. For i = 2 the "Unix" entry becomes empty while "UTF-8" stays
        // at 1 and the syntax at 4, so the neighbours must not move into the gap.
        std::vector<std::string> without = all;
        without[i] = "";
        EXPECT_EQ(columns(), without) << setting_of[i];
        // The bar still holds the button while it is hidden; it has merely lost its parent.
        EXPECT_EQ(bar->element_button(i)->parent(), nullptr);

        set_setting(*preferences, setting_of[i], value::make_bool(true));
        EXPECT_EQ(columns(), all) << setting_of[i];
    }
}

// Run under the address checker, this finds any callback the ended
// elements or their setting sources left behind.
TEST_F(status_bar_buttons_threads, the_bars_end_ends_its_elements_and_their_callbacks) {
    SP<text_sheet> s = opened(write("t.txt", "x\n"));
    make_bar();
    bar->set_sheet(s.get());
    EXPECT_EQ(columns()[1], "UTF-8");
    bar.reset();
    // These lines change the buffer's encoding and text, the view's settings and the preferences
    // in turn, all of them things that a living element listens to.
    s->view()->buffer->set_encoding(encoding_utf16_le);
    s->view()->buffer->insert(0, U"more ", true, true);
    set_setting(*s->view()->get_settings(), "tab_size", value::make_int(3));
    set_setting(*preferences, "show_encoding", value::make_bool(false));
    // The test still holds the sheet, which works on without the bar.
    EXPECT_EQ(s->view()->buffer->encoding(), encoding_utf16_le);
}

TEST_F(status_bar_buttons_threads, element_buttons_open_their_menus) {
    resources.touch("Packages/Default/Line Endings.corvane-menu",
                    R"([{"caption": "Unix", "command": "set_line_ending", "args": {"type": "Unix"}},
                        {"caption": "Windows", "command": "set_line_ending", "args": {"type": "Windows"}}])");
    resources.touch("Packages/Default/Encoding.corvane-menu",
                    R"([{"caption": "Encoding", "children": [{"caption": "UTF-8", "command": "a"},
                                                             {"caption": "UTF-16 LE", "command": "b"}]}])");
    // The entry stands for the menu registered below under the name file_types, whose items take
    // its place when the menu opens.
    resources.touch("Packages/Default/Syntax.corvane-menu", R"([{"command": "$file_types"}])");
    // The text breaks off after the key, so the file exists but gives no menu.
    resources.touch("Packages/Default/Indentation.corvane-menu", R"([{"caption": )");
    menu_loader menus([](menu_item const&) {});
    auto arena = std::make_unique<memory_arena>(256);
    auto types = std::make_unique<menu_item>();
    for (char const* name : {"Plain Text", "Python"}) {
        menu_item item;
        item.caption = substring(name);
        item.command = substring("set_file_type");
        types->children.push_back(item);
    }
    // Both the items and the arena are moved in, so neither may be used after this call.
    menus.set_named_menu("file_types", std::move(types), std::move(arena));

    SP<text_sheet> s = opened(write("t.txt", "x\n"));
    make_bar();
    bar->set_sheet(s.get());
    click(2);
    EXPECT_TRUE(shown.empty());  // no menu sources yet
    bar->set_menu_sources(&resources, &menus);

    struct row {
        int element;
        std::vector<std::string> captions;  // empty: no menu shows
    } const rows[] = {
        {2, {"Unix", "Windows"}},
        {1, {"UTF-8", "UTF-16 LE"}},  // a single top-level item opens its submenu
        {4, {"Plain Text", "Python"}},
        {3, {}},  // does not parse
    };
    for (row const& r : rows) {
        // Emptied for each row, so that the size check counts the menus of one click.
        shown.clear();
        click(r.element);
        if (r.captions.empty()) {
            EXPECT_TRUE(shown.empty()) << r.element;
            continue;
        }
        // Has to stop the test on failure, since the next line reads shown[0].
        ASSERT_EQ(shown.size(), 1u) << r.element;
        EXPECT_EQ(captions(shown[0]), r.captions) << r.element;
    }
    // The last row leaves shown empty, so the check that follows sees this click alone.
    bar->element_button(0)->run_click(0, true);  // spelling has no menu
    EXPECT_TRUE(shown.empty());
}

// Writes a picture with PIL; prints its width, height and size on disk.
constexpr char write_picture[] = R"(
import os, sys
from PIL import Image
Image.new('RGB', (int(sys.argv[2]), int(sys.argv[3])), (20, 120, 200)).save(sys.argv[1])
with Image.open(sys.argv[1]) as read:
    print(read.size[0], read.size[1], os.path.getsize(sys.argv[1]))
)";

struct status_bar_image_threads : status_bar_buttons_threads {
    status_bar_image_threads() { set_process_texture_loader(&textures); }
    // Puts the earlier loader back in the body, before the textures member is destroyed, so the
    // process is not left pointing at a dead loader.
    ~status_bar_image_threads() override { set_process_texture_loader(previous_textures); }
    texture_loader textures;
    // Initialized before the constructor's body runs, so it still reads the loader that was set
    // before this fixture put in its own.
    texture_loader* previous_textures = process_texture_loader();
    // Uses the main queue, the same one the test runs until the image has loaded.
    default_file_system file_system{&px_main_work_queue(), 1};
};

TEST_F(status_bar_image_threads, an_image_sheet_shows_its_size_and_bytes_and_no_element) {
    std::string const path = folder.path() + "/p.png";
    test_support::command_output const pil =
        test_support::run_command({"/usr/bin/python3", "-c", write_picture, path, "640", "480"});
    if (pil.exit_status != 0) GTEST_SKIP() << "python3 with PIL is needed";
    int width = 0, height = 0;
    unsigned long long bytes = 0;
    // The script prints three numbers on one line, such as "640 480" followed by the byte count.
    // Fewer than three would leave the expected text built from zeros.
    ASSERT_EQ(std::sscanf(pil.out.c_str(), "%d %d %llu", &width, &height, &bytes), 3);

    SP<text_sheet> text = opened(write("t.txt", "x\n"));
    SP<image_sheet> image(new image_sheet({&file_system, nullptr, nullptr}, 0xff0000ffu, path));
    make_bar();
    bar->set_sheet(text.get());
    // The text sheet goes first so that the columns are filled; the image sheet then has to empty
    // them.
    bar->set_sheet(image.get());
    EXPECT_EQ(bar->status_label()->text(), "");  // not read yet
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return !image->is_loading(); }));
    std::string const expected =
        std::to_string(width) + "x" + std::to_string(height) + " pixels, " + std::to_string(bytes) + " bytes";
    // The prefix is 16 characters long. It ties the numbers PIL read back to the 640 and 480 that
    // were asked for.
    EXPECT_EQ(expected.substr(0, 16), "640x480 pixels, ");
    EXPECT_EQ(bar->status_label()->text(), expected);
    EXPECT_EQ(columns(), std::vector<std::string>(element_count));

    bar->set_status_message("Copied");
    EXPECT_EQ(bar->status_label()->text(), expected + "; Copied");
    // The "Copied" message may still stand after the switch, so the check looks just for the
    // image's part of the text.
    bar->set_sheet(text.get());
    EXPECT_EQ(bar->status_label()->text().find("pixels"), std::string::npos);
}

}  // namespace
