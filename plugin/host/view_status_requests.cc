/*
 * Passes each status request on to the view the id names, which keeps the texts itself; without a
 * view, setting and erasing do nothing and reading gives an empty string.
 */
#include "plugin/host/view_status_requests.h"

#include "plugin/host/find_view_by_id.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

void api_view_set_status(uint32_t view_id, std::string const& key, std::string const& text) {
    if (TextBufferView* view = find_view_by_id(view_id)) view->set_status(key, text);
}

std::string api_view_get_status(uint32_t view_id, std::string const& key) {
    TextBufferView* view = find_view_by_id(view_id);
    return view ? view->status_text(key) : std::string();
}

void api_view_erase_status(uint32_t view_id, std::string const& key) {
    if (TextBufferView* view = find_view_by_id(view_id)) view->erase_status(key);
}
