// Image sheets over real files: PIL writes the pictures and says their
// sizes, the default file system reads them, a texture loader takes the
// decoded pixels, and the drawing is looked at in calls and in pixels.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/window/sheet_kinds/image_control.h"
#include "app/window/sheet_kinds/image_sheet.h"
#include "core/default_file_system.h"
#include "core/main_thread_queue.h"
#include "core/path_functions.h"
#include "render/skia_render_context.h"
#include "render/texture_functions.h"
#include "render/texture_loader.h"
#include "tests/app/window/sheet_kinds/text_sheet_fixture.h"
#include "tests/core/run_queue_until.h"
#include "tests/support/log_lines.h"
#include "tests/support/oracle.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/toolkit/core_ready.h"
#include "tests/support/toolkit/recording_render_context.h"
#include "tests/support/toolkit/test_theme.h"
#include "tests/support/package_loader.h"
#include "ui/commands/command.h"
#include "ui/menus/menu_item.h"
#include "ui/scroll/scroll_area_control.h"
#include "vcs/git_repo.h"

namespace {

using text_sheet_test::recording_holder;

// Writes one picture per format: argv after the script are the folder,
// then name, width, height triples; prints "name width height bytes".
constexpr char write_pictures[] = R"(
import os, sys
from PIL import Image
folder = sys.argv[1]
args = sys.argv[2:]
for i in range(0, len(args), 3):
    name, w, h = args[i], int(args[i + 1]), int(args[i + 2])
    image = Image.new('RGBA', (w, h), (200, 30, 60, 255))
    for x in range(w):
        for y in range(h):
            image.putpixel((x, y), ((x * 7) % 256, (y * 5) % 256, 90, 255))
    ext = name.rsplit('.', 1)[1]
    path = os.path.join(folder, name)
    if ext in ('jpg', 'gif'):
        image.convert('RGB').save(path)
    else:
        image.save(path)
    with Image.open(path) as read:
        print(name, read.size[0], read.size[1], os.path.getsize(path))
)";

// A 16 by 16 PNG: the left half opaque green, the right transparent.
constexpr char write_half_transparent[] = R"(
import sys
from PIL import Image
image = Image.new('RGBA', (16, 16), (0, 0, 0, 0))
image.paste((0, 255, 0, 255), (0, 0, 8, 16))
image.save(sys.argv[1])
)";

// The system's Python, which carries PIL.
constexpr char python_with_pil[] = "/usr/bin/python3";

// Tries the import in a process of its own, and the exit status says whether PIL is there.
bool have_pil() { return test_support::run_command({python_with_pil, "-c", "import PIL"}).exit_status == 0; }

// Runs a PIL script with the arguments; what it printed.
std::string run_pil(char const* script, std::vector<std::string> const& args) {
    // With -c the script sees its first argument as sys.argv[1], which is where both scripts begin
    // to read.
    std::vector<std::string> argv{python_with_pil, "-c", script};
    argv.insert(argv.end(), args.begin(), args.end());
    test_support::command_output const result = test_support::run_command(argv);
    // A failed script is recorded but does not stop the test, so callers that need its pictures
    // check how many came back.
    EXPECT_EQ(result.exit_status, 0) << script;
    return result.out;
}

// A theme whose palette gives the sheet's colours.
class palette_theme : public test_theme {
public:
    // The three numbers are the ones the sheet asks for: 1 for the text, 2 for the tint and 3 for
    // the accent. Other numbers give 0.
    uint32_t palette_color(int n) const override {
        switch (n) {
            case 1: return 0xff112233;
            case 2: return 0xff445566;
            case 3: return 0xff778899;
        }
        return 0;
    }
};

// Puts its own texture loader in place of the process's and counts finished loads. Results arrive
// only while the main queue runs, so each test decides when a load may end.
class image_sheet_threads : public ::testing::Test {
protected:
    image_sheet_threads() { set_process_texture_loader(&textures); }
    // Runs the queue before giving the old loader back, because work still queued may use the
    // fixture's textures. The members are all alive while this body runs.
    ~image_sheet_threads() override {
        drain();
        set_process_texture_loader(previous_textures);
    }

