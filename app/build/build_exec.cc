/*
 * Runs one build for its window and writes its output into a read-only panel. A run lets go of the
 * process before it, and start() then prepares the panel, the decoder and the clock and launches a
 * build_process. That process calls back on the main thread: each chunk goes through the decoder
 * into append(), and the exit goes to finished(), which writes the closing line. The callbacks
 * hold a bare pointer to the build_exec, so a process has to be detached before its owner is
 * destroyed or turns to another build.
 */
#include "app/build/build_exec.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "app/window/edit_window.h"
#include "app/window/panels/output_panel.h"
#include "core/notification_manager.h"
#include "core/utf_conversions.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/widget/plugin_text_widget_control.h"
#include "ui/commands/command.h"

namespace {

// A missing key counts as false.
bool flag(value const& args, char const* key) {
    bool on = false;
    return args.get_member(substring(key), &on) && on;
}

std::string string_member(value const& args, char const* key) {
    value const* v = nullptr;
    return args.find_member(key, &v) && v->kind() == vkSTRING ? v->as_string() : std::string();
}

// "cmd" as a list of strings, or one string naming the program.
bool command_words(value const& args, std::vector<std::string>* out, bool* through_shell) {
    // "shell_cmd" wins when both keys are given. For {"cmd": ["make", "-j4"]} the words are "make"
    // and "-j4" and no shell is used.
    value const* v = nullptr;
    if (args.find_member("shell_cmd", &v) && v->kind() == vkSTRING) {
        *through_shell = true;
        out->push_back(v->as_string());
        return true;
    }
    *through_shell = false;
    if (!args.find_member("cmd", &v)) return false;
    if (v->kind() == vkSTRING) {
        out->push_back(v->as_string());
        return true;
    }
    if (v->kind() != vkARRAY) return false;
    for (value const& word : v->as_array()) {
        // One element that is no string refuses the whole command. The words before it are already
        // in `out`, so the caller may use `out` only after true.
        if (word.kind() != vkSTRING) return false;
        out->push_back(word.as_string());
    }
    return !out->empty();
}

std::string seconds(std::chrono::steady_clock::duration d) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1fs", std::chrono::duration<double>(d).count());
    return text;
}

class exec_command final : public command {
public:
    explicit exec_command(build_exec* exec) : exec_(exec) {}
    char const* name() const override { return "exec"; }
    void run(value const& args) override { exec_->run(args); }
    // Without "kill" the command stays enabled during a build, since a run may replace the build
    // before it.
    bool is_enabled(value const& args) override { return !flag(args, "kill") || exec_->running(); }

private:
    build_exec* exec_;
};

}  // namespace

command* make_exec_command(build_exec* exec) { return new exec_command(exec); }

// Detaching comes before cancelling: the process can outlive this object through the references
// its thread and posted calls hold, and its callbacks would then reach a destroyed build_exec.
build_exec::~build_exec() {
    if (!process_) return;
    process_->detach();
    process_->cancel();
}

// process_ stays set here, because finished() still has to ask it whether the build was cancelled.
void build_exec::cancel() {
    if (!running()) return;
    process_->cancel();
}

void build_exec::run(value const& args) {
    if (flag(args, "kill")) {
        cancel();
        return;
    }
    if (process_) {
        // The panel shows one build: an older one still running is left
        // alone unless the build asks to end it.
        process_->detach();
        // Already detached, the old build ends without a "[Cancelled]" line in the new build's
        // panel.
        if (flag(args, "kill_previous")) process_->cancel();
        process_ = nullptr;
    }
    start(args);
}

