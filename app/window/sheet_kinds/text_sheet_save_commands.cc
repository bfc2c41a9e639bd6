/*
 * Wraps text_sheet's save and prompt_save_as as commands, reading their options from the argument
 * object. Each run starts the operation with a callback that ignores the result, then waits
 * through finish_background_work, which "save" skips when "async" is true.
 */
#include "app/window/sheet_kinds/text_sheet_save_commands.h"

#include <string>

#include "app/window/sheet_kinds/sheet_text_control.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "core/text_encoding.h"
#include "ui/commands/command.h"

namespace {

// An absent or unknown "encoding" keeps the buffer's.
text_encoding encoding_argument(value const& args) {
    std::string name;
    return args.kind() == vkOBJECT && args.get_member("encoding", &name) ? encoding_from_name(name) : 0;
}

bool flag_argument(value const& args, char const* key) {
    bool on = false;
    // Arguments that are no object, or lack the key, give false.
    return args.kind() == vkOBJECT && args.get_member(key, &on) && on;
}

px_window_t* native_of(text_sheet& s) { return s.text_control() ? s.text_control()->px_window() : nullptr; }

class save_command : public command {
public:
    explicit save_command(text_sheet* sheet) : sheet(sheet) {}
    char const* name() const override { return "save"; }
    using command::run;
    void run(value const& args) override {
        // Holds the sheet through the wait, during which other work may release it.
        SP<text_sheet> keep(sheet);
        // Bit 1 is the quiet flag that text_sheet::save tests; 0 as encoding keeps the buffer's.
        keep->save(native_of(*keep), flag_argument(args, "quiet") ? 1 : 0, encoding_argument(args), [](bool) {});
        if (!flag_argument(args, "async")) keep->finish_background_work();
    }

private:
    text_sheet* sheet;
};

class prompt_save_as_command : public command {
public:
    explicit prompt_save_as_command(text_sheet* sheet) : sheet(sheet) {}
    char const* name() const override { return "prompt_save_as"; }
    using command::caption;
    std::string caption(value const&) override { return "Save As"; }
    using command::run;
    void run(value const& args) override {
        SP<text_sheet> keep(sheet);
        keep->prompt_save_as(native_of(*keep), encoding_argument(args), [](bool) {});
        keep->finish_background_work();
    }

private:
    text_sheet* sheet;
};

}  // namespace

void add_save_commands(text_sheet* sheet, std::vector<command*>* out) {
    // The commands are handed over as bare pointers, so whoever takes the list must own them.
    out->push_back(new save_command(sheet));
    out->push_back(new prompt_save_as_command(sheet));
}
