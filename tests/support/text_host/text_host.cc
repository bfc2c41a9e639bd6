// One text control in a native window, for tests that type into it from
// outside (xdotool, xclip):
//
//     text_host KEYMAP FILE [read-only | command-mode | clear-selection | no-plugins | plain-text | spelling |
//                            minimap, popup=FLAGS, joined by "+"]
//
// The control shows FILE's text in a scroll area, with the caret at the
// text's start ("minimap" puts a minimap at its right), and takes the
// key bindings of KEYMAP and the mouse bindings of the
// "Default.corvane-mousemap" beside it. "plain-text" shows the text alone,
// as a reference drawing can: DejaVu Sans Mono at 15 pixels, gray
// antialiasing, no gutter, margin, line highlight or visible caret.
// "spelling" checks the text against Debian's en_US Hunspell dictionary
// and opens the context menu of the folder KEYMAP lies in
// ("Context.corvane-menu") on ctrl+shift+m, its items running on the
// control. Its plug-ins, left out by "no-plugins", are one
// command: "insert_best_completion", which with no completions to offer
// inserts its "default" argument. Prints "ready" once the control has the focus;
// ctrl+shift+p prints the buffer as "text N: " and a JSON string, then
// "end N", N counting the prints from 1; and
// ctrl+shift+q ends the program after printing "loop ended".
// "popup=FLAGS" is "plain-text" where ctrl+shift+o shows a 160 x 60 popup
// at the caret with those popup flags and prints "popup X0 Y0 X1 Y1", its
// rectangle in the window, and "popup hidden" once it is gone;
// ctrl+shift+s prints "state N: P W C", N counting with the buffer's prints,
// P 1 while a popup shows, W the wheel turns that reached the window's root,
// C 1 while the completion list shows;
// ctrl+shift+u moves the focus from the text to the window's root.
// "completion" offers the buffer's words while typing in plain text, Tab
// committing the highlighted one ("auto_complete_commit_on_tab"), and
// answers ctrl+shift+s.
// "theme" shows line numbers and styles the window with the built-in base
// theme (the gutter's fold buttons), its images and the folded lines' icons
// read from the "Theme - Default" package beside the keymap's, the theme's
// foreground dark grey.

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "core/init_core.h"
#include "core/json_reader.h"
#include "core/json_writer.h"
#include "core/read_file.h"
#include "core/settings.h"
#include "core/string_buffer.h"
#include "core/url_protocol.h"
#include "core/utf_conversions.h"
#include "html/popup/text_control_popup.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "platform/main_loop.h"
#include "platform/menu_delegate.h"
#include "platform/px_init.h"
#include "platform/window/default_window_factory.h"
#include "plugin/plugin_handler.h"
#include "render/px_canvas_font_factory.h"
#include "render/render_context.h"
#include "tandril/text/control/minimap/tandril_minimap_control.h"
#include "tandril/text/control/popups/text_control_popups.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/renderer/text_token_renderer.h"
#include "tandril/text/syntax/hunspell_checker.h"
#include "tandril/text/syntax/ignored_word_list.h"
#include "tandril/text/syntax/meta_info_store.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/commands/text_command.h"
#include "tandril/text/view/insert_text.h"
#include "ui/bindings/key_binding_table.h"
#include "ui/bindings/parse_key_bindings.h"
#include "ui/bindings/parse_pointer_bindings.h"
#include "tests/support/package_loader.h"
#include "tests/support/res_urls.h"
#include "ui/bindings/pointer_binding_table.h"
#include "ui/scroll/scroll_area_control.h"
#include "ui/theme/load_theme.h"
#include "ui/theme/loaded_theme.h"
#include "ui/theme/theme_class.h"

namespace {

void say(std::string const& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The plug-in command Tab is bound to, as it behaves when nothing completes.
class insert_best_completion_command final : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "insert_best_completion"; }
    void run_text(SP<TextBufferView> const& view, value const& args) override {
        std::string fallback;
        if (args.kind() == vkOBJECT && args.get_member("default", &fallback))
            insert_text(*view, convert_utf8_to_utf32(substring(fallback)));
    }
};

