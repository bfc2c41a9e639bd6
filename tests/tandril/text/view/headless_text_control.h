#pragma once
// A text control with no window, for command tests: it shows one view, builds
// its command table from the built-in list (plus an optional plug-in hook),
// and keeps what the commands asked of it (redraws, layouts, overwrite mode)
// along with a fake auto-complete list the test sets up; the snippet services,
// syntax catalogue and settings loader are the ones the test gives, if any.

#include <utility>
#include <vector>

#include "core/value.h"
#include "tandril/text/control/text_control_interface.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/buffer_settings_layers.h"
#include "tandril/text/view/commands/create_commands.h"
#include "ui/commands/command.h"
#include "ui/control/control.h"

struct headless_text_control_options {
    bool multi_line = true;
    // Stored as the view setting "is_widget", which the command list reads.
    bool widget = false;
    plugin_loader* plugins = nullptr;
    SnippetManager const* snippets = nullptr;
    MetaInfoStore const* meta = nullptr;
    SyntaxCatalogue* catalogue = nullptr;
    // Without a loader, assign_syntax only stores "syntax".
    settings_loader* settings_files = nullptr;
    resource_loader* resources = nullptr;
};

// An auto-complete list of `items` rows with one highlighted.
struct fake_auto_complete_list {
    bool shown = false;
    int items = 0;
    int highlighted = 0;
    bool moved_by_user = false;
};

class headless_text_control : public control, public text_control_interface {
public:
    headless_text_control(SP<TextBufferView> shown, headless_text_control_options options)
        : view(std::move(shown)), options(options) {
        view->control = this;
        if (options.widget) {
            view->get_settings()->set("is_widget", value::make_bool(true));
            view->get_settings()->notify_changed();
        }
    }
    ~headless_text_control() override { view->control = nullptr; }

    // The table's own lookup and run, without a command context; false when
    // there is no such command or it is disabled.
    using control::run_command;
    bool run_command(substring name, value const& args = value()) { return run_command(name, args, nullptr); }

    SP<TextBufferView> const& current_view() override { return view; }
    command* find_command(substring name) override { return control::find_command(name); }
    void clear_commands() override { control::clear_commands(); }
    void create_commands(std::vector<command*>* out) override { ::create_commands(*this, out); }
    bool is_multi_line() override { return options.multi_line; }
    void toggle_overwrite() override { view->overwrite = !view->overwrite; }
    void invalidate() override {
        ++redraws;
        control::invalidate();
    }
    void layout_scroll_container() override { ++scroll_layouts; }
    plugin_loader* plugin_handler() override { return options.plugins; }
    SnippetManager const* snippet_manager() override { return options.snippets; }
    MetaInfoStore const* meta_info_store() override { return options.meta; }

    bool auto_complete_shown() override { return list.shown; }
    bool auto_complete_at_first() override { return list.highlighted == 0; }
    bool auto_complete_at_last() override { return list.highlighted == list.items - 1; }
    bool auto_complete_highlight_moved() override { return list.moved_by_user; }
    void auto_complete_highlight_next() override {
        list.highlighted = (list.highlighted + 1) % list.items;
        list.moved_by_user = true;
    }
    void auto_complete_highlight_previous() override {
        list.highlighted = (list.highlighted + list.items - 1) % list.items;
        list.moved_by_user = true;
    }

    px_window_t* window() override { return nullptr; }
    SyntaxCatalogue* syntax_catalogue() override { return options.catalogue; }
    void assign_syntax(substring syntax_path, bool notify) override {
        settings& layer = *view->buffer->get_settings();
        if (options.settings_files) {
            link_buffer_settings(layer, *options.settings_files, syntax_path, nullptr, nullptr);
        } else {
            layer.set("syntax", value(syntax_path.str()));
        }
        if (notify) layer.notify_changed();
    }

    SP<TextBufferView> view;
    headless_text_control_options options;
    fake_auto_complete_list list;
    int redraws = 0;
    int scroll_layouts = 0;

    resource_loader* resources() override { return options.resources; }
};
