// A native window for the display tests, in a process of its own: it prints
// each event its handler receives as a line and ends when Escape is pressed.
//
//     px_window_probe FLAGS MARKS TITLE [X Y]
//
// FLAGS are px_create_window's creation flags and MARKS the title marks
// (both decimal); X and Y set the position before the window is shown.
// "focus_in" is printed when the window has the keyboard focus. With
// CORVANE_PROBE_KEY_TRANSLATION=off in the environment key translation is off.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/log.h"
#include "core/main_thread_queue.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "platform/interfaces/window.h"
#include "platform/global_settings.h"
#include "platform/main_loop.h"
#include "platform/native_window.h"
#include "platform/px_init.h"

namespace {

class printing_listener final : public log_listener {
public:
    void log(log_location const& where, char const* text, unsigned long len) override {
        if (where.partial) return;
        std::printf("log: %.*s\n", static_cast<int>(len), text);
        std::fflush(stdout);
    }
};

class printing_handler final : public px_window_event_handler {
public:
    bool handle_event(input_event const& event) override {
        switch (event.kind) {
            case input_event_kind::key:
                std::printf("key %s 0x%x 0x%x\n", event.data.key.pressed ? "press" : "release",
                            static_cast<unsigned>(event.data.key.key), event.data.key.modifiers);
                if (event.data.key.pressed && event.data.key.key == key_codes::escape) {
                    px_window_t* const window = event.window;
                    px_run_on_main_thread([window] { px_window_destroy(window); }, 0);
                }
                break;
            case input_event_kind::character: std::printf("character 0x%x\n", event.data.character.code_point); break;
            case input_event_kind::focus_in: std::printf("focus_in\n"); break;
            case input_event_kind::focus_out: std::printf("focus_out\n"); break;
            case input_event_kind::closed: std::printf("closed\n"); break;
            default: std::printf("kind %d\n", static_cast<int>(event.kind)); break;
        }
        std::fflush(stdout);
        return event.kind == input_event_kind::key && event.data.key.key == key_codes::escape;
    }
    void paint(px_render_context*, rect const*, int, rect) override {}
    void layout() override {}
    void update() override {}
    bool can_close() override { return true; }
    void close_requested(function<void(bool) &&> answer) override { std::move(answer)(true); }
    int cursor_at(double, double) override { return 0; }
    drag_answer drag_enter(std::vector<substring> const&, int, double, double) override { return {}; }
    drag_answer drag_motion(std::vector<substring> const&, int, double, double) override { return {}; }
    void drag_leave() override {}
    int drop(px_drag_drop_data const&, double, double) override { return 0; }
    void frame_tick(double) override {}
    px_input_client* input_client() override { return nullptr; }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 6) {
        std::fprintf(stderr, "usage: px_window_probe FLAGS MARKS TITLE [X Y]\n");
        return 2;
    }
    printing_listener listener;
    register_log_listener(&listener);
    if (!px_init("Corvane Text", "org.corvane.text", &argc, &argv, false)) return 1;
    char const* translation = std::getenv("CORVANE_PROBE_KEY_TRANSLATION");
    if (translation && std::string(translation) == "off") px_set_key_translation(false);
    px_window_t* window = px_create_window(new printing_handler, nullptr, argv[3],
                                           static_cast<unsigned>(std::atoi(argv[1])), 300, 200);
    px_window_set_title(window, argv[3], static_cast<unsigned>(std::atoi(argv[2])));
    if (argc == 6) px_window_set_position(window, std::atof(argv[4]), std::atof(argv[5]));
    px_window_show(window, true);
    px_run_main_loop();
    return 0;
}
