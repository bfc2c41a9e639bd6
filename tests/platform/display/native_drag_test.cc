// Native drag and drop between a window of this process and a GTK peer
// program (drag_peer.py), both ways, with the pointer driven by xdotool.

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/drag_drop/native_drag.h"
#include "platform/interfaces/drag_drop_data.h"
#include "platform/interfaces/input_event.h"
#include "platform/px_window_record.h"
#include "render/render_context.h"
#include "tests/platform/display/gtk_in_process.h"
#include "tests/platform/display/gtk_test_calls.h"
#include "tests/support/child_process.h"
#include "tests/support/temporary_folder.h"

namespace {

using test_support::run_gtk_until;
using test_support::settle_gtk;

bool python_has_gtk() {
    return test_support::run_child({"/usr/bin/python3", "-c",
                                    "import gi; gi.require_version('Gtk', '3.0'); from gi.repository import Gtk"},
                                   {})
               .status == 0;
}

#define REQUIRE_PEER(rig)                                                                         \
    REQUIRE_GTK_RIG(rig);                                                                         \
    for (char const* tool : {"xdotool", "wmctrl"})                                                \
        if (test_support::find_program(tool).empty()) GTEST_SKIP() << tool << " is not installed"; \
    if (!python_has_gtk()) GTEST_SKIP() << "python3-gi with GTK 3 is not installed"

std::string hex_of(std::string const& bytes) {
    std::string out;
    char digits[3];
    for (unsigned char c : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", c);
        out += digits;
    }
    return out;
}

// What a payload of ours saw; it outlives the payload, which the platform
// deletes when the drag ends.
struct payload_log {
    std::vector<std::string> deleted_types;
    std::vector<rect> image_calls;
    bool destroyed = false;
};

constexpr uint32_t image_colour = 0xff40c020;  // red 0x20, green 0xc0, blue 0x40

class text_payload : public px_drag_drop_data {
public:
    text_payload(std::string text, int allowed, payload_log* log) : text(std::move(text)), allowed(allowed), log(log) {}
    ~text_payload() override { log->destroyed = true; }
    vec2 hot_spot() const override { return {10.2, 5}; }
    vec2 image_size() const override { return {40, 30}; }
    void draw_image(px_render_context* context, double x, double y, double width, double height) const override {
        log->image_calls.push_back({x, y, x + width, y + height});
        context->fill_rect(rect_style(image_colour), {x, y, x + width, y + height});
    }
    std::vector<substring> targets() const override { return {utf8_type}; }
    int actions() const override { return allowed; }
    bool get_text(substring type, std::string* out) const override {
        if (type != substring(utf8_type)) return false;
        out->append(text);
        return true;
    }
    bool get_data(substring, uint64_t*) const override { return false; }
    void delete_data(substring type) override { log->deleted_types.push_back(type.str()); }

private:
    static constexpr char utf8_type[] = "text/plain;charset=utf-8";
    std::string text;
    int allowed;
    payload_log* log;
};

// Our side: starts a drag of `drag_text` on a press when asked to, takes
// text drops, and records what arrives.
class drag_window_handler : public test_support::recording_handler {
public:
    drag_window_handler(std::vector<input_event>* events, bool* gone) : recording_handler(events), gone(gone) {}
    ~drag_window_handler() override { *gone = true; }
    bool handle_event(input_event const& event) override {
        recording_handler::handle_event(event);
        if (event.kind == input_event_kind::drop_files) dropped_paths.emplace_back(event.data.drop_files.path);
        if (event.kind == input_event_kind::mouse_button && event.data.mouse_button.clicks > 0 && start_drag)
            started = px_window_start_drag(event.window, new text_payload(drag_text, drag_actions, log));
        return true;
    }
    drag_answer drag_motion(std::vector<substring> const& types, int, double, double) override {
        for (substring const& type : types)
            if (type == substring("text/plain;charset=utf-8")) return {type, px_drag_copy | px_drag_move};
        return {};
    }
    int drop(px_drag_drop_data const& data, double, double) override {
        dropped_actions = data.actions();
        dropped = true;
        data.get_text("text/plain;charset=utf-8", &dropped_text);
        return px_drag_copy | px_drag_move;
    }

