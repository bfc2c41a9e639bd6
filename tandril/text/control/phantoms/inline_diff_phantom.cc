#include "tandril/text/control/phantoms/inline_diff_phantom.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/settings.h"
#include "tandril/text/control/phantoms/phantom_text_control.h"
#include "tandril/text/lexer/lexed_token.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/token/storage/token_storage.h"

namespace {

class buffer_phantom_maker : public inline_diff_phantom_maker {
public:
    buffer_phantom_maker(TextBuffer& buffer, TextServicesContext const& context) : buffer(buffer), context(context) {}
    SP<PhantomObject> make(int64_t position, SP<old_text_tokens> old) override {
        return make_inline_diff_phantom(buffer, context, position, std::move(old));
    }

private:
    TextBuffer& buffer;
    TextServicesContext context;
};

// Rows stored below the lowest shown one when it is not stored yet, so that
// a short scroll finds its rows; and what a phantom first stores when no
// view of its buffer is laid out yet.
constexpr int64_t margin_rows = 64;

// The rows of a phantom at `position` that the buffer's views show: from the
// top of its line to the bottom of each viewport, as shown and as scrolled
// to, with a row cut at the bottom, at most a screen. A zoomed view (a
// minimap's) draws no phantom's text.
int64_t rows_shown(TextBuffer const& buffer, int64_t position) {
    int64_t rows = -1;
    for (TextBufferView const* view : buffer.views()) {
        if (view->viewport_size.y <= 0 || view->zoom_level != 1.0f) continue;
        double const row = std::max(view->line_height().first, 1.0);
        double const bottom = std::max(view->viewport_displayed.y, view->viewport_target.y) + view->viewport_size.y;
        double const below = bottom - view->text_to_layout(position).y;
        double const screen = std::ceil(view->viewport_size.y / row) + 1;
        rows = std::max(rows, static_cast<int64_t>(std::clamp(std::ceil(below / row) + 1, 0.0, screen)));
    }
    return rows < 0 ? margin_rows : rows;
}

}  // namespace

inline_diff_phantom::inline_diff_phantom(TextBuffer* buffer, int64_t hunk_point, SP<TextBuffer> reference,
                                         SP<old_text_tokens> old, TextServicesContext const& context)
    : buffer(buffer), hunk_point(hunk_point), reference(std::move(reference)), old(std::move(old)),
      syntax(buffer->storage().syntax_handle()), context(context) {
    // The buffer's own view knows the fonts when the context does not.
    FontFactory* fonts = context.fonts;
    if (!fonts && !buffer->views().empty()) fonts = buffer->views().front()->style.font_factory;
    // The rows shown first go in before the view lays anything out; at
    // least one, so that measuring stores nothing.
    store_line_breaks(std::max<int64_t>(rows_shown(*buffer, hunk_point), 1));
    view = this->reference->create_view(fonts, true);
}

inline_diff_phantom::~inline_diff_phantom() = default;

std::pair<double, double> inline_diff_phantom::measure(TokenRun const*, double available_width, double) {
    // Wrapped rows are known only laid out; unwrapped, the top rows, and a
    // short text whole, are measured exactly.
    if (view->style.word_wrap)
        complete();
    else
        reach(0);
    for (size_entry const& entry : sizes)
        if (entry.available == available_width) return {entry.width, entry.height};
    ++layouts_;
    double const gutter = view->gutter_width();
    vec2 const extents = view->layout_extents_for_width(static_cast<float>(std::max(available_width - gutter, 0.0)));
    double const rows_below = static_cast<double>(old->line_breaks() - stored_breaks) * view->line_height().first;
    size_entry& entry = sizes[next_entry];
    entry = {available_width, gutter + 1 + extents.x, extents.y + rows_below};
    next_entry = (next_entry + 1) % sizes.size();
    return {entry.width, entry.height};
}

SP<control> inline_diff_phantom::create_control() {
    return SP<control>(new phantom_text_control(view, context, buffer, hunk_point, SP<inline_diff_phantom>(this)));
}

void inline_diff_phantom::reach(double bottom) {
    if (whole()) return;
    double const row = view->line_height().first;
    int64_t const rows = static_cast<int64_t>(std::ceil(std::max(bottom, 0.0) / std::max(row, 1.0)));
    // Each step at least doubles what is stored: scrolling down the text
    // stores it in linear time.
    if (rows > stored_breaks || stored_tokens == 0)
        store_line_breaks(std::max(rows + margin_rows, 2 * stored_breaks));
}

void inline_diff_phantom::complete() { store_line_breaks(old->line_breaks() + 1); }

bool inline_diff_phantom::whole() const { return old->complete() && stored_tokens == old->tokens().size(); }

void inline_diff_phantom::store_line_breaks(int64_t count) {
    old->lex_line_breaks(count);
    std::vector<styled_token> const& tokens = old->tokens();
    if (stored_tokens == tokens.size()) return;
    std::vector<LexedToken> lexed;
    lexed.reserve(tokens.size());
    for (styled_token const& token : tokens) lexed.push_back({token.text, token.scope});
    auto storage = std::make_unique<TokenStorage>(SP<SyntaxHandle>(syntax), lexed.data(), lexed.size());
    if (view)
        reference->swap_storage(std::move(storage));
    else
        reference->replace_storage(std::move(storage));
    stored_tokens = tokens.size();
    stored_breaks = old->lexed_line_breaks();
    // The sizes counted the rows below as base lines.
    sizes = {};
}

SP<inline_diff_phantom> make_inline_diff_phantom(TextBuffer& buffer, TextServicesContext const& context,
                                                 int64_t hunk_point, SP<old_text_tokens> old) {
    SP<settings> layer(new settings);
    if (!buffer.views().empty()) layer->add_parent(buffer.views().front()->get_settings());
    layer->set("line_numbers", value::make_bool(false));
    layer->set("gutter", value::make_bool(false));
    layer->set("margin", value::make_int(0));
    layer->set("syntax", value(""));
    layer->set("draw_centered", value::make_bool(false));
    layer->set("highlight_line", value::make_bool(false));

    SP<TextBuffer> reference(new TextBuffer(std::move(layer), buffer.syntaxes(), buffer.color_schemes(), nullptr, nullptr));
    reference->read_only = true;
    return SP<inline_diff_phantom>(
        new inline_diff_phantom(&buffer, hunk_point, std::move(reference), std::move(old), context));
}

SP<inline_diff_phantom_maker> text_control_phantom_maker(TextBuffer& buffer, TextServicesContext const& context) {
    return SP<inline_diff_phantom_maker>(new buffer_phantom_maker(buffer, context));
}
