/*
 * Carries out the steps of a replace in files against one editor window. Messages and questions go
 * to dialogs without a parent window, and a replacement goes through the opened file's view,
 * either at once or from a load listener when the text has not arrived yet.
 */
#include "app/find/find_in_files/window_replace.h"

#include "app/window/app_window.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "core/log.h"
#include "platform/dialogs/dialog_wrappers.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/replace_all.h"

void window_replace::log(std::string const& line) { CORVANE_LOG_HERE << line; }

void window_replace::show_message(std::string const& text) { message_box(nullptr, text.c_str()); }

void window_replace::confirm(std::string const& title, std::string const& ok_label, std::string const& question,
                             std::function<void(bool)> answer) {
    ok_cancel_dialog(nullptr, question.c_str(), title.c_str(), ok_label.c_str(),
                     [answer = std::move(answer)](bool confirmed) mutable { answer(confirmed); });
}

void window_replace::replace_in_file(std::string const& path, std::u32string const& pattern,
                                     std::u32string const& replacement, uint32_t flags) {
    // A sheet of another kind, or one without a view, ends the call with no replacement and no
    // message.
    auto* text = dynamic_cast<text_sheet*>(window.open_file(substring(path), -1, 0));
    if (!text || !text->view()) return;
    SP<TextBufferView> const view = text->view();
    // Everything is captured by value because the call may run after this method has returned. The
    // captured SP keeps the view alive until then.
    function<void()> replace = [view, pattern, replacement, flags] {
        replace_all(*view, SelectionSet(), pattern, replacement, flags);
    };
    TextBuffer& buffer = *view->buffer;
    if (!buffer.is_loading()) {
        replace();
        return;
    }
    // Load listeners run once, when the load ends.
    buffer.add_load_listener(view.get(), std::move(replace));
}