void build_exec::start(value const& args) {
    // Made again, the panel starts empty and keeps its view.
    output_panel* panel = window_->create_output_panel("exec", false);
    if (!panel) return;
    TextBufferView& view = *panel->output_view()->current_view();
    SP<settings> const& shown = view.get_settings();
    std::string working_dir = string_member(args, "working_dir");
    // An empty "working_dir" counts as absent.
    if (working_dir.empty()) {
        value const vars = window_->extract_variables(true);
        working_dir = string_member(vars, "file_path");
    }
    shown->set("result_file_regex", value(string_member(args, "file_regex")));
    shown->set("result_line_regex", value(string_member(args, "line_regex")));
    shown->set("result_base_dir", value(working_dir));
    // Lines wrap unless the arguments turn it off.
    bool wrap = true;
    args.get_member(substring("word_wrap"), &wrap);
    shown->set("word_wrap", value::make_bool(wrap));
    // Output, not a file: no gutter and no room below the last line.
    for (char const* key : {"gutter", "line_numbers", "scroll_past_end"}) shown->set(key, value::make_bool(false));
    shown->notify_changed();
    panel->reset(nullptr);
    // Read-only for the user; append() lifts this for the time of its own insertion.
    view.buffer->read_only = true;
    window_->show_panel("output.exec", value());
    quiet_ = flag(args, "quiet");
    // A build detached before its exit can leave cut bytes or a held carriage return behind, which
    // must not run into this build's first chunk.
    decoder_ = build_output_decoder();
    started_ = std::chrono::steady_clock::now();

    std::vector<std::string> words;
    bool through_shell = false;
    // Checked after the panel is shown, so that the message has a place to appear.
    if (!command_words(args, &words, &through_shell)) {
        append(U"No command to run: the build needs \"cmd\" or \"shell_cmd\".\n");
        notification_manager()->set_status("Build failed");
        return;
    }
    process_environment env;
    value const* given = nullptr;
    if (args.find_member("env", &given) && given->kind() == vkOBJECT) {
        for (auto const& [key, item] : given->as_object()) {
            // Values that are not strings are left out, not converted.
            if (item.kind() == vkSTRING) env.insert({key, item.as_string()});
        }
    }
    build_process_callbacks callbacks;
    callbacks.output = [this](std::string const& bytes) { append(decoder_.decode(bytes)); };
    callbacks.exit = [this](int status) { finished(status); };
    result<SP<build_process>, basic_error> started =
        build_process::start(words, through_shell, std::move(env), working_dir, std::move(callbacks));
    if (!started) {
        // words[0] exists here, since command_words returns true only with at least one word.
        append(convert_utf8_to_utf32("Unable to run " + words[0] + ": " + started.error().message + "\n"));
        notification_manager()->set_status("Build failed");
        return;
    }
    // The callbacks are posted to the main thread, which is busy here, so none of them runs before
    // process_ is set.
    process_ = std::move(started.value());
}

output_panel* build_exec::panel() const {
    return dynamic_cast<output_panel*>(window_->find_panel("output.exec"));
}

void build_exec::append(std::u32string const& text) {
    output_panel* shown = panel();
    if (!shown || text.empty()) return;
    TextBufferView& view = *shown->output_view()->current_view();
    TextBuffer& buffer = *view.buffer;
    if (buffer.edit_open()) return;
    buffer.read_only = false;
    buffer.begin_edit("append");
    buffer.insert(buffer.size(), text, true, false);
    buffer.end_edit(&view, false, false);
    // Output is not an edit to undo, and its undo records would grow with each chunk.
    buffer.clear_undo_stack();
    buffer.read_only = true;
}

void build_exec::finished(int status) {
    // What the decoder still holds belongs to the output, so it goes in before the closing line.
    append(decoder_.finish());
    // Read before process_ is let go. The posted call that led here holds its own reference, so
    // the process lasts until the callback returns.
    bool const cancelled = process_ && process_->cancelled();
    process_ = nullptr;
    // A quiet build leaves out the status message as well as the closing line.
    if (quiet_) return;
    std::string line = "[Cancelled]";
    if (!cancelled) {
        line = "[Finished in " + seconds(std::chrono::steady_clock::now() - started_);
        // After 2.34 seconds, status 0 gives "[Finished in 2.3s]" and status 2 gives "[Finished in
        // 2.3s with exit code 2]".
        line += status == 0 ? "]" : " with exit code " + std::to_string(status) + "]";
    }
    if (output_panel* shown = panel()) {
        TextBuffer const& buffer = *shown->output_view()->current_view()->buffer;
        int64_t const end = buffer.size();
        // Output such as "done" without a line end gets one first, so the closing line stands
        // alone. An empty buffer is tested first, as it has no last character to read.
        bool const at_line_start = end == 0 || buffer.storage().substr(SelectionRegion(end - 1, end)) == U"\n";
        append(convert_utf8_to_utf32((at_line_start ? "" : "\n") + line + "\n"));
    }
    notification_manager()->set_status(cancelled ? "Build cancelled" : "Build finished");
}
