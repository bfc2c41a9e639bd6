/*
 * Resolves a wrap width and wraps the paragraphs a selection touches. One copy of the text serves
 * both to find the paragraphs and to wrap them, while the edits go to the live buffer inside a
 * single edit scope and batched shift.
 */
#include "tandril/text/view/wrap_lines.h"

#include "core/settings.h"
#include "core/value.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/edit_scope.h"
#include "tandril/text/view/paragraph_text.h"
#include "tandril/text/view/paragraphs.h"
#include "tandril/text/view/wrap_paragraph.h"

namespace {

constexpr int64_t default_wrap_width = 78;

// An integer setting; 0 when absent or of another kind. With `or_first`,
// the first element of an array setting too.
int64_t number_setting(settings const& layer, substring key, bool or_first) {
    value const* found = layer.get(key);
    if (or_first && found && found->kind() == vkARRAY && !found->as_array().empty()) found = &found->as_array().front();
    long number = 0;
    if (found && found->is_number()) found->copy_to(&number);
    return number;
}

}  // namespace

int64_t wrap_lines_width(TextBufferView const& view, int64_t width) {
    if (width != 0) return width;
    if (settings const* layer = view.get_settings().get()) {
        // A setting of 0 counts as unset: "wrap_width" 0 with "rulers" [100, 120] gives 100.
        if (int64_t const wrap_width = number_setting(*layer, "wrap_width", false)) return wrap_width;
        if (int64_t const ruler = number_setting(*layer, "rulers", true)) return ruler;
    }
    return default_wrap_width;
}

void wrap_lines(TextBufferView& view, int64_t width) {
    TextBuffer& buffer = *view.buffer;
    if (refuses_text_operations(buffer)) return;
    int64_t const wrap_width = wrap_lines_width(view, width);
    paragraph_text const text(buffer);
    SelectionSet const paragraphs = paragraphs_to_wrap(view, text);
    edit_scope edit(view, "wrap_lines");
    buffer.begin_batched_shift();
    // The copy is not refreshed between edits. Going backwards, each edit moves only text behind
    // the paragraphs still to come, so their offsets fit both copy and buffer.
    for (size_t i = paragraphs.size(); i-- > 0;) wrap_paragraph(view, text, paragraphs[i], wrap_width);
    buffer.end_batched_shift();
}
