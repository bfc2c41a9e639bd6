#include "plugin/host/clipboard_requests.h"

#include "plugin/host/line_feeds.h"
#include "plugin/host/plugin_callback.h"
#include "plugin/host/runner_events.h"
#include "platform/clipboard.h"

namespace {

bool over_limit(std::string const& text, int64_t size_limit) {
    return size_limit >= 1 && text.size() > uint64_t(size_limit);
}

}  // namespace

void api_set_clipboard(std::string const& text) { px_set_clipboard(px_clipboard, substring(text), "", "", ""); }

std::string api_get_clipboard(int64_t size_limit) {
    std::string text;
    std::string extra;
    if (!px_get_clipboard(px_clipboard, &text, "", &extra) || over_limit(text, size_limit)) return {};
    return with_line_feeds(text);
}

void api_get_clipboard_async(int version, plugin_api::object_id callback, int64_t size_limit) {
    bool const started = request_clipboard_text(
        px_clipboard, "", [version, callback, size_limit](std::string const& text, std::string const&) {
            plugin_call_string(version, callback, over_limit(text, size_limit) ? std::string() : text);
            plugin_object_dec_ref(version, callback);
        });
    if (started) return;
    plugin_call_string(version, callback, std::string());
    plugin_object_dec_ref(version, callback);
}
