/*
 * Answers syntax questions from the catalogue in the plug-in services, copying each listing into
 * the record that plug-ins receive. Requests for a file or a view first settle on a syntax path,
 * then share one lookup with the request by path, so a path the catalogue does not know gives an
 * empty answer in all three.
 */
#include "plugin/host/syntax_requests.h"

#include <algorithm>

#include "core/path_functions.h"
#include "core/utf_conversions.h"
#include "plugin/host/plugin_host_services.h"
#include "plugin/host/find_view_by_id.h"
#include "tandril/text/syntax/syntax_catalogue.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

using plugin_api::api_syntax_summary;

namespace {

constexpr char const plain_text_path[] = "Packages/Text/Plain text.tmLanguage";
// Counted in UTF-32 units after conversion, not in UTF-8 bytes, so the cut cannot split a
// character's encoding.
constexpr size_t first_line_limit = 1024;

api_syntax_summary summary_of(SyntaxCatalogue::syntax_listing const& listing) {
    return api_syntax_summary{listing.path, listing.name, listing.hidden, listing.scope};
}

std::optional<api_syntax_summary> describe(SyntaxCatalogue& catalogue, substring path) {
    std::optional<SyntaxCatalogue::syntax_listing> const listing = catalogue.describe_syntax(path);
    if (!listing) return std::nullopt;
    return summary_of(*listing);
}

// The first line with text: leading line breaks skipped, cut at the next.
std::u32string first_text_line(std::string const& text) {
    std::u32string line = convert_utf8_to_utf32(substring(text));
    if (line.size() > first_line_limit) line.resize(first_line_limit);
    // Text of nothing but line breaks gives npos, which min turns into the size so that substr
    // returns an empty line instead of throwing. For "\n\nabc\ndef" begin is 2 and end is 5,
    // giving "abc".
    size_t const begin = std::min(line.find_first_not_of(U"\r\n"), line.size());
    size_t const end = line.find_first_of(U"\r\n", begin);
    return line.substr(begin, end == std::u32string::npos ? std::u32string::npos : end - begin);
}

}  // namespace

std::vector<api_syntax_summary> api_list_syntaxes() {
    std::vector<api_syntax_summary> result;
    if (SyntaxCatalogue* catalogue = plugin_services().syntaxes)
        for (SyntaxCatalogue::syntax_listing const& listing : catalogue->list_syntaxes())
            result.push_back(summary_of(listing));
    return result;
}

std::optional<api_syntax_summary> api_get_syntax(std::string const& path) {
    SyntaxCatalogue* catalogue = plugin_services().syntaxes;
    return catalogue ? describe(*catalogue, substring(path)) : std::nullopt;
}

std::optional<api_syntax_summary> api_find_syntax_for_file(std::string const& path, std::string const& first_line) {
    SyntaxCatalogue* catalogue = plugin_services().syntaxes;
    if (!catalogue) return std::nullopt;
    // The catalogue is asked with the internal path form, while the plug-in sends a native path.
    std::string const internal = convert_from_native_path(path);
    std::string chosen = catalogue->find_syntax_for_file(substring(internal)).str();
    // The text is looked at only when the path settles nothing, so a match by path wins over one
    // by first line.
    if (chosen.empty()) chosen = catalogue->find_by_first_line(u32substring(first_text_line(first_line)));
    if (chosen.empty()) chosen = plain_text_path;
    return describe(*catalogue, substring(chosen));
}

std::optional<api_syntax_summary> api_view_syntax(uint32_t view_id) {
    TextBufferView* view = find_view_by_id(view_id);
    SyntaxCatalogue* catalogue = plugin_services().syntaxes;
    value const* path = view && catalogue ? view->buffer->get_settings()->get("syntax") : nullptr;
    // The setting may hold any kind of value, so the kind is checked before it is read as a
    // string.
    if (!path || path->kind() != vkSTRING || path->as_string().empty()) return std::nullopt;
    return describe(*catalogue, substring(path->as_string()));
}
