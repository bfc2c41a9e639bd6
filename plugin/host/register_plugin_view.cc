#include "plugin/host/register_plugin_view.h"

#include <memory>

#include "plugin/host/plugin_view_registry.h"
#include "plugin/plugin_handler.h"
#include "tandril/text/control/tandril_text_control.h"

namespace {

// Lives and dies with its control, and so tells the registry when the
// control is gone.
class registered_control_handler : public plugin_handler {
public:
    explicit registered_control_handler(tandril_text_control* control) : control(control) {}
    ~registered_control_handler() override { plugin_views().unregister_control(control); }
    bool on_query_completions(substring, substring, std::vector<int64_t> const&, bool,
                              function<void(completion_data&&) &&>&&) override {
        return false;
    }

private:
    tandril_text_control* const control;
};

}  // namespace

uint32_t register_plugin_view(tandril_text_control* control) {
    if (!control) return 0;
    plugin_view_registry& views = plugin_views();
    if (uint32_t const id = views.id_of(control)) return id;
    if (control->handler()) return 0;
    control->set_handler(std::make_unique<registered_control_handler>(control));
    return views.register_control(control);
}
