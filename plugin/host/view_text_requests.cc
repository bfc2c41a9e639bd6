#include "plugin/host/view_text_requests.h"

#include <algorithm>

#include "core/utf_conversions.h"
#include "plugin/host/clamped_positions.h"
#include "plugin/host/find_view_by_id.h"
#include "tandril/text/lexer/context_frame.h"
#include "tandril/text/lexer/selector_set.h"
#include "tandril/text/syntax/scheme_globals.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/point_classes.h"
#include "tandril/text/view/point_search.h"

namespace {

// Both empty: the buffer's own; else both as given, an empty one meaning
// no separators at all.
struct separator_pair {
    separator_pair(TextBuffer const& buffer, std::string const& words, std::string const& sub_words) {
        if (words.empty() && sub_words.empty()) {
            separators = buffer.word_separators();
            sub_separators = buffer.sub_word_separators();
        } else {
            separators = convert_utf8_to_utf32(substring(words));
            sub_separators = convert_utf8_to_utf32(substring(sub_words));
        }
    }
    std::u32string separators;
    std::u32string sub_separators;
};

}  // namespace

std::string api_view_substr(uint32_t view_id, int64_t a, int64_t b) {
    TextBufferView* view = find_view_by_id(view_id);
    return view ? view->buffer->substr_utf8(clamp_region(*view->buffer, SelectionRegion(a, b))) : std::string();
}

uint32_t api_view_classify(uint32_t view_id, int64_t point) {
    TextBufferView* view = find_view_by_id(view_id);
    return view ? classify_point(*view, clamp_point(*view->buffer, point)) : 0;
}

uint64_t api_view_find_by_class(uint32_t view_id, int64_t point, bool forward, uint32_t classes,
                                std::string const& separators, std::string const& sub_separators) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return 0;
    separator_pair const pair(*view->buffer, separators, sub_separators);
    return uint64_t(find_class(*view, clamp_point(*view->buffer, point), forward, classes, pair.separators,
                               pair.sub_separators));
}

SelectionRegion api_view_expand_by_class(uint32_t view_id, int64_t a, int64_t b, uint32_t classes,
                                         std::string const& separators, std::string const& sub_separators) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return SelectionRegion();
    separator_pair const pair(*view->buffer, separators, sub_separators);
    SelectionRegion const region = clamp_region(*view->buffer, SelectionRegion(a, b));
    return SelectionRegion(
        find_class(*view, region.begin(), false, classes, pair.separators, pair.sub_separators),
        find_class(*view, region.end(), true, classes, pair.separators, pair.sub_separators));
}

std::vector<std::pair<SelectionRegion, std::string>> api_view_extract_tokens_with_scopes(uint32_t view_id, int64_t a,
                                                                                         int64_t b) {
    std::vector<std::pair<SelectionRegion, std::string>> result;
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return result;
    for (scoped_region const& token : view->buffer->extract_tokens_with_scopes(clamp_region(*view->buffer, {a, b})))
        result.emplace_back(token.region, token.scope ? token.scope->text().str() : std::string());
    return result;
}

SelectionRegion api_view_extract_scope(uint32_t view_id, int64_t point) {
    TextBufferView* view = find_view_by_id(view_id);
    return view ? view->buffer->extract_scope(clamp_point(*view->buffer, point), true) : SelectionRegion();
}

std::optional<SelectionRegion> api_view_expand_to_scope(uint32_t view_id, int64_t point, std::string const& selector) {
    TextBufferView* view = find_view_by_id(view_id);
    SelectionRegion found;
    if (!view || !view->buffer->expand_to_scope(clamp_point(*view->buffer, point), substring(selector), &found))
        return std::nullopt;
    return found;
}

std::string api_view_scope_name(uint32_t view_id, int64_t point) {
    TextBufferView* view = find_view_by_id(view_id);
    return view ? view->buffer->scope_name(clamp_point(*view->buffer, point)).str() : std::string();
}

std::vector<plugin_api::context_stack_frame> api_view_context_backtrace(uint32_t view_id, int64_t point) {
    std::vector<plugin_api::context_stack_frame> result;
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return result;
    for (context_stack_frame const& frame : view->buffer->storage().context_backtrace(clamp_point(*view->buffer, point)))
        result.push_back({frame.context_name, frame.source_file, {frame.location.row, frame.location.column}});
    return result;
}

bool api_view_match_selector(uint32_t view_id, int64_t point, std::string const& selector) {
    return api_view_score_selector(view_id, point, selector) != 0;
}

uint64_t api_view_score_selector(uint32_t view_id, int64_t point, std::string const& selector) {
    TextBufferView* view = find_view_by_id(view_id);
    return view ? view->buffer->score_selector(clamp_point(*view->buffer, point), substring(selector)) : 0;
}

std::vector<SelectionRegion> api_view_find_by_selector(uint32_t view_id, std::string const& selector) {
    std::vector<SelectionRegion> result;
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return result;
    std::vector<selector_region> found;
    view->buffer->find_by_selector(SelectorSet({selector}), nullptr, &found);
    for (selector_region const& r : found) result.emplace_back(r.region.a, r.region.b);
    return result;
}

value api_view_style(uint32_t view_id) {
    TextBufferView* view = find_view_by_id(view_id);
    return view ? scheme_globals_to_value(view->style.globals) : value(value_map());
}

std::vector<std::string> api_view_extract_completions(uint32_t view_id, std::string const& prefix, int64_t point) {
    std::vector<std::string> result;
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return result;
    std::u32string const wanted = convert_utf8_to_utf32(substring(prefix));
    std::vector<std::u32string> words;
    view->buffer->extract_completions(clamp_point(*view->buffer, point), u32substring(wanted), &words);
    for (std::u32string const& word : words) result.push_back(convert_utf32_to_utf8(u32substring(word)));
    return result;
}
