/*
 * Opens, refocuses and closes a command palette inside a pane. Showing it collects the chain of
 * focused controls, builds a fresh data source from that chain, appends syntax and snippet
 * entries, and hands the source to a multi-step input control that becomes a child of the overlay.
 * The filter text and caption live in the overlay and are lent to each source by pointer, so they
 * can outlast one showing. A flag set just before a chosen command runs tells hiding whether to
 * keep those two strings or clear them.
 */
#include "app/quick_panel/command_palette_overlay.h"

#include <algorithm>
#include <cmath>

#include "app/quick_panel/command_palette_data_source.h"
#include "app/quick_panel/list_move_command.h"
#include "app/quick_panel/multi_step_input_control.h"
#include "app/quick_panel/overlay_input.h"
#include "app/window/sheets/sheet.h"
#include "core/string_buffer.h"
#include "core/json_writer.h"
#include "core/utf_conversions.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/window.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/syntax/syntax_catalogue.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/snippet.h"
#include "tandril/text/view/snippet_manager.h"
#include "ui/commands/command.h"

namespace {

class palette_command : public command {
public:
    explicit palette_command(command_palette_overlay* overlay) : overlay(overlay) {}

protected:
    command_palette_overlay* overlay;
};

class cancel_command : public palette_command {
public:
    using palette_command::palette_command;
    char const* name() const override { return "cancel"; }
    using command::run;
    void run(value const&) override { overlay->hide(); }
};

class select_command : public palette_command {
public:
    using palette_command::palette_command;
    char const* name() const override { return "select"; }
    using command::run;
    void run(value const&) override {
        // Without an open input there is nothing to press, so select does nothing then.
        if (overlay->input()) overlay->input()->press_enter();
    }
};

// The base name of a path without its extension.
std::string file_stem(std::string const& path) {
    // The folder is cut off first, so a dot in a folder name is not taken for an extension. Just
    // the last extension goes: "lib/a.tar.gz" gives "a.tar", while ".profile" stays whole because
    // its dot is at index 0.
    std::size_t const slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::size_t const dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

}  // namespace

// Only the text is escaped; the name and the member are copied as they are and so must need no
// escaping. For "insert_snippet", "name" and the text a"b the result is insert_snippet {"name":
// "a\"b"}.
std::string command_with_string_argument(char const* name, char const* member, substring text) {
    string_buffer out;
    out.append(substring(name));
    out.append(substring(" {\""));
    out.append(substring(member));
    out.append(substring("\": "));
    write_json_string(text, &out);
    out.append(substring("}"));
    return out.str();
}

command_palette_overlay::command_palette_overlay(TextServices* services, control* window_control,
                                                 std::vector<command_file_entry> const* entries,
                                                 std::shared_ptr<command_palette_command_source> window,
                                                 filter_state* state)
    : services_(services),
      window_control_(window_control),
      entries_(entries),
      window_(std::move(window)),
      state_(state) {
    // The default factory; it is called when a palette is shown, so a caller can replace it any
    // time before that.
    make_input = [this] { return make_overlay_input(*services_); };
}

command_palette_overlay::~command_palette_overlay() { close_input(); }

::window* command_palette_overlay::native_window() const {
    return window_control_ && window_control_->window() ? window_control_->window() : window();
}

std::vector<SP<control>> command_palette_overlay::focus_context(sheet* active) const {
    std::vector<SP<control>> context;
    ::window* native = native_window();
    // The order matters: the data source looks commands up from the end of the chain, so controls
    // of the active sheet come before those of the window's root.
    if (native && native->root_control()) native->root_control()->collect_focus_chain(&context);
    if (active && active->container_control()) active->container_control()->collect_focus_chain(&context);
    return context;
}

void command_palette_overlay::add_text_control_entries(std::vector<SP<control>> const& context,
                                                       command_palette_data_source* source) {
    // The loop overwrites without stopping, so the last text control wins, the one nearest the end
    // of the chain.
    tandril_text_control* text = nullptr;
    for (SP<control> const& c : context) {
        if (auto* t = dynamic_cast<tandril_text_control*>(c.get())) text = t;
    }
    if (!text) return;
    memory_arena* arena = source->arena();
    if (SyntaxCatalogue* catalogue = text->syntax_catalogue()) {
        for (SyntaxCatalogue::syntax_listing const& syntax : catalogue->list_syntaxes()) {
            if (syntax.hidden) continue;
            std::string const caption = "Set Syntax: " + (syntax.name.empty() ? file_stem(syntax.path) : syntax.name);
            std::string const command =
                command_with_string_argument("set_file_type", "syntax", substring(syntax.path));
            // Both strings die at the end of this pass, and the source keeps only substrings, so
            // they are copied into its arena. The empty key binding leaves the looked-up one to be
            // shown.
            source->add_entry(dupstr(substring(caption), arena), dupstr(substring(command), arena), substring());
        }
    }
    SnippetManager const* snippets = text->snippet_manager();
    TextBufferView* view = text->current_view().get();
    // Snippets depend on the scope at the caret, taken from the first selection region, so without
    // a region none are listed.
    if (!snippets || !view || view->selection().empty()) return;
    substring const scope = view->buffer->scope_name(view->selection().begin()->b);
    std::vector<Snippet const*> found;
    snippets->snippets_for_scope(scope, &found);
    for (Snippet const* snippet : found) {
        std::string const caption = "Snippet: " + snippet->description.str();
        std::string const command = command_with_string_argument("insert_snippet", "name", snippet->path);
        // A trigger "for" is shown as "for,tab". A snippet without a trigger passes an empty
        // binding, which means no override.
        std::string const keys =
            snippet->tab_trigger.empty() ? std::string() : convert_utf32_to_utf8(snippet->tab_trigger) + ",tab";
        source->add_entry(dupstr(substring(caption), arena), dupstr(substring(command), arena),
                          keys.empty() ? substring() : dupstr(substring(keys), arena));
    }
}

void command_palette_overlay::show(sheet* active, value const& args) {
    ::window* native = native_window();
    if (!native || !native->root_control()) return;
    std::vector<SP<control>> context = focus_context(active);

    std::string command_name, text;
    args.get_member(substring("command"), &command_name);
    bool const text_given = args.get_member(substring("text"), &text);
    // A given text, even an empty one, replaces the kept filter. Otherwise, asking for a command
    // other than the remembered caption drops the kept text, which belonged to something else.
    if (text_given) {
        remembered_text_ = text;
        remembered_caption_.clear();
    } else if (!command_name.empty() && command_name != remembered_caption_) {
        remembered_text_.clear();
        remembered_caption_.clear();
    }

    if (input_) {
        // A plain request while the palette is open just returns the focus to it, provided no text
        // is waiting to be put in; anything else rebuilds the input.
        if (command_name.empty() && remembered_text_.empty()) {
            input_->input()->focus(nullptr);
            return;
        }
        // Calling hide() here would clear the remembered text that was settled above, since no
        // command has been chosen.
        close_input();
    }

    // A command may run while the input is being constructed below, and it hides the overlay
    // first. This reference keeps the object alive until the function returns.
    SP<command_palette_overlay> keep(this);
    auto before_run = [this] {
        // This must be set before hiding, because hide() reads it to decide whether the remembered
        // strings stay.
        chosen_ = true;
        if (host) host->hide_overlay();
    };
    auto source = std::make_shared<command_palette_data_source>(
        context, value_map(), &remembered_text_, &remembered_caption_, native->key_bindings(), entries_, window_.get(),
        before_run);
    // These entries go in before the search below, so their indices count too.
    add_text_control_entries(context, source.get());

    value initial;
    if (!command_name.empty()) {
        value_map extra;
        if (args.get_member(substring("args"), &extra)) source->set_extra_arguments(std::move(extra));
        std::vector<command_file_entry> const& all = source->entries();
        for (std::size_t i = 0; i < all.size(); ++i) {
            // The whole command string must match, and the first match wins; its index is the
            // preset choice. With no match the value stays null and nothing is preselected.
            if (all[i].command == substring(command_name)) {
                initial = value::make_int(static_cast<int64_t>(i));
                break;
            }
        }
    }

    chosen_ = false;
    input_ = new multi_step_input_control(source, make_input, state_, initial, text_given);
    // Choosing an entry at once may have run its command, which hid the
    // palette before it had an input.
    if (chosen_) {
        // The flag is still set here because hide() returns early while there is no input. The
        // control was not yet added as a child, so dropping the reference is enough.
        chosen_ = false;
        input_ = nullptr;
        return;
    }
    input_->set_theme_class("overlay_control command_palette");
    add_child(input_.get());
    set_needs_layout();
    if (input_->input()) input_->input()->focus(nullptr);
    if (parent()) parent()->child_size_changed(this);
}

void command_palette_overlay::close_input() {
    if (!input_) return;
    // The member is emptied before cancelling, so a call that comes back into hide() or this
    // method during cancel_all() finds no input and returns.
    SP<multi_step_input_control> closing = std::move(input_);
    input_ = nullptr;
    closing->cancel_all();
    if (closing->parent() == this) remove_child(closing.get());
}

void command_palette_overlay::hide() {
    if (!input_) return;
    // Closing without a choice forgets the filter, so the next showing starts empty; after a
    // choice it is kept.
    if (!chosen_) {
        remembered_text_.clear();
        remembered_caption_.clear();
    }
    chosen_ = false;
    close_input();
}

void command_palette_overlay::on_window_changed() {
    if (!window()) hide();
}

bool command_palette_overlay::pre_handle_input(input_event const& event) {
    // The host is offered each key first, and a key it takes goes no further.
    if (event.kind == input_event_kind::key && host && host->on_key(event)) return true;
    return false;
}

bool command_palette_overlay::lists_command(substring command_name) {
    // Throwaway strings keep this query from touching the remembered ones. Syntax and snippet
    // entries are not added: their command strings carry arguments, so they could not equal a bare
    // name.
    std::string no_text, no_caption;
    command_palette_data_source source(focus_context(nullptr), value_map(), &no_text, &no_caption, nullptr,
                                       entries_, window_.get(), nullptr);
    for (command_file_entry const& e : source.entries()) {
        if (e.command == command_name) return true;
    }
    return false;
}

// The pane places the overlay at its preferred size, centred: the height
// shows 3 to 12 rows as the sheet area allows.
size_constraints_answer command_palette_overlay::size_constraints(double available_width, double available_height) {
    if (!input_) return control::size_constraints(available_width, available_height);
    size_constraints_answer answer = input_->size_constraints(available_width, available_height);
    // Just the preferred height is replaced; the minimum and the widths stay as the input gave
    // them.
    answer.preferred.y = panel_height(true, available_height, answer.minimum.y, answer.preferred.y,
                                      input_->header_height(), input_->row_height());
    return answer;
}

void command_palette_overlay::layout() {
    if (input_) input_->set_frame(bounds());
}

void command_palette_overlay::child_size_changed(control*) {
    set_needs_layout();
    // The preferred size comes from the input, so a change there has to reach the parent, which
    // places the overlay.
    if (parent()) parent()->child_size_changed(this);
}

void command_palette_overlay::create_commands(std::vector<command*>* out) {
    out->push_back(new list_move_command([this](bool forward) {
        // The command may run while the palette is closed, hence the test.
        if (input_) input_->move_selection(forward);
    }));
    out->push_back(new cancel_command(this));
    out->push_back(new select_command(this));
}
