/*
 * Runs three syntax tools for plug-ins on the editor's text services: a syntax test, a timed file
 * load and a check for incompatible patterns. Each builds its own short-lived helpers around the
 * shared loader, catalogue or buffers, and returns a fixed result when the text services are
 * absent.
 */
#include "plugin/host/syntax_tool_requests.h"

#include "core/clock.h"
#include "core/log.h"
#include "core/notification_manager.h"
#include "core/settings.h"
#include "core/text_encoding.h"
#include "plugin/host/plugin_host_services.h"
#include "plugin/host/resource_requests.h"
#include "render/mock_fonts.h"
#include "tandril/text/lexer/compiler/incompatible_syntax_patterns.h"
#include "tandril/text/services/run_syntax_test_resource.h"
#include "tandril/text/services/text_services.h"
#include "tandril/text/syntax/symbol_settings.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/token/source/file_buffer_source.h"

namespace {

constexpr uint64_t syntax_detection_limit = 16777216;

}  // namespace

std::pair<int32_t, std::vector<std::string>> api_run_syntax_test(std::string const& path) {
    TextServices* text = plugin_services().text;
    // A refused name gets the same answer as absent services, a count of 1 with one message, and
    // never reaches the loader.
    if (!text || !text->resource_loader || refused_resource_name(path))
        return {1, {path + ": unable to read file"}};
    SymbolSettings symbols(*text->meta_info, *text->catalogue);
    syntax_test_result result = run_syntax_test_resource(*text->resource_loader, path, *text->meta_info,
                                                         *text->syntax_loader, text->color_schemes.get(), symbols);
    return {result.assertion_count, std::move(result.messages)};
}

double api_profile_syntax_definition(std::string const& file_path, std::string const& syntax_path) {
    TextServices* text = plugin_services().text;
    if (!text) return 0;
    // Declared before the view, which is given its address, so it is destroyed after the view.
    MockFontFactory fonts;
    SP<settings> layer(new settings());
    // Set before the buffer is created from this layer, so the requested syntax is already there
    // when the file loads.
    layer->set("syntax", value(syntax_path));
    SP<TextBuffer> buffer = text->create_buffer(layer);
    SP<TextBufferView> view(new TextBufferView(buffer, &fonts, false));
    auto source = std::make_unique<FileBufferSource>(file_path, encoding_undefined, syntax_detection_limit);
    // The time is taken as soon as load returns, so a load running on in the background would be
    // cut out of the result.
    source->set_load_synchronously(true);
    // Started after the buffer, view and source are built, so their setup is not counted.
    int64_t const start = timestamp_now();
    buffer->load(std::move(source));
    return timestamp_to_seconds(timestamp_now() - start);
}

std::vector<pattern_incompatibility> api_incompatible_syntax_patterns(std::string const& syntax_path) {
    std::vector<pattern_incompatibility> result;
    TextServices* text = plugin_services().text;
    if (!text) return result;
    // Kept in a local because the context is given its address and needs it through the check
    // below.
    syntax_scope_table const scopes = text->catalogue->scope_paths();
    SyntaxCompileContext context(text->resource_loader, &scopes);
    auto found = incompatible_syntax_patterns(&context, substring(syntax_path));
    if (!found.ok()) {
        std::string const message =
            "Error loading syntax file \"" + syntax_path + "\": " + to_string(found.error());
        // The error goes to the user, or to the log when there is no notification manager. The
        // plug-in just gets an empty list, the same as for a syntax with no incompatible patterns.
        if (NotificationManager* notifications = notification_manager())
            notifications->show_error(message);
        else
            log_helper() << message;
        return result;
    }
    for (PatternIncompatibility const& each : found.value())
        result.emplace_back(each.regex_place, each.problem_place, each.message);
    return result;
}
