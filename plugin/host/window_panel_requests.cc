#include "plugin/host/window_panel_requests.h"

#include <memory>
#include <utility>

#include "app/quick_panel/extras_row_control.h"
#include "app/quick_panel/quick_panel_overlay.h"
#include "app/window/edit_window.h"
#include "app/window/panels/input_panel.h"
#include "app/window/panes/pane_container_control.h"
#include "core/log.h"
#include "core/main_thread_queue.h"
#include "core/memory_arena.h"
#include "core/utf_conversions.h"
#include "plugin/host/plugin_windows.h"
#include "plugin/host/quick_panel_row_item.h"
#include "plugin/host/register_plugin_view.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/widget/plugin_text_widget_control.h"
#include "ui/commands/event_arguments.h"
#include "ui/filter/filter_source.h"
#include "ui/keys/key_name.h"
#include "ui/theme/quick_panel_row_extras.h"

namespace {

// The rows of a plug-in's quick panel with the extras of each item; rows
// without detail lines are drawn compact.
class plugin_quick_panel_source final : public filter_source {
public:
    plugin_quick_panel_source(std::vector<filter_entry> entries, quick_panel_extras extras,
                              std::unique_ptr<memory_arena> arena)
        : filter_source(std::move(entries), std::move(arena), "quick_panel", 0, nullptr), extras(std::move(extras)) {}

    bool single_label_rows() const override { return extras.max_detail_lines == 0; }

    // Rows with details, an annotation or a badge column are drawn as the
    // command palette draws its rows; the others as plain filter rows.
    SP<control> create_row_control(int row) override {
        int const entry = entry_of_row(row);
        if (entry < 0 || size_t(entry) >= extras.rows.size()) return filter_source::create_row_control(row);
        quick_panel_row_extras const& details = extras.rows[size_t(entry)];
        if (extras.max_detail_lines == 0 && !extras.has_kind_info && !quick_panel_row_has_extras(details))
            return filter_source::create_row_control(row);
        return make_extras_row_control(*this, 0, entry_at(entry), &details, extras.max_detail_lines,
                                       extras.has_kind_info, nullptr);
    }

    quick_panel_extras const extras;
};

// Highlights reach the plug-in as they happen; the handler, and with it the
// callback, goes with the panel's choice.
class plugin_quick_panel_handler final : public filter_window::handler {
public:
    explicit plugin_quick_panel_handler(SP<plugin_callback> highlight) : highlight_(std::move(highlight)) {}
    void highlight(int entry) override {
        if (highlight_) highlight_->call_int(entry);
    }
    void finished(int) override {}
    void closed() override {}

private:
    SP<plugin_callback> highlight_;
};

// "key" for a key event, and the modifiers of key and pointer events.
value event_value(input_event const& event) {
    value made;
    made.set_object();
    uint32_t modifiers = 0;
    if (event.kind == key && event.data.key.key != 0) {
        char buffer[32];
        if (char const* name = key_name(event.data.key.key, buffer)) made.as_object()["key"] = value(name);
        modifiers = event.data.key.modifiers;
    } else if (event.kind == mouse_button) {
        modifiers = event.data.mouse_button.modifiers;
    }
    add_modifier_keys(&made, modifiers);
    return made;
}

void call_select(SP<plugin_callback> const& select, bool with_event, int32_t entry, value const& event) {
    if (!select) return;
    if (with_event) {
        select->call_int_value(entry, event);
    } else {
        select->call_int(entry);
    }
}

std::string utf8(std::u32string const& text) { return convert_utf32_to_utf8(u32substring(text)); }

}  // namespace

int32_t api_window_show_quick_panel(uint32_t window_id, std::vector<plugin_api::overlay_item> const& items,
                                    SP<plugin_callback> select, SP<plugin_callback> highlight, uint32_t flags,
                                    int32_t selected_index, std::string const& placeholder) {
    bool const with_event = flags & plugin_quick_panel_want_event;
    edit_window* window = find_window_by_id(window_id);
    if (!window || items.empty()) {
        call_select(select, with_event, -1, value());
        return 0;
    }
    auto arena = std::make_unique<memory_arena>(65536);
    std::vector<filter_entry> entries;
    entries.reserve(items.size());
    quick_panel_extras extras;
    extras.rows.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        substring trigger(items[i].trigger);
        if (trigger.length() > 65535) trigger = substring(trigger.begin, trigger.begin + 65535);
        entries.push_back(make_filter_entry(trigger, arena.get(), true));
        fill_quick_panel_row_extras(quick_panel_row_item(items[i]), i, &extras, arena.get());
    }
    pane_container_control* pane = window->active_pane();
    auto* overlay = pane ? dynamic_cast<quick_panel_overlay*>(pane->find_overlay("quick_panel")) : nullptr;
    if (!overlay || overlay->parent() || !window->services().text) {
        static char const unavailable[] = "Quick panel unavailable";
        log_message(__func__, __FILE__, __LINE__, unavailable, sizeof unavailable - 1);
        return 0;
    }
    bool const kinds = extras.has_kind_info;
    SP<filter_source> source(new plugin_quick_panel_source(std::move(entries), std::move(extras), std::move(arena)));
    // After the panel has closed, in a later turn; the callback goes with
    // its one call.
    auto done = [select, with_event](int entry, input_event const& event) mutable {
        if (!select) return;
        value const data = event_value(event);
        px_run_on_main_thread(
            [held = std::move(select), with_event, entry, data]() mutable {
                call_select(held, with_event, entry, data);
                held = nullptr;
            },
            0);
    };
    overlay->prepare(std::make_unique<plugin_quick_panel_handler>(std::move(highlight)), source, nullptr,
                     window->services().text, selected_index, int(flags & 3), std::move(done), placeholder,
                     kinds ? "overlay_control kind_info" : nullptr);
    window->show_quick_panel(overlay, value());
    return 0;
}

uint32_t api_window_show_input_panel(uint32_t window_id, std::string const& caption, std::string const& initial_text,
                                     SP<plugin_callback> done, SP<plugin_callback> change, SP<plugin_callback> cancel) {
    edit_window* window = find_window_by_id(window_id);
    if (!window || !window->services().text) return 0;
    ::input_panel* panel = window->input_panel();
    if (!panel) return 0;
    input_text_callback on_done, on_change;
    input_cancel_callback on_cancel;
    if (done) on_done = [done](std::u32string const& text) { done->call_string(utf8(text)); };
    if (change) on_change = [change](std::u32string const& text) { change->call_string(utf8(text)); };
    if (cancel) on_cancel = [cancel] { cancel->call_void(); };
    panel->show_input_panel(convert_utf8_to_utf32(substring(caption)), convert_utf8_to_utf32(substring(initial_text)),
                            std::move(on_done), std::move(on_change), std::move(on_cancel));
    window->show_panel("input", value());
    return register_plugin_view(panel->entry());
}
