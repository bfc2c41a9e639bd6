#include "tandril/text/control/phantoms/inline_diff_phantom.h"

#include <algorithm>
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
    SP<PhantomObject> make(int64_t position, std::vector<styled_token> const& tokens) override {
        return make_inline_diff_phantom(buffer, context, position, tokens);
    }

private:
    TextBuffer& buffer;
    TextServicesContext context;
};

}  // namespace

inline_diff_phantom::inline_diff_phantom(TextBuffer* buffer, int64_t hunk_point, SP<TextBufferView> view,
                                         TextServicesContext const& context)
    : buffer(buffer), hunk_point(hunk_point), view(std::move(view)), context(context) {}

std::pair<double, double> inline_diff_phantom::measure(TokenRun const*, double available_width, double) {
    for (size_entry const& entry : sizes)
        if (entry.available == available_width) return {entry.width, entry.height};
    ++layouts_;
    double const gutter = view->gutter_width();
    vec2 const extents = view->layout_extents_for_width(static_cast<float>(std::max(available_width - gutter, 0.0)));
    size_entry& entry = sizes[next_entry];
    entry = {available_width, gutter + 1 + extents.x, extents.y};
    next_entry = (next_entry + 1) % sizes.size();
    return {entry.width, entry.height};
}

SP<control> inline_diff_phantom::create_control() {
    return SP<control>(new phantom_text_control(view, context, buffer, hunk_point));
}

SP<inline_diff_phantom> make_inline_diff_phantom(TextBuffer& buffer, TextServicesContext const& context,
                                                 int64_t hunk_point, std::vector<styled_token> const& tokens) {
    SP<settings> layer(new settings);
    if (!buffer.views().empty()) layer->add_parent(buffer.views().front()->get_settings());
    layer->set("line_numbers", value::make_bool(false));
    layer->set("gutter", value::make_bool(false));
    layer->set("margin", value::make_int(0));
    layer->set("syntax", value(""));
    layer->set("draw_centered", value::make_bool(false));
    layer->set("highlight_line", value::make_bool(false));

    SP<TextBuffer> reference(new TextBuffer(std::move(layer), buffer.syntaxes(), buffer.color_schemes(), nullptr, nullptr));
    std::vector<LexedToken> lexed;
    lexed.reserve(tokens.size());
    for (styled_token const& token : tokens) lexed.push_back({token.text, token.scope});
    reference->replace_storage(std::make_unique<TokenStorage>(SP<SyntaxHandle>(buffer.storage().syntax_handle()),
                                                              lexed.data(), lexed.size()));
    reference->read_only = true;

    // The buffer's own view knows the fonts when the context does not.
    FontFactory* fonts = context.fonts;
    if (!fonts && !buffer.views().empty()) fonts = buffer.views().front()->style.font_factory;
    SP<TextBufferView> view = reference->create_view(fonts, true);
    return SP<inline_diff_phantom>(new inline_diff_phantom(&buffer, hunk_point, std::move(view), context));
}

SP<inline_diff_phantom_maker> text_control_phantom_maker(TextBuffer& buffer, TextServicesContext const& context) {
    return SP<inline_diff_phantom_maker>(new buffer_phantom_maker(buffer, context));
}
