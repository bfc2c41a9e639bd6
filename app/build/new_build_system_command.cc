/*
 * Opens an untitled sheet, stores a default folder and extension in its settings, then fills it
 * through the snippet command. The undo stack is cleared last.
 */
#include "app/build/new_build_system_command.h"

#include "app/window/commands/window_command.h"
#include "app/window/edit_window.h"
#include "app/window/sheet_kinds/sheet_text_control.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "core/application_paths.h"
#include "core/path_functions.h"
#include "tandril/text/services/text_services.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

namespace {

// The program to run comes selected, ready to be typed over.
constexpr char build_system_template[] = "{\n\t\"shell_cmd\": \"${0:make}\"\n}\n";

class new_build_system_command final : public window_command {
public:
    explicit new_build_system_command(edit_window* w) : window_command("new_build_system", w) {}
    void run(value const&) override {
        TextServices* services = window->services().text;
        // Looked up by a made-up file name, as the new sheet has none to go by. Without text
        // services the syntax is an empty substring.
        substring const syntax =
            services ? services->catalogue->find_syntax_for_file("untitled.corvane-build") : substring();
        auto* text = dynamic_cast<text_sheet*>(window->new_file(-1, 0, syntax));
        if (!text || !text->buffer() || !text->text_control()) return;
        settings& own = *text->view()->get_settings();
        own.set("default_dir", value(convert_to_native_path(get_packages_path() + "/User")));
        own.set("default_extension", value("corvane-build"));
        own.notify_changed();
        value args;
        args.set_object()["contents"] = value(build_system_template);
        // Run as a snippet because ${0:make} is a field: the buffer receives "shell_cmd": "make"
        // with make selected.
        text->text_control()->run_command("insert_snippet", args, nullptr);
        // Has to follow the insertion, so that undo cannot take the template away.
        text->buffer()->clear_undo_stack();
    }
};

}  // namespace

command* make_new_build_system_command(edit_window* window) { return new new_build_system_command(window); }
