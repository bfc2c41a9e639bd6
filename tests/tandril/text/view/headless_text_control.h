#pragma once
// A text control with no window, for command tests: it shows one view, builds
// its command table from the built-in list (plus an optional plug-in hook),
// and keeps what the commands asked of it (redraws, layouts, overwrite mode).
// Its auto-complete list runs the control's real logic over recorded popup
// parts, unless a test shows a stand-in list; the snippet and completion
// services, syntax catalogue and settings loader are the ones the test gives,
// if any. Its HTML rendering is a plain deterministic stand-in that shows
// which regions and flags it was given.

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/utf_conversions.h"
#include "core/value.h"
#include "tandril/text/control/interfaces/text_control_interface.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/auto_complete/text_control_auto_complete.h"
#include "tandril/text/view/buffer_settings_layers.h"
#include "tandril/text/view/commands/create_commands.h"
#include "tandril/text/view/paste_request.h"
#include "tests/tandril/text/view/recording_popup_parts.h"
#include "ui/commands/command.h"
#include "ui/control/control.h"
#include "ui/control/messages.h"

struct headless_text_control_options {
    bool multi_line = true;
    // Stored as the view setting "is_widget", which the command list reads.
    bool widget = false;
    plugin_loader* plugins = nullptr;
    SnippetManager const* snippets = nullptr;
    MetaInfoStore const* meta = nullptr;
    DictionaryManager* dictionaries = nullptr;
    SyntaxCatalogue* catalogue = nullptr;
    // Without a loader, assign_syntax only stores "syntax".
    settings_loader* settings_files = nullptr;
    // What the auto-complete list reads: history, snippets, completion
    // files, plug-ins.
    auto_complete_services completion_services = {};
    resource_loader* resources = nullptr;
};

