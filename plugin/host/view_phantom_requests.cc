/*
 * Adds, erases and locates the HTML phantoms that plug-ins place in a view's text. They are stored
 * in the buffer, not in the view that the request names. Adding and erasing by key intern the key
 * in the same table of the buffer, so an equal key string reaches the same group, while single
 * phantoms are addressed by the number that adding returned.
 */
#include "plugin/host/view_phantom_requests.h"

#include "html/popup/html_phantom.h"
#include "html/popup/html_phantom_css.h"
#include "plugin/host/find_view_by_id.h"
#include "plugin/host/view_font_render_flags.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

namespace {

uint32_t key_id(TextBufferView& view, std::string const& key) {
    return view.buffer->region_key_atoms().intern32(substring(key));
}

// Inline layouts sit in the line and get room at the sides; the others
// lie between lines and get room above and below.
rect phantom_insets(int32_t layout) {
    // Layouts 0 and 4 get 4 on the left and the right; any other value gets 2 above and below.
    return layout == 0 || layout == 4 ? rect{4, 0, 4, 0} : rect{0, 2, 0, 2};
}

}  // namespace

html_stylesheet plugin_phantom_style(TextBuffer const& buffer) {
    // The style follows the buffer's first view, whichever view the phantom was added through. A
    // buffer without views gives an empty style, since there is no front view to read.
    if (buffer.views().empty()) return {};
    TextBufferView const& view = *buffer.views().front();
    html_stylesheet style;
    style.css = html_phantom_css(view);
    style.font_flags = view_font_render_flags(view);
    return style;
}

int64_t api_view_add_phantom(uint32_t view_id, std::string const& key, SelectionRegion region,
                             std::string const& content, int32_t layout, SP<plugin_callback> on_navigate) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return 0;
    // The buffer owns its phantoms, so a counted reference here would keep
    // it alive for ever; the phantom never outlives it.
    TextBuffer const* buffer = view->buffer.get();
    std::function<void(substring)> navigate;
    // The function holds its own reference to the callback, so the callback lives as long as the
    // phantom may call it. Without a callback, navigate stays empty.
    if (on_navigate) navigate = [on_navigate](substring href) { on_navigate->call_string(href.str()); };
    // The style is handed over as a function rather than a value, so each call reads the view's
    // settings as they are then.
    SP<html_phantom> phantom(new html_phantom(content, html_content_markup,
                                              [buffer] { return plugin_phantom_style(*buffer); }, std::move(navigate)));
    phantom->set_insets(phantom_insets(layout));
    return view->buffer->add_phantom(key_id(*view, key), region, phantom, uint8_t(layout));
}

void api_view_erase_phantoms(uint32_t view_id, std::string const& key) {
    if (TextBufferView* view = find_view_by_id(view_id)) view->buffer->erase_phantoms(key_id(*view, key));
}

void api_view_erase_phantom(uint32_t view_id, int64_t id) {
    if (TextBufferView* view = find_view_by_id(view_id)) view->buffer->erase_phantom(id);
}

std::vector<SelectionRegion> api_view_query_phantoms(uint32_t view_id, std::vector<int64_t> const& ids) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return {};
    std::vector<SelectionRegion> regions;
    regions.reserve(ids.size());
    // One region is pushed for each id in the order given, so the caller can match answers to ids
    // by index.
    for (int64_t id : ids) regions.push_back(view->buffer->query_phantoms(id));
    return regions;
}