class host_plugins final : public plugin_handler {
public:
    explicit host_plugins(text_control_interface& control) : control(control) {}
    void add_commands(std::vector<command*>* out) override {
        out->push_back(new insert_best_completion_command(control));
    }
    bool on_query_completions(substring, substring, std::vector<int64_t> const&, bool,
                              function<void(completion_data&&) &&>&&) override {
        return false;
    }

private:
    text_control_interface& control;
};

// Plays the application's menu delegate: an item's command runs on the
// control, which has the focus.
class host_menu_delegate final : public px_menu_delegate {
public:
    explicit host_menu_delegate(tandril_text_control& control) : control(control) {}
    void run_menu_command(substring command, px_window_t*, px_popup_point const*, bool, bool) override {
        control.run_command_string(command);
    }
    void update_menu_item(substring, px_window_t*, px_popup_point const*, px_menu_item_state*,
                          string_buffer*) override {}

private:
    tandril_text_control& control;
};

// "res://" over the host's packages, read at once, for the theme's images
// too, which load asynchronously.
class host_res_protocol final : public url_protocol {
public:
    explicit host_res_protocol(resource_loader* loader) : loader(loader) {}
    char const* scheme() override { return "res://"; }
    bool read(substring url, string_buffer* out, unsigned long max_size, read_file_error* error) override {
        return loader->read_resource(substring(url.begin + 6, url.end), out, max_size, error);
    }
    void read_async(substring url, read_file_callback* callback, unsigned long max_size) override {
        loader->read_resource_async(substring(url.begin + 6, url.end), callback, max_size);
    }

private:
    resource_loader* loader;
};

class host_text_control final : public tandril_text_control {
public:
    using tandril_text_control::tandril_text_control;
    void on_focus_gained() override {
        tandril_text_control::on_focus_gained();
        if (said_ready) return;
        said_ready = true;
        say("ready");
    }

private:
    bool said_ready = false;
};

// The host's popup content: a filled block.
class popup_block final : public control {
public:
    size_constraints_answer size_constraints(double, double) override { return {{0, 0}, {160, 60}, {160, 60}}; }
    void draw(px_render_context* context, rect) override { context->fill_rect(rect_style(0xffc8f0ffu), bounds()); }
};

// Scrolls the control over its whole area and answers the host's commands.
class host_root final : public control {
public:
    host_root(SP<host_text_control> shown, bool with_minimap, uint32_t popup_flags)
        : text(std::move(shown)), area(new scroll_area_control(text.get(), text.get())), popup_flags(popup_flags) {
        // The anchor keeps the text where it was; pins would override it.
        area->pin_top = area->pin_bottom = area->pin_right = false;
        if (with_minimap) {
            minimap = SP<tandril_minimap_control>(new tandril_minimap_control(text->current_view(), nullptr));
            area->set_side_control(2, minimap.get());
            text->set_minimap(minimap);
        }
        add_child(area.get());
    }
    bool on_input(input_event const& event) override {
        if (event.kind == input_event_kind::scroll) ++wheel_turns;
        return false;
    }
    void layout() override { area->set_frame(bounds()); }
    void draw(px_render_context*, rect) override {
        if (drawn) return;
        drawn = true;
        text->focus(nullptr);
    }
    bool run_command(substring name, value const&, value_map const*) override {
        if (name == "host_print") {
            string_buffer json;
            write_json_string(text->text(), &json);
            ++prints;
            std::string const n = std::to_string(prints);
            say("text " + n + ": " + json.str() + "\nend " + n);
            return true;
        }
        if (name == "host_popup") {
            SP<text_control_popup> popup(new text_control_popup);
            SP<control> block(new popup_block);
            popup->add_child(block.get());
            popup->on_hide = [] { say("popup hidden"); };
            SelectionSet const& regions = text->current_view()->selection();
            text->show_popup(popup, popup_flags, regions.empty() ? 0 : regions[regions.size() - 1].b);
            rect const r = popup->placed_rect();
            if (popup->is_open())
                say("popup " + std::to_string(int(r.x0)) + " " + std::to_string(int(r.y0)) + " " +
                    std::to_string(int(r.x1)) + " " + std::to_string(int(r.y1)));
            return true;
        }
        if (name == "host_unfocus") {
            take_focus(nullptr);
            return true;
        }
        if (name == "host_state") {
            ++prints;
            say("state " + std::to_string(prints) + ": " + std::to_string(text->popup_visible() ? 1 : 0) + " " +
                std::to_string(wheel_turns) + " " + std::to_string(text->is_auto_complete_visible() ? 1 : 0));
            return true;
        }
        if (name == "host_quit") {
            control::window()->close();
            return true;
        }
        return false;
    }

