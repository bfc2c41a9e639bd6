/*
 * Turns raw input bytes into text at the end of a sheet. Each call to feed decodes and appends
 * what it can, while the decoder keeps an incomplete rest for the next call. finish must come
 * after the last feed, or that rest is lost. Text that reaches an empty buffer also chooses the
 * sheet's settings.
 */
#include "app/opening/stdin_feed.h"

#include <algorithm>
#include <cstring>

#include "app/window/sheet_kinds/sheet_text_control.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "core/log.h"
#include "tandril/text/services/text_services.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/encoding/decode_text.h"
#include "tandril/text/view/commands/command_arguments.h"
#include "tandril/text/view/syntax_setting.h"

stdin_feed::stdin_feed(SP<text_sheet> s, TextServices* services)
    : sheet_(std::move(s)), services(services), decoder(encoding_undefined, encoding_utf8, false) {}

void stdin_feed::feed(substring bytes) {
    while (!bytes.empty()) {
        // Bytes pending from before stay at the front of the input buffer, and new ones go behind
        // them. With room for 10 and 3 pending, 12 new bytes are taken as 7 first and up to 5
        // next. The decoder must leave some room after each round, as a step of 0 would not
        // advance.
        size_t const room = text_decoder::input_size - decoder.pending;
        size_t const n = std::min(room, bytes.length());
        std::memcpy(decoder.input.get() + decoder.pending, bytes.begin, n);
        bytes.begin += n;
        if (decoder.decode(n, false) == decode_fell_back)
            log_helper() << "unable to auto detect encoding for stdin sheet, using fallback encoding "
                         << encoding_name(decoder.encoding).str();
        append(decoder.output.get(), decoder.output_end);
    }
}

void stdin_feed::finish() {
    // No new bytes, only the end mark, which makes the decoder give out what it held.
    decoder.decode(0, true);
    append(decoder.output.get(), decoder.output_end);
}

void stdin_feed::append(char32_t const* begin, char32_t const* end) {
    TextBuffer* buffer = sheet_->buffer();
    if (!buffer || begin == end) return;
    // Taken before the insertion, which would make it false in every case.
    bool const was_empty = buffer->size() == 0;
    buffer->insert(buffer->size(), u32substring(begin, end), false, false);
    buffer->clear_undo_stack();
    if (was_empty) choose_settings(begin, end);
}

void stdin_feed::choose_settings(char32_t const* begin, char32_t const* end) {
    sheet_text_control* control = sheet_->text_control();
    TextBufferView* view = sheet_->view().get();
    if (!control || !view) return;
    // Detection runs on the buffer, so the text must already be inserted.
    if (bool_view_setting(*view, "detect_indentation", true)) control->run_command("detect_indentation", value(), nullptr);
    while (begin != end && *begin == U'\n') ++begin;
    // Leading newlines are skipped: "\n\n#!/bin/sh\nls" gives "#!/bin/sh". If the first piece ends
    // inside the line, what has come of it is used.
    char32_t const* line_end = std::find(begin, end, U'\n');
    if (!services || begin == line_end) return;
    std::string const syntax = services->catalogue->find_by_first_line(u32substring(begin, line_end));
    if (syntax.empty() || syntax == syntax_setting(*view)) return;
    value args;
    args.set_object()["syntax"] = value(syntax);
    control->run_command("set_file_type", args, nullptr);
}
