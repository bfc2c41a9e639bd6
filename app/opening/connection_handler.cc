/*
 * Treats the first message as the command line and later ones as standard input, until an empty
 * message ends it. Sheets that the client waits for share a counter, and the last to close
 * triggers the answer. The status is sent before any sheet text, and only once.
 */
#include "app/opening/connection_handler.h"

#include <cstring>
#include <utility>
#include <vector>

#include "app/opening/open_command_line.h"
#include "app/opening/stdin_feed.h"
#include "app/startup/command_line_transfer.h"
#include "app/window/sheet_kinds/sheet_text_control.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "app/windows/application_window_list.h"
#include "core/binary_stream.h"
#include "core/log.h"
#include "tandril/text/token/buffer/text_buffer.h"

namespace {

// What one start may hand over: more is damage or abuse, never a command line.
constexpr size_t max_record_bytes = size_t(64) << 20;
constexpr size_t max_record_paths = 10000;

}  // namespace

// Shared with every waited sheet's close callback, which may come after the
// handler is gone.
struct connection_handler::wait_counter : ref_counted {
    size_t open_sheets = 0;
    // Null once the handler is gone; the count still falls, but nobody is answered.
    connection_handler* handler = nullptr;
};

connection_handler::connection_handler(application_window_list* windows, replies out)
    : windows(windows), out(std::move(out)) {}

connection_handler::~connection_handler() {
    if (waiting) waiting->handler = nullptr;
}

void connection_handler::on_message(std::string&& bytes) {
    // Tested before `received`, which is already true when input arrives. Messages after the end
    // of the input fall through and are dropped.
    if (stdin_sheet && !stdin_ended) return standard_input(bytes);
    if (received) return;
    received = true;
    read_command_line(bytes);
}

void connection_handler::read_command_line(std::string const& bytes) {
    binary_input_stream in(bytes.data(), bytes.data() + bytes.size());
    command_line_args args;
    // The size is checked before any parsing. The leading :: picks the free function, which the
    // member of the same name would otherwise hide.
    if (bytes.size() > max_record_bytes || !::read_command_line(in, &args)) {
        log_helper() << "ERROR: invalid command line";
        return out.close();
    }
    // The three kinds count together: 6000 files and 4000 projects pass, one more path is refused.
    if (args.files.size() + args.projects.size() + args.workspaces.size() > max_record_paths) {
        log_helper() << "ERROR: command line names more than " << max_record_paths << " paths";
        return out.close();
    }
    write_stdout = args.write_stdout;
    edit_window* target = nullptr;
    std::vector<SP<sheet>> waited = open_command_line(*windows, args, false, &target);
    if (args.read_stdin && target) {
        SP<text_sheet> s(dynamic_cast<text_sheet*>(target->new_file(-1, 0, substring())));
        if (s) {
            if (write_stdout) {
                s->set_name("stdin");
                if (s->buffer()) s->buffer()->set_scratch(true);
            }
            stdin_sheet = std::make_unique<stdin_feed>(s, target->services().text);
            // Replaces the sheets opened from the command line: with standard input, only its own
            // sheet is waited for.
            waited = {s};
        }
    }
    if (waited.empty()) return send_status(0);
    waiting = SP<wait_counter>(new wait_counter);
    // The full count is set before any callback is added, so it cannot reach zero early.
    waiting->open_sheets = waited.size();
    waiting->handler = this;
    for (SP<sheet> const& s : waited) {
        s->add_on_close([counter = waiting] {
            if (--counter->open_sheets == 0 && counter->handler) counter->handler->sheet_closed();
        });
    }
}

void connection_handler::standard_input(std::string const& bytes) {
    if (!bytes.empty()) return stdin_sheet->feed(substring(bytes));
    stdin_sheet->finish();
    stdin_ended = true;
    // Without redirected output the client only waited for its input to go.
    if (!write_stdout) {
        // Dropping the feed also marks the input as dealt with, so a later close of the sheet no
        // longer counts as too early.
        stdin_sheet.reset();
        send_status(0);
    }
}

void connection_handler::sheet_closed() {
    if (stdin_sheet && !write_stdout) {
        // Closed before the input ended.
        stdin_sheet.reset();
        return send_status(1);
    }
    send_status(0);
    if (write_stdout && stdin_sheet) {
        TextBuffer* buffer = stdin_sheet->sheet()->buffer();
        // Without a buffer an empty message still goes out, so the client gets its second answer
        // either way.
        std::string const text = buffer ? buffer->text_utf8() : std::string();
        out.send(substring(text));
        stdin_sheet.reset();
    }
}

void connection_handler::send_status(uint32_t status) {
    // A client hears one status: the end of its input may answer before its
    // sheet closes.
    if (std::exchange(answered, true)) return;
    // Four bytes in the machine's own order: status 1 is 01 00 00 00 on a little-endian one.
    char bytes[sizeof status];
    std::memcpy(bytes, &status, sizeof status);
    out.send(substring(bytes, bytes + sizeof bytes));
}