    bool* gone;
    bool start_drag = false;
    std::string drag_text;
    int drag_actions = px_drag_copy | px_drag_move;
    payload_log* log = nullptr;
    bool started = false;
    bool dropped = false;
    int dropped_actions = 0;
    std::string dropped_text;
    std::vector<std::string> dropped_paths;  // of drop_files, whose paths last only during delivery
};

// Puts the pointer back where it was, so later tests find it there.
struct parked_pointer {
    explicit parked_pointer(test_support::display_rig* rig) : rig(rig) {
        rig->run({"xdotool", "getmouselocation", "--shell"}, &where);
    }
    ~parked_pointer() {
        std::string const x = value_of("X="), y = value_of("Y=");
        if (!x.empty() && !y.empty()) rig->run({"xdotool", "mousemove", x, y});
        settle_gtk(100);
    }
    std::string value_of(std::string const& name) const {
        std::size_t const at = where.find(name);
        return at == std::string::npos ? "" : where.substr(at + name.size(), where.find('\n', at) - at - name.size());
    }
    test_support::display_rig* rig;
    std::string where;
};

struct drag_window {
    explicit drag_window(test_support::display_rig* rig) : rig(rig), parked(rig) {
        handler = new drag_window_handler(&events, &gone);
        window = px_create_window(handler, nullptr, "Drops", 0, 300, 200);
        px_window_set_position(window, 40, 60);
        px_window_show(window, true);
        EXPECT_TRUE(run_gtk_until([&] { return window->window_width > 0; }));
        settle_gtk(500);
    }
    ~drag_window() {
        if (!gone) px_window_destroy(window);
        settle_gtk(100);
    }
    vec2 screen_point(double x, double y) const {
        vec2 const origin = px_get_window_origin(window);
        return {origin.x + x, origin.y + y};
    }
    std::vector<input_event> of_kind(input_event_kind kind) const {
        std::vector<input_event> kept;
        for (input_event const& event : events)
            if (event.kind == kind) kept.push_back(event);
        return kept;
    }

    test_support::display_rig* rig;
    parked_pointer parked;
    std::vector<input_event> events;
    bool gone = false;
    drag_window_handler* handler;
    px_window_t* window;
};

// The peer program, placed beside our window; its lines are read while our
// loop turns.
struct peer {
    peer(test_support::display_rig* rig, std::vector<std::string> args)
        : process([&] {
              std::vector<std::string> argv{"/usr/bin/python3", DRAG_PEER};
              argv.insert(argv.end(), args.begin(), args.end());
              return argv;
          }(),
                  rig->environment()) {
        EXPECT_TRUE(saw("ready")) << process.err();
        std::istringstream line(process.out().substr(process.out().find("ready") + 5));
        line >> x >> y;
    }
    bool saw(std::string const& text, int limit_ms = 20000) {
        return run_gtk_until([&] { return process.wait_for_output(text, 1); }, limit_ms);
    }
    // The words after `head` on its first line.
    std::vector<std::string> line_of(std::string const& head) const {
        std::istringstream lines(process.out());
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            std::string word;
            words >> word;
            if (word != head) continue;
            std::vector<std::string> rest;
            while (words >> word) rest.push_back(word);
            return rest;
        }
        return {};
    }
    test_support::child_process process;
    int x = 0, y = 0;
};

