// The small program on our stack that the damage benchmarks time: one
// window of window_impl whose root control changes colour with every typed
// character, repainting itself.

#include "core/ref_counted.h"
#include "platform/interfaces/input_event.h"
#include "platform/main_loop.h"
#include "platform/px_init.h"
#include "platform/window/default_window_factory.h"
#include "render/render_context.h"
#include "ui/bindings/key_binding_table.h"
#include "ui/bindings/pointer_binding_table.h"
#include "ui/control/control.h"

namespace {

class typing_root final : public control {
public:
    void draw(px_render_context* context, rect) override { context->fill_rect(rect_style(colour), bounds()); }
    bool on_input(input_event const& event) override {
        if (event.kind != character) return control::on_input(event);
        colour ^= 0x00ffffff;
        invalidate();
        return true;
    }

private:
    uint32_t colour = 0xff303030;
};

}  // namespace

int main(int argc, char** argv) {
    if (!px_init("Corvane Text", "org.corvane.typing", &argc, &argv, false)) return 1;
    key_binding_table keys;
    pointer_binding_table mice;
    default_window_factory factory(&keys, &mice, nullptr);
    SP<control> root(new typing_root);
    window* w = factory.create_window(nullptr, "Typing", 0, root.get(), 640, 480);
    if (!w) return 2;
    w->show(true);
    px_run_main_loop();
    return 0;
}
