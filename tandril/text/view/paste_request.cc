/*
 * Packs the details of a paste into a paste_request on the heap and sends it along with the
 * clipboard query, whose answer goes to paste_clipboard_text.
 */
#include "tandril/text/view/paste_request.h"

#include <memory>
#include <utility>

#include "tandril/text/control/interfaces/text_control_interface.h"
#include "tandril/text/view/clipboard_extra_record.h"
#include "tandril/text/view/paste_clipboard_text.h"

void request_paste(text_control_interface& control, int64_t position, px_clipboard_kind kind, bool indent,
                   bool accepts_newlines, std::string command, function<void(int64_t inserted) &&>&& done) {
    auto request = std::make_unique<paste_request>();
    request->done = std::move(done);
    request->control = &control;
    request->control_reference = control.counted_reference();
    request->position = position;
    request->kind = kind;
    request->indent = indent;
    request->accepts_newlines = accepts_newlines;
    request->command = std::move(command);
    // The lambda owns the request, so it lives as long as the callback does. Destroying the
    // callback unrun also releases the control reference and done.
    request_clipboard_text(kind, clipboard_extra_type,
                           [request = std::move(request)](std::string const& text, std::string const& extra) {
                               paste_clipboard_text(*request, text, extra);
                           });
}