// Presses at `from`, moves in steps to `to` and releases there, turning our
// loop between steps so both sides of the drag keep talking. `between`
// runs once the pointer has arrived, before the release.
template <typename Between>
void drag_pointer(test_support::display_rig* rig, vec2 from, vec2 to, Between between) {
    auto move = [&](double x, double y) {
        rig->run({"xdotool", "mousemove", std::to_string(static_cast<int>(x)), std::to_string(static_cast<int>(y))});
        settle_gtk(60);
    };
    move(from.x, from.y);
    rig->run({"xdotool", "mousedown", "1"});
    settle_gtk(150);
    constexpr int steps = 12;
    for (int i = 1; i <= steps; ++i) move(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
    move(to.x + 1, to.y + 1);
    settle_gtk(200);
    between();
    rig->run({"xdotool", "mouseup", "1"});
}

void drag_pointer(test_support::display_rig* rig, vec2 from, vec2 to) {
    drag_pointer(rig, from, to, [] {});
}

TEST(native_drag_threads, dropped_files_arrive_as_drop_files_events_in_uri_order) {
    REQUIRE_PEER(rig);
    drag_window ours(rig);
    test_support::temporary_folder folder;
    std::vector<std::string> paths;
    for (char const* name : {"first one.txt", "zweite-ä.md", "third%20.c"}) {
        paths.push_back(folder.path() + "/" + name);
        std::ofstream(paths.back()) << name;
    }
    // A URI with no local path among them is passed over.
    std::vector<std::string> args{"files", "420", "60", paths[0], paths[1], "http://example.invalid/x", paths[2]};
    peer source(rig, args);
    drag_pointer(rig, {source.x + 40.0, source.y + 40.0}, ours.screen_point(120, 90));
    ASSERT_TRUE(source.saw("end")) << source.process.out();
    ASSERT_TRUE(run_gtk_until([&] { return ours.handler->dropped_paths.size() >= paths.size(); }));
    settle_gtk(200);
    std::vector<input_event> const drops = ours.of_kind(input_event_kind::drop_files);
    ASSERT_EQ(drops.size(), paths.size());
    for (std::size_t i = 0; i < drops.size(); ++i) {
        EXPECT_EQ(drops[i].data.drop_files.several, 1);
        EXPECT_NEAR(drops[i].data.drop_files.x, 121, 2);
        EXPECT_NEAR(drops[i].data.drop_files.y, 91, 2);
    }
    EXPECT_EQ(ours.handler->dropped_paths, paths);
    EXPECT_EQ(source.process.out().find("failed"), std::string::npos) << source.process.out();
    // A file drop is a copy: the file manager is never asked to delete.
    EXPECT_EQ(source.process.out().find("delete"), std::string::npos) << source.process.out();
}

// Text dragged out offers UTF-8 text under its MIME name and the two X
// names, and each of them brings the peer the same text back.
TEST(native_drag_threads, text_dragged_out_reaches_the_peer_under_each_offered_name) {
    REQUIRE_PEER(rig);
    std::string const text = "Gr\xc3\xbc\xc3\x9f""e, na\xc3\xafve caf\xc3\xa9";  // Latin-1 has every letter
    for (char const* asked : {"text/plain;charset=utf-8", "UTF8_STRING", "STRING"}) {
        SCOPED_TRACE(asked);
        drag_window ours(rig);
        payload_log log;
        ours.handler->start_drag = true;
        ours.handler->drag_text = text;
        ours.handler->log = &log;
        peer target(rig, {"target", "420", "60", asked});
        vec2 const into{target.x + 60.0, target.y + 50.0};
        drag_pointer(rig, ours.screen_point(100, 100), into);
        ASSERT_TRUE(target.saw("received")) << target.process.out() << target.process.err();
        ASSERT_TRUE(ours.handler->started);
        std::vector<std::string> const offered = target.line_of("offered");
        EXPECT_EQ(offered, (std::vector<std::string>{"text/plain;charset=utf-8", "UTF8_STRING", "STRING"}));
        std::vector<std::string> const received = target.line_of("received");
        ASSERT_EQ(received.size(), 2u) << target.process.out();
        EXPECT_EQ(received[0], asked);
        EXPECT_EQ(received[1], hex_of(text));
        // The peer took a move: our payload deletes what was dragged, by the
        // type last asked for, and goes with the drag.
        ASSERT_TRUE(run_gtk_until([&] { return log.destroyed; }));
        EXPECT_EQ(log.deleted_types, std::vector<std::string>{"text/plain;charset=utf-8"});
    }
}

// Text from the peer, which allows copy and move, dropped on our window
// that accepts both: Control held at the drop copies, else it moves and the
// peer deletes its text.
TEST(native_drag_threads, control_at_the_drop_copies_and_otherwise_the_drop_moves) {
    REQUIRE_PEER(rig);
    std::string const text = "dragged \xe2\x86\x92 in";
    for (bool control : {false, true}) {
        SCOPED_TRACE(control ? "control held" : "no control");
        drag_window ours(rig);
        peer source(rig, {"text", "420", "60", text});
        drag_pointer(rig, {source.x + 40.0, source.y + 40.0}, ours.screen_point(150, 100), [&] {
            if (!control) return;
            rig->run({"xdotool", "keydown", "ctrl"});
            settle_gtk(200);
        });
        bool const ended = source.saw("end");
        if (control) rig->run({"xdotool", "keyup", "ctrl"});
        ASSERT_TRUE(ended) << source.process.out();
        settle_gtk(300);
        ASSERT_TRUE(ours.handler->dropped);
        EXPECT_EQ(ours.handler->dropped_text, text);
        EXPECT_NE(ours.handler->dropped_actions & px_drag_copy, 0);
        bool const deleted = source.process.out().find("delete") != std::string::npos;
        EXPECT_EQ(deleted, !control) << source.process.out();
        EXPECT_EQ(source.process.out().find("failed"), std::string::npos) << source.process.out();
    }
}

// A window closed while a drag from it runs stays until the drag ends; the
// drag image is painted by the payload through the software context.
TEST(native_drag_threads, a_window_closed_during_its_drag_goes_when_the_drag_ends) {
    REQUIRE_PEER(rig);
    auto ours = std::make_unique<drag_window>(rig);
    payload_log log;
    ours->handler->start_drag = true;
    ours->handler->drag_text = "closing";
    ours->handler->log = &log;
    vec2 const from = ours->screen_point(100, 100);
    vec2 const to{from.x + 150, from.y + 40};
    bool* const gone = &ours->gone;
    drag_pointer(rig, from, to, [&] {
        ASSERT_TRUE(ours->handler->started);
        px_set_drag_image_visible(true);
        ASSERT_TRUE(run_gtk_until([&] { return !log.image_calls.empty(); }));
        settle_gtk(300);
        // The pointer rests one pixel past `to`, over the image's hot spot
        // (10.2, 5) rounded up to (11, 5): the image's middle shows its
        // colour, and just left of the image the colour stops.
        int const left = static_cast<int>(to.x) + 1 - 11, top = static_cast<int>(to.y) + 1 - 5;
        unsigned char rgb[3] = {};
        ASSERT_TRUE(gtk_test_screen_pixel(left + 20, top + 15, rgb));
        EXPECT_NEAR(rgb[0], 0x20, 2);
        EXPECT_NEAR(rgb[1], 0xc0, 2);
        EXPECT_NEAR(rgb[2], 0x40, 2);
        ASSERT_TRUE(gtk_test_screen_pixel(left - 2, top + 15, rgb));
        EXPECT_FALSE(rgb[0] == 0x20 && rgb[1] == 0xc0 && rgb[2] == 0x40);
        px_window_destroy(ours->window);
        settle_gtk(300);
        EXPECT_FALSE(*gone);
    });
    ASSERT_TRUE(run_gtk_until([&] { return *gone; }));
    EXPECT_TRUE(log.destroyed);
    rect const image = log.image_calls.front();
    EXPECT_EQ(image.x0, 0);
    EXPECT_EQ(image.y0, 0);
    EXPECT_EQ(image.x1, 40);
    EXPECT_EQ(image.y1, 30);
}

}  // namespace