    void SetUp() override {
        // Skipping in SetUp keeps the test body from running; the constructor and destructor still
        // run, so the texture loader is restored in that case too.
        if (!have_pil()) GTEST_SKIP() << "python3 with PIL is needed";
    }

    // Returns while the sheet is still loading, so a test has to wait with loaded before it looks
    // at the picture. Without a watcher the tests tell the control of file changes themselves.
    SP<image_sheet> open(std::string const& path, file_watcher* watcher = nullptr) {
        SP<image_sheet> s(new image_sheet({&file_system, watcher, nullptr}, 0xff0000ffu, path));
        // Counts the loads that end, failed ones included, which lets a test show that something
        // was not read again.
        s->set_load_callback([this] { ++loads; });
        return s;
    }
    bool loaded(image_sheet& s) {
        return run_until(&px_main_work_queue(), [&s] { return !s.is_loading(); });
    }
    // Waits for the next read to end.
    bool reloaded(int before) {
        // Goes by the count and not by is_loading, which is also false before the new read has
        // begun.
        return run_until(&px_main_work_queue(), [this, before] { return loads > before; });
    }
    // Queues a marker and runs the queue until the marker has run, so what was queued ahead of it
    // is done. Work that another thread has yet to hand over may still come later.
    static void drain() {
        bool ran = false;
        px_run_on_main_thread([&ran] { ran = true; }, 0);
        run_until(&px_main_work_queue(), [&ran] { return ran; });
    }