    SP<host_text_control> text;
    SP<scroll_area_control> area;
    SP<tandril_minimap_control> minimap;

private:
    bool drawn = false;
    int prints = 0;
    uint32_t popup_flags;
    int wheel_turns = 0;
};

void bind(key_binding_table* keys, int32_t key, char const* command) {
    key_binding binding;
    binding.keys.push_back({key, key_modifier::ctrl | key_modifier::shift, 0});
    binding.command = command;
    keys->add(binding);
}

}  // namespace

int main(int argc, char** argv) {
    if (!px_init("Corvane Text", "org.corvane.text_host", &argc, &argv, false)) return 1;
    init_core();
    if (argc < 3) return 2;
    std::string keymap_text, file_text;
    value keymap;
    if (!read_file(argv[1], &keymap_text, 1 << 24, nullptr) ||
        !parse_value(keymap_text, &keymap, nullptr, nullptr, nullptr) ||
        !read_file(argv[2], &file_text, 1 << 30, nullptr))
        return 3;
    key_binding_table keys;
    parse_key_bindings(keymap, &keys);
    bind(&keys, 'p', "host_print");
    bind(&keys, 'q', "host_quit");
    // Modes combine with "+", as in "plain-text+minimap".
    std::string const modes = argc > 3 ? "+" + std::string(argv[3]) + "+" : "";
    auto const has_mode = [&](char const* name) {
        return modes.find("+" + std::string(name) + "+") != std::string::npos;
    };
    // "popup=FLAGS" shows a popup with those flags on ctrl+shift+o.
    uint32_t popup_flags = 0;
    size_t const popup_at = modes.find("+popup=");
    bool const popup_mode = popup_at != std::string::npos;
    if (popup_mode) {
        popup_flags = static_cast<uint32_t>(std::stoul(modes.substr(popup_at + 7)));
        bind(&keys, 'o', "host_popup");
        bind(&keys, 's', "host_state");
        bind(&keys, 'u', "host_unfocus");
    }
    if (has_mode("completion")) bind(&keys, 's', "host_state");
    // The packages the control reads: its context menu, the dictionary and
    // the theme's images.
    test_support::package_loader packages;
    std::string const dictionary = "Packages/Language - English/en_US.dic";
    TextServicesContext services;
    std::string const keymap_path = argv[1];
    std::string const folder = keymap_path.substr(0, keymap_path.rfind('/') + 1);
    SP<loaded_theme> theme;
    if (has_mode("theme")) {
        for (char const* image : {"fold_button_open", "fold_button_closed", "fold", "fold_large"}) {
            for (char const* scale : {"", "@2x", "@3x"}) {
                std::string const leaf = std::string("common/") + image + scale + ".png";
                if (!read_file((folder + "../Theme - Default/" + leaf).c_str(),
                               &packages.files["Packages/Theme - Default/" + leaf].bytes, 1 << 20, nullptr))
                    return 3;
            }
        }
        // Every control class names itself to the theme, as at the editor's start.
        run_class_callbacks();
        register_url_protocol(new host_res_protocol(&packages));
        theme = SP<loaded_theme>(new loaded_theme(&packages));
        palette colors;
        colors.colors[palette::foreground].rgba = 0xff404040u;
        theme->set_palette(colors);
        load_theme(theme.get(), "None.corvane-theme", "", "", SP<settings>(new settings), nullptr, nullptr);
    }
    if (has_mode("spelling")) {
        for (auto [from, to] : {std::pair<std::string, std::string>{folder + "Context.corvane-menu",
                                                                    "Packages/Default/Context.corvane-menu"},
                                {"/usr/share/hunspell/en_US.dic", dictionary},
                                {"/usr/share/hunspell/en_US.aff", "Packages/Language - English/en_US.aff"}})
            if (!read_file(from.c_str(), &packages.files[to].bytes, 1 << 26, nullptr)) return 3;
        test_support::serve_res_urls(&packages);
        services.resources = &packages;
        bind(&keys, 'm', "context_menu");
    }
    // The mouse bindings beside the keymap, when there are any.
    pointer_binding_table mice;
    std::string const mousemap_path = folder + "Default.corvane-mousemap";
    std::string mousemap_text;
    value mousemap;
    if (read_file(mousemap_path.c_str(), &mousemap_text, 1 << 24, nullptr) &&
        parse_value(mousemap_text, &mousemap, nullptr, nullptr, nullptr))
        parse_pointer_bindings(&mice, mousemap);
    default_window_factory factory(&keys, &mice, nullptr);

    // The views draw their text as the editor's do.
    install_text_token_renderer();
    SyntaxLoader syntaxes;
    px_canvas_font_factory fonts;
    // Folding reads the language settings, none here; plain text has no
    // scopes to ask, so it folds by indentation alone.
    SP<settings> buffer_settings(new settings);
    std::unique_ptr<MetaInfoStore> meta_info;
    if (has_mode("theme")) {
        meta_info = std::make_unique<MetaInfoStore>(&packages);
        buffer_settings->set("fold_style", value("force_indentation"));
    }
    SP<TextBuffer> buffer(new TextBuffer(std::move(buffer_settings), &syntaxes, nullptr, meta_info.get(), nullptr));
    if (has_mode("spelling")) {
        SP<SpellChecker> en_us(
            new hunspell_checker(&packages, dictionary, SP<ignored_word_list>(new ignored_word_list), {}));
        buffer->storage().set_spelling({en_us}, "");
    }
    buffer->insert(0, convert_utf8_to_utf32(substring(file_text)), true, true);
    buffer->clear_undo_stack();
    buffer->read_only = has_mode("read-only");
    SP<TextBufferView> view = buffer->create_view(&fonts, false);
    if (has_mode("command-mode")) view->get_settings()->set("command_mode", value::make_bool(true));
    if (has_mode("completion")) {
        view->get_settings()->set("auto_complete_selector", value("text"));
        view->get_settings()->set("auto_complete_commit_on_tab", value::make_bool(true));
    }
    if (has_mode("clear-selection")) view->get_settings()->set("clear_selection", value::make_bool(true));
    if (has_mode("plain-text") || popup_mode) {
        settings& shown = *view->get_settings();
        shown.set("font_face", value("DejaVu Sans Mono"));
        shown.set("font_size", value::make_double(11.25));
        value options;
        options.set_array().push_back(value("gray_antialias"));
        shown.set("font_options", std::move(options));
        shown.set("gutter", value::make_bool(false));
        shown.set("margin", value::make_int(0));
        shown.set("highlight_line", value::make_bool(false));
    }
    // The editor's gutter: line numbers beside the fold buttons.
    if (has_mode("theme")) view->get_settings()->set("line_numbers", value::make_bool(true));
    view->get_settings()->notify_changed();
    // The reference drawing has no caret; a clear one keeps its place.
    if (has_mode("plain-text") || popup_mode) view->style.globals.caret = color{0, 0, 0, 0};
    view->edit_selection() = SelectionSet(SelectionRegion(0, 0));

    SP<host_text_control> text(new host_text_control(view, services));
    if (!has_mode("no-plugins")) text->set_handler(std::make_unique<host_plugins>(*text));
    host_menu_delegate menus(*text);
    px_set_menu_delegate(&menus);
    SP<host_root> root(new host_root(text, has_mode("minimap"), popup_flags));
    root->set_theme(theme.get());
    window* shown = factory.create_window(nullptr, "Text host", 0, root.get(), 400, 300);
    if (!shown) return 4;
    shown->show(true);
    px_run_main_loop();
    px_set_menu_delegate(nullptr);
    say("loop ended");
    return 0;
}