// A stand-in auto-complete list of `items` rows with one highlighted, for
// tests of the moves alone.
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

    // The real list answers, unless the test shows a fake one.
    bool auto_complete_shown() override { return list.shown || completion.shown(); }
    bool auto_complete_at_first() override { return list.shown ? list.highlighted == 0 : completion.at_first(); }
    bool auto_complete_at_last() override {
        return list.shown ? list.highlighted == list.items - 1 : completion.at_last();
    }
    bool auto_complete_highlight_moved() override {
        return list.shown ? list.moved_by_user : completion.highlight_moved();
    }
    void auto_complete_highlight_next() override {
        if (!list.shown) return completion.highlight_next();
        list.highlighted = (list.highlighted + 1) % list.items;
        list.moved_by_user = true;
    }
    void auto_complete_highlight_previous() override {
        if (!list.shown) return completion.highlight_previous();
        list.highlighted = (list.highlighted + list.items - 1) % list.items;
        list.moved_by_user = true;
    }

    DictionaryManager* dictionary_manager() override { return options.dictionaries; }
    px_window_t* window() override { return nullptr; }
    SyntaxCatalogue* syntax_catalogue() override { return options.catalogue; }
    void assign_syntax(substring syntax_path, bool notify) override {
        assigned_syntaxes.push_back(syntax_path.str());
        settings& layer = *view->buffer->get_settings();
        if (options.settings_files) {
            link_buffer_settings(layer, *options.settings_files, syntax_path, nullptr, nullptr);
        } else {
            layer.set("syntax", value(syntax_path.str()));
        }
        if (notify) layer.notify_changed();
    }
    // Clipboard
    SP<ref_counted> counted_reference() override { return SP<ref_counted>(this); }
    // No gutter: the text area starts at x = 0.
    void paste_at_point(int64_t x, int64_t y) override {
        if (x < 0) return;
        int64_t const point = view->text_point_at({static_cast<double>(x), static_cast<double>(y)});
        SP<TextBufferView> shown = view;
        request_paste(*this, point, px_primary_selection, false, is_multi_line(), "",
                      [shown, point](int64_t inserted) {
                          shown->edit_selection() = SelectionSet(SelectionRegion(point + inserted, point + inserted));
                      });
    }
    // "<html flags=F>" then "[a,b]" and the text of each region.
    std::string styled_text_html(TextBufferView& shown, SelectionSet const& regions, uint32_t flags) override {
        std::string html = "<html flags=" + std::to_string(flags) + ">";
        for (SelectionRegion const& region : regions)
            html += "[" + std::to_string(region.begin()) + "," + std::to_string(region.end()) + "]" +
                    shown.buffer->substr_utf8(region);
        return html;
    }

    // Popups and the pointer, recorded as one line each.
    void hide_popup() override { pointer_calls.push_back("hide_popup"); }
    void show_context_menu(double x, double y) override {
        pointer_calls.push_back("context_menu " + numbers({x, y}));
    }
    void drag_select(int button, bool additive, bool subtractive, bool extend, bool by_lines, double x,
                     double y) override {
        pointer_calls.push_back("drag " + numbers({double(button), double(additive), double(subtractive),
                                                   double(extend), double(by_lines), x, y}));
    }
    void drag_select_words(int button, bool additive, bool subtractive, double x, double y) override {
        pointer_calls.push_back("words " + numbers({double(button), double(additive), double(subtractive), x, y}));
    }
    void drag_select_columns(int button, bool additive, bool subtractive, double x, double y) override {
        pointer_calls.push_back("columns " + numbers({double(button), double(additive), double(subtractive), x, y}));
    }
    auto_complete_window* auto_complete_popup() override { return popup; }
    // Recorded parts; the last ones made stay reachable.
    SP<list_control_interface> make_completion_list(table_data_source*) override {
        made_list = SP<popup_testing::recording_list>(new popup_testing::recording_list);
        return made_list;
    }
    SP<text_control_popup_window> make_completion_popup(double, int64_t) override {
        made_popup = SP<popup_testing::recording_popup_window>(new popup_testing::recording_popup_window);
        return made_popup;
    }
    void run_command_string(substring command) override { pointer_calls.push_back("run " + command.str()); }
    // Seven pixels a byte.
    double phantom_label_width(substring text, popup_font const&) override { return 7.0 * text.length(); }

    static std::string numbers(std::initializer_list<double> list) {
        std::string out;
        for (double n : list) {
            char text[32];
            std::snprintf(text, sizeof text, "%s%g", out.empty() ? "" : " ", n);
            out += text;
        }
        return out;
    }

    SP<TextBufferView> view;
    headless_text_control_options options;
    fake_auto_complete_list list;
    int redraws = 0;
    int scroll_layouts = 0;
    std::vector<std::string> assigned_syntaxes;

    // Auto-complete commit: the live query's change id, when the test gives one.
    bool auto_complete_query_change_id(undo_change_id* out) override {
        if (!live_query) return false;
        *out = *live_query;
        return true;
    }
    std::optional<undo_change_id> live_query;

    std::vector<std::string> pointer_calls;
    // The test's popup, not owned.
    auto_complete_window* popup = nullptr;

    // Auto-complete requests, through the logic the real control runs.
    void show_auto_complete(bool typing, uint32_t flags, std::string const& default_text) override {
        completion.show(typing, flags, default_text);
    }
    void commit_completion() override { completion.commit_completion(); }
    void hide_auto_complete() override { completion.hide(); }
    bool has_keyboard_focus() override { return focused; }
    bool background_colour(uint32_t*) override { return false; }
    bool query_context(context_query const& query) override {
        bool answer = false;
        if (completion.answers_context(query, &answer)) return answer;
        return control::query_context(query);
    }
    // Typing as keys do: one "insert", the list following the edit, then the
    // typing trigger for the first character.
    bool type(std::string const& characters) {
        value args;
        args.set_object()["characters"] = value(characters);
        if (!run_command("insert", args)) return false;
        completion.on_selection_modified();
        if (!characters.empty()) completion.on_typed(convert_utf8_to_utf32(substring(characters))[0]);
        return true;
    }

    SP<popup_testing::recording_list> made_list;
    SP<popup_testing::recording_popup_window> made_popup;

    bool focused = true;
    text_control_auto_complete completion{this, options.completion_services};

    resource_loader* resources() override { return options.resources; }
};