    std::string path_of(std::string const& name) const { return folder.path() + "/" + name; }
    void write_bytes(std::string const& name, std::string const& bytes) const {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // when this returns. Binary mode keeps line feeds in the data as they are.
        std::ofstream(path_of(name), std::ios::binary) << bytes;
    }
    static std::string read_bytes(std::string const& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Writes the pictures; what PIL read back, by name.
    struct picture {
        std::string name;
        int width = 0, height = 0;
        uint64_t bytes = 0;
    };
    // Takes name, width and height as one flat list and parses the script's lines back. Names must
    // hold no spaces, since the reading splits on them. A failed script gives an empty result, so
    // the tests assert the size.
    std::vector<picture> pictures(std::vector<std::string> const& triples) {
        std::vector<std::string> args{folder.path()};
        args.insert(args.end(), triples.begin(), triples.end());
        std::istringstream out(run_pil(write_pictures, args));
        std::vector<picture> result;
        picture p;
        while (out >> p.name >> p.width >> p.height >> p.bytes) result.push_back(p);
        return result;
    }

    bool const core = toolkit_core_ready;
    texture_loader textures;
    // Initialised before the constructor's body runs, so it holds the loader that was there before
    // the fixture's own took its place.
    texture_loader* previous_textures = process_texture_loader();
    test_support::temporary_folder folder;
    // Declared after the texture loader and the folder, so it is destroyed before them.
    default_file_system file_system{&px_main_work_queue(), 1};
    int loads = 0;
};

TEST_F(image_sheet_threads, each_format_shows_its_size_and_the_bytes_read) {
    std::vector<picture> const written =
        pictures({"a.png", "37", "21", "b.webp", "16", "40", "c.jpg", "64", "9", "d.gif", "3", "5"});
    ASSERT_EQ(written.size(), 4u);
    for (picture const& p : written) {
        SCOPED_TRACE(p.name);
        SP<image_sheet> s = open(path_of(p.name));
        EXPECT_TRUE(s->is_loading());
        // The size is not known until the picture is decoded; being known is a flag of its own,
        // not a size of zero.
        EXPECT_FALSE(s->image_size().known);
        ASSERT_TRUE(loaded(*s));
        image_sheet::size_answer const size = s->image_size();
        EXPECT_TRUE(size.known);
        EXPECT_EQ(size.width, p.width);
        EXPECT_EQ(size.height, p.height);
        // The first half says whether the size is known, the second gives the bytes on disk as
        // Python counted them.
        EXPECT_EQ(s->file_size(), std::make_pair(true, p.bytes));
        int_point const texture = px_texture_size(s->control()->texture());
        EXPECT_EQ(texture.x, p.width);
        EXPECT_EQ(texture.y, p.height);
        EXPECT_EQ(s->name(), substring(p.name));
        EXPECT_EQ(s->file_name(), path_of(p.name));
        EXPECT_EQ(s->modified_state(), 0u);
        // With the margin on both sides.
        size_constraints_answer const wanted = s->control()->size_constraints(0, 0);
        // The margin is 10 on each side, so the 37 by 21 picture asks for 57 by 41.
        EXPECT_EQ(wanted.preferred.x, p.width + 20);
        EXPECT_EQ(wanted.preferred.y, p.height + 20);
    }
    // One load for each of the four files; drawing up the sizes caused no second read.
    EXPECT_EQ(loads, 4);
}

TEST_F(image_sheet_threads, a_large_image_scrolls_with_the_margin_around_it) {
    std::vector<picture> const written = pictures({"large.png", "300", "200"});
    ASSERT_EQ(written.size(), 1u);
    SP<image_sheet> s = open(path_of("large.png"));
    ASSERT_TRUE(loaded(*s));
    // The scroll area gives the image what it asks for.
    SP<control> const area(s->container_control());
    // The area is smaller than the 320 by 220 that the picture and its margins need. The control
    // keeps its full size and is scrolled, not shrunk.
    area->set_frame({0, 0, 200, 100});
    area->layout_if_needed();
    rect const frame = s->control()->frame();
    EXPECT_EQ(frame.x1 - frame.x0, 320);
    EXPECT_EQ(frame.y1 - frame.y0, 220);
    recording_render_context drawn;
    s->control()->draw(&drawn, s->control()->bounds());
    // The picture begins at 10, 10 inside the control and ends at 310, 210, with the margin left
    // free all round.
    EXPECT_EQ(drawn.lines_starting("checkerboard"), std::vector<std::string>{"checkerboard 10 10 310 210"});
}

TEST_F(image_sheet_threads, a_small_image_is_centred_and_a_large_one_starts_at_the_top_left) {
    std::vector<picture> const written = pictures({"small.png", "40", "20", "large.png", "300", "200"});
    ASSERT_EQ(written.size(), 2u);
    // In a 200 by 100 frame the 40 by 20 picture starts at (200 - 40) / 2 = 80 and (100 - 20) / 2
    // = 40. For 300 by 200 the same sum would give -50 on both axes, so the start is held at 0 and
    // the top left stays in view.
    struct {
        char const* name;
        std::string expected;
    } const cases[] = {
        {"small.png", "checkerboard 80 40 120 60"},
        {"large.png", "checkerboard 0 0 300 200"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        SP<image_sheet> s = open(path_of(c.name));
        ASSERT_TRUE(loaded(*s));
        // Sets the frame on the control itself, past the scroll area, which would give the large
        // picture all the room it asks for.
        s->control()->set_frame({0, 0, 200, 100});
        recording_render_context drawn;
        s->control()->draw(&drawn, s->control()->bounds());
        EXPECT_EQ(drawn.lines_starting("checkerboard"), std::vector<std::string>{c.expected});
        std::vector<std::string> const fills = drawn.lines_starting("fill");
        ASSERT_EQ(fills.size(), 2u);
        // The background over the bounds first, then the image over the squares.
        EXPECT_EQ(fills[0], "fill " + std::to_string(0xffffffffu) + " 0 0 200 100");
        // Compares only the rectangles. The search from 5 skips "fill " and finds the space after
        // the colour, and 12 is the length of "checkerboard", so both rests begin with a space and
        // hold the four numbers.
        EXPECT_EQ(fills[1].substr(fills[1].find(' ', 5)), c.expected.substr(12));
    }
}

TEST_F(image_sheet_threads, transparent_pixels_show_the_checkerboard) {
    std::string const path = path_of("half.png");
    run_pil(write_half_transparent, {path});
    SP<image_sheet> s = open(path);
    ASSERT_TRUE(loaded(*s));
    // The frame is exactly the picture's size, so there is no margin and each picture pixel lands
    // on the buffer pixel of the same place.
    s->control()->set_frame({0, 0, 16, 16});
    std::vector<uint32_t> pixels(16 * 16);
    skia_render_context drawing(&textures, pixel_buffer{pixels.data(), 16, 16, 16}, int_rect{{0, 0}, {16, 16}}, 0, 1);
    s->control()->draw(&drawing, s->control()->bounds());
    // The buffer holds rows of 16 pixels from the top, so the index is y times 16 plus x.
    auto at = [&pixels](int x, int y) { return pixels[size_t(y) * 16 + x]; };
    // Opaque green reads the same with red and blue swapped, so the check does not depend on the
    // byte order.
    EXPECT_EQ(at(3, 3), 0xff00ff00u);
    EXPECT_EQ(at(3, 12), 0xff00ff00u);
    // The squares alternate behind the transparent half.
    EXPECT_EQ(at(12, 3), basic_image_control::checker_light);
    // The same column nine rows further down lies in a square of the other shade.
    EXPECT_EQ(at(12, 12), basic_image_control::checker_dark);
}

TEST_F(image_sheet_threads, a_truncated_png_fails_with_the_placeholder_and_a_log_line) {
    std::vector<picture> const written = pictures({"whole.png", "30", "30"});
    ASSERT_EQ(written.size(), 1u);
    std::string const bytes = read_bytes(path_of("whole.png"));
    // Three ways to fail: a real file cut in half, no bytes at all, and a right PNG signature with
    // 40 bytes after it that are no PNG data.
    struct {
        char const* name;
        std::string bytes;
    } const cases[] = {
        {"cut.png", bytes.substr(0, bytes.size() / 2)},
        {"empty.png", ""},
        {"lying.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(40, '\xff')},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        write_bytes(c.name, c.bytes);
        // Listens before the sheet is opened, so the line logged during the load is caught, and
        // anew for each case, so one case's line cannot stand for another's.
        test_support::log_lines log;
        SP<image_sheet> s = open(path_of(c.name));
        // A failed decode ends the loading as well, so whoever waits for the load is not left
        // waiting.
        ASSERT_TRUE(loaded(*s));
        EXPECT_TRUE(s->control()->failed());
        EXPECT_FALSE(s->image_size().known);
        // The size of the file is not given either, though its bytes could be read: a failed
        // picture reports neither.
        EXPECT_FALSE(s->file_size().first);
        EXPECT_TRUE(log.has("decode image failed"));
        s->control()->set_frame({0, 0, 200, 100});
        recording_render_context drawn;
        s->control()->draw(&drawn, s->control()->bounds());
        EXPECT_TRUE(drawn.lines_starting("checkerboard").empty());
        // The one fill left is the background; neither the squares nor a picture are drawn.
        EXPECT_EQ(drawn.lines_starting("fill").size(), 1u);
    }
    // A file that is not there fails the same way.
    SP<image_sheet> missing = open(path_of("missing.png"));
    ASSERT_TRUE(loaded(*missing));
    EXPECT_TRUE(missing->control()->failed());
}

TEST_F(image_sheet_threads, a_rewritten_file_reloads_and_the_watch_s_first_notice_does_not) {
    ASSERT_EQ(pictures({"p.png", "10", "10"}).size(), 1u);
    std::string const path = path_of("p.png");
    SP<image_sheet> s = open(path);
    ASSERT_TRUE(loaded(*s));
    EXPECT_EQ(loads, 1);
    image_control& shown = *s->control();
    // The state as it is on disk. Passing it unchanged stands for a watch's first report, and the
    // control must see that it has read this state already.
    file_info state;
    ASSERT_TRUE(stat_file(path.c_str(), &state));
    // The watch's report of the state it began with.
    shown.file_changed(path, state);
    drain();
    EXPECT_EQ(loads, 1);

    // Rewrites the file under the same name with another size, so the fresh state differs and the
    // notice leads to a second read.
    ASSERT_EQ(pictures({"p.png", "12", "7"}).size(), 1u);
    ASSERT_TRUE(stat_file(path.c_str(), &state));
    shown.file_changed(path, state);
    ASSERT_TRUE(reloaded(1));
    EXPECT_EQ(s->image_size().width, 12);
    EXPECT_EQ(s->image_size().height, 7);
    EXPECT_FALSE(s->is_loading());

    // The file is gone before the control is told, so the third read fails. It still counts as a
    // load that ended, which reloaded waits for, and the old size is forgotten.
    std::remove(path.c_str());
    shown.file_removed(path);
    ASSERT_TRUE(reloaded(2));
    EXPECT_TRUE(shown.failed());
    EXPECT_FALSE(s->image_size().known);
}

TEST_F(image_sheet_threads, the_watcher_sees_an_outside_rewrite) {
    ASSERT_EQ(pictures({"w.png", "10", "10"}).size(), 1u);
    std::string const path = path_of("w.png");
    // Declared before the sheet, so the watcher is still there when the sheet is destroyed.
    file_watcher watcher(&file_system);
    SP<image_sheet> s = open(path, &watcher);
    ASSERT_TRUE(loaded(*s));
    // The watch's first stat lands, and reads nothing again.
    watcher.check(path);
    drain();
    // The watch's stat may be answered from another thread after a single drain is over, so the
    // queue gets twenty more turns before the count is checked.
    for (int i = 0; i < 20; ++i) drain();
    EXPECT_EQ(loads, 1);
    ASSERT_EQ(pictures({"w.png", "5", "6"}).size(), 1u);
    // Asks the watcher to look now, so the test does not depend on when the system would report
    // the change.
    watcher.check(path);
    ASSERT_TRUE(reloaded(1));
    EXPECT_EQ(s->image_size().width, 5);
    EXPECT_EQ(s->image_size().height, 6);
}

TEST_F(image_sheet_threads, the_sheet_answers_as_a_sheet_that_never_asks) {
    ASSERT_EQ(pictures({"s.png", "4", "4"}).size(), 1u);
    SP<image_sheet> s = open(path_of("s.png"));
    recording_holder holder;
    s->set_holder(&holder);
    std::vector<std::string> order;
    s->add_on_loaded(nullptr, [&order] { order.push_back("first"); });
    // This callback has an owner and the other two have none. Removing by the owner must take only
    // this one and leave the others in the order they were added.
    s->add_on_loaded(s->control(), [&order] { order.push_back("removed"); });
    s->add_on_loaded(nullptr, [&order] { order.push_back("second"); });
    s->remove_on_loaded(s->control());
    ASSERT_TRUE(loaded(*s));
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));

    // Saving and closing succeed at once, with nothing asked.
    std::vector<bool> answers;
    // No queue runs before the answers are checked, so both callables must have been called within
    // save and close.
    s->save(nullptr, [&answers](bool ok) { answers.push_back(ok); });
    s->close(nullptr, [&answers](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
    EXPECT_TRUE(s->can_close_without_prompt());

    sheet_session_writer writer;
    // The entry gives the file relative to this folder, hence plain "s.png" below and not the full
    // path.
    writer.base_folder = folder.path();
    value entry;
    ASSERT_TRUE(s->to_session(&entry, writer));
    std::string type, file;
    ASSERT_TRUE(entry.get_member("type", &type));
    ASSERT_TRUE(entry.get_member("file", &file));
    EXPECT_EQ(type, "image");
    EXPECT_EQ(file, "s.png");
    // A picture has no unsaved text, so the session writer is given no buffer to keep.
    EXPECT_TRUE(writer.buffers.empty());

    holder.heard.clear();
    // Setting the name the sheet already has tells the holder nothing; only the real change after
    // it is heard.
    s->set_name("s.png");
    EXPECT_TRUE(holder.heard.empty());
    s->set_name("other");
    EXPECT_EQ(holder.heard, (std::vector<std::string>{"renamed", "status"}));

    int closes = 0;
    s->add_on_close([&closes] { ++closes; });
    s->run_on_close();
    // The second run finds nothing left to call, so whoever closes the sheet twice does no harm to
    // the callables' owners.
    s->run_on_close();
    EXPECT_EQ(closes, 1);

    holder.heard.clear();
    s->control()->send_focus_gained();
    EXPECT_EQ(holder.heard, std::vector<std::string>{"focused"});

    // The proxy is given the picture's full path, by which version control can find the file.
    EXPECT_EQ(s->make_vcs_proxy()->file_path(), path_of("s.png"));
    EXPECT_EQ(s->container_control(), static_cast<control*>(s->control()->parent()->parent()));
    EXPECT_EQ(s->content_control(), static_cast<control*>(s->control()));
}

TEST_F(image_sheet_threads, tab_colours_come_from_the_theme_once_there_is_one) {
    ASSERT_EQ(pictures({"t.png", "4", "4"}).size(), 1u);
    SP<image_sheet> s = open(path_of("t.png"));
    ASSERT_TRUE(loaded(*s));
    // With no theme the tint is the colour given to the constructor, the text is black and the
    // accent has a fixed value.
    EXPECT_EQ(s->tint_color().rgba, 0xff0000ffu);
    EXPECT_EQ(s->text_color().rgba, 0xff000000u);
    EXPECT_EQ(s->accent_color().rgba, 0xffff0000u);

    recording_holder holder;
    s->set_holder(&holder);
    // The theme is set on the container and reaches the sheet through the control inside it, which
    // tells the holder once that the tab has to be drawn again.
    s->container_control()->set_theme(new palette_theme);
    EXPECT_EQ(holder.heard, std::vector<std::string>{"status"});
    EXPECT_EQ(s->tint_color().rgba, 0xff445566u);
    EXPECT_EQ(s->text_color().rgba, 0xff112233u);
    EXPECT_EQ(s->accent_color().rgba, 0xff778899u);

    SP<sheet> copy = s->clone();
    auto* image_copy = dynamic_cast<image_sheet*>(copy.get());
    ASSERT_NE(image_copy, nullptr);
    EXPECT_EQ(image_copy->path(), s->path());
    // The copy's container was given no theme here, so this tint came over from the sheet it was
    // cloned from.
    EXPECT_EQ(image_copy->tint_color().rgba, 0xff445566u);
    // The copy reads the file for itself, so it has to be waited for before its size is known.
    ASSERT_TRUE(loaded(*image_copy));
    EXPECT_EQ(image_copy->image_size().width, 4);
}

TEST_F(image_sheet_threads, the_context_menu_merges_every_package_s_copy) {
    test_support::package_loader packages;
    ASSERT_EQ(pictures({"m.png", "4", "4"}).size(), 1u);
    // Made without open because it needs the packages, from which the menu is read.
    SP<image_sheet> s(new image_sheet({&file_system, nullptr, &packages}, 0xffffffffu, path_of("m.png")));
    std::vector<std::string> shown;
    // Takes the place of the real menu and writes down the position and the captions as one line,
    // so the test sees what would have been shown and how often.
    s->control()->present_menu = [&shown](menu_item const& root, double x, double y) {
        std::string line = std::to_string(int(x)) + "," + std::to_string(int(y));
        for (menu_item const& item : root.children) line += " " + item.caption.str();
        shown.push_back(line);
    };
    command* menu = s->control()->find_command("context_menu");
    ASSERT_NE(menu, nullptr);
    // Builds the arguments of a mouse click: an "event" object with the position in it.
    value args;
    value_map& event = args.set_object()["event"].set_object();
    event["x"] = value::make_int(10);
    event["y"] = value::make_int(20);
    // No menu file: nothing shows.
    menu->run(args);
    EXPECT_TRUE(shown.empty());

    // The menus are added after the command was found and run once, so the command must look for
    // the files on each run.
    packages.files["Packages/A/Image Context.corvane-menu"].bytes =
        R"([{"id": "copy", "caption": "Copy Path"}, {"id": "open", "caption": "Open"}])";
    packages.files["Packages/B/Image Context.corvane-menu"].bytes = R"([{"id": "open", "caption": "Open Folder"}])";
    menu->run(args);
    // Without an event there is no position, and the menu is asked for at -1, -1.
    menu->run(value());
    // The item "open" is in both menus. The later package's caption replaces the earlier one,
    // while the item keeps its place and is not listed twice.
    EXPECT_EQ(shown, (std::vector<std::string>{"10,20 Copy Path Open Folder", "-1,-1 Copy Path Open Folder"}));
    // The constructor began a load that this test does not otherwise need; it is waited for so
    // that it ends while the sheet is alive.
    ASSERT_TRUE(loaded(*s));
}

}  // namespace
