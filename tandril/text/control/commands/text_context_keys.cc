/*
 * Answers key-binding context queries for a text control. The key's name is mapped to a number;
 * the control's own keys are answered from the subject, the others from its view, and names not in
 * the table are tried as a setting and then passed to the plug-in handler. Keys that look at the
 * selection test each region and fold the results through combine_regions, while the rest reduce
 * to one value that is compared with the query.
 */
#include "tandril/text/control/commands/text_context_keys.h"

#include <string>
#include <string_view>
#include <unordered_map>

#include "core/command_string.h"
#include "core/log.h"
#include "core/utf_conversions.h"
#include "plugin/plugin_handler.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/uregex/uregex.h"
#include "tandril/text/view/in_doc_comment.h"
#include "tandril/text/view/snippet_field_walking.h"
#include "tandril/text/view/snippet_for_tab_trigger.h"
#include "ui/bindings/context_answers.h"

namespace {

// Numbers for the switches below only. They start at 0, which leaves -1 free to mean an unknown
// key.
enum context_key : int {
    key_auto_complete_primed = 0,
    key_auto_complete_visible = 1,
    key_control = 2,
    key_popup_visible = 3,
    key_following_text = 4,
    key_has_snippet = 5,
    key_num_selections = 6,
    key_preceding_text = 7,
    key_selection_empty = 8,
    key_text = 9,
    key_selector = 10,
    key_eol_selector = 11,
    key_has_next_field = 12,
    key_has_prev_field = 13,
    key_last_command = 14,
    key_last_modifying_command = 15,
    key_is_recording_macro = 16,
    key_read_only = 17,
    key_is_javadoc = 18,
};


int find_key(substring key) {
    static std::unordered_map<std::string_view, int> const keys = {
        {"auto_complete_primed", key_auto_complete_primed},
        {"auto_complete_visible", key_auto_complete_visible},
        {"control", key_control},
        {"popup_visible", key_popup_visible},
        {"following_text", key_following_text},
        {"has_snippet", key_has_snippet},
        {"num_selections", key_num_selections},
        {"preceding_text", key_preceding_text},
        {"selection_empty", key_selection_empty},
        {"text", key_text},
        {"selector", key_selector},
        {"eol_selector", key_eol_selector},
        {"has_next_field", key_has_next_field},
        {"has_prev_field", key_has_prev_field},
        {"last_command", key_last_command},
        {"last_modifying_command", key_last_modifying_command},
        {"is_recording_macro", key_is_recording_macro},
        {"read_only", key_read_only},
        {"is_javadoc", key_is_javadoc},
    };
    // Looks the key up through a view of its own characters, so no string is built for each query.
    auto const found = keys.find(std::string_view(key.begin, key.length()));
    return found == keys.end() ? -1 : found->second;
}


// The undo record keeps a command with its arguments in one string; only the name is wanted here,
// so the parsed arguments are dropped.
std::string command_name(undo_command_record const& record) {
    substring name;
    value args;
    parse_command_string(record.command, &name, &args);
    return name.str();
}

// Bindings repeat a few patterns; compiling each once keeps key presses
// cheap. Bounded so that ever-new patterns cannot grow it without end.
uregex const* compiled_pattern(std::string const& pattern) {
    static std::unordered_map<std::string, uregex> cache;
    auto found = cache.find(pattern);
    if (found != cache.end()) return &found->second;
    result<uregex> parsed = uregex::parse(convert_utf8_to_utf32(pattern), 0);
    if (!parsed.ok()) {
        CORVANE_LOG_HERE << parsed.error().message << " in regular expression " << pattern;
        return nullptr;
    }
    // Emptied before the new entry goes in, so the pointer returned below is not affected. The
    // 257th distinct pattern finds 256 entries and starts the cache afresh.
    if (cache.size() >= 256) cache.clear();
    return &cache.emplace(pattern, std::move(parsed.value())).first->second;
}

// Every region passes (match_all) or any one does; no regions answer
// match_all.
template <class Test>
bool combine_regions(TextBufferView& view, bool match_all, Test&& test) {
    for (SelectionRegion const& region : view.selection()) {
        bool const passed = test(region);
        // Stops at the first region that settles the answer: with match_all the first failure
        // gives false, without it the first pass gives true. Results pass, fail, pass therefore
        // give false and true respectively, both decided by the second region or earlier.
        if (passed != match_all) return passed;
    }
    return match_all;
}

// Shared by the three text keys, which differ only in the span they test. A query with a
// non-string operand or another operator is false, whatever the selection holds.
bool answer_text_key(int key, context_query const& query, TextBufferView& view) {
    // The range test relies on the four regular expression operators being consecutive in their
    // enum, with context_regex_match first and context_not_regex_contains last.
    if (query.operand.kind() != vkSTRING || query.op < context_regex_match || query.op > context_not_regex_contains) return false;
    uregex const* const expression = compiled_pattern(query.operand.as_string());
    if (!expression) return false;
    bool const whole = query.op == context_regex_match || query.op == context_not_regex_match;
    bool const invert = query.op == context_not_regex_match || query.op == context_not_regex_contains;
    TextBuffer const& buffer = *view.buffer;
    return combine_regions(view, query.match_all, [&](SelectionRegion const& region) {
        SelectionRegion span = region;
        // Both neighbouring spans are measured from the region's beginning, not its end or its
        // caret. With a selection, the following text therefore includes the selected text on that
        // first line.
        if (key == key_following_text) span = SelectionRegion(region.begin(), buffer.line_end(region.begin()));
        if (key == key_preceding_text) span = SelectionRegion(buffer.line_start(region.begin()), region.begin());
        std::u32string const text = buffer.substr(span);
        char32_t const* const begin = text.data();
        result<bool> const found = whole ? uregex::match(*expression, begin, begin + text.size())
                                         : uregex::search(*expression, begin, begin + text.size());
        // A match that ends in an error counts as not found, so the negated operators answer true
        // for it.
        return (found.ok() && found.value()) != invert;
    });
}

bool answer_selector_key(int key, context_query const& query, TextBufferView& view) {
    if (query.op != context_equal && query.op != context_not_equal) return false;
    // An operand that is not a string is treated as an empty selector instead of failing the
    // query.
    std::string const selector = query.operand.kind() == vkSTRING ? query.operand.as_string() : std::string();
    TextBuffer& buffer = *view.buffer;
    return combine_regions(view, query.match_all, [&](SelectionRegion const& region) {
        // The plain key tests the scope at the caret end, b, which may lie before the other end in
        // a reversed selection; the end-of-line key tests where the line of the region's later end
        // stops.
        int64_t const point = key == key_selector ? region.b : buffer.line_end(region.end());
        return buffer.match_selector(point, selector) != (query.op == context_not_equal);
    });
}

bool answer_selection_empty(context_query const& query, TextBufferView& view) {
    // Without a boolean operand the query expects empty regions.
    bool const expected = query.operand.kind() == vkBOOL ? query.operand.as_bool() : true;
    return combine_regions(view, query.match_all, [&](SelectionRegion const& region) {
        if (query.op == context_equal) return region.empty() == expected;
        if (query.op == context_not_equal) return region.empty() != expected;
        return false;
    });
}

bool has_snippet(TextBufferView& view, SnippetManager const* snippets) {
    if (!snippets) return false;
    bool ambiguous = false;
    // A trigger that fits several snippets counts as having none, so the binding does not fire on
    // an uncertain choice.
    return snippet_for_tab_trigger(view, *snippets, &ambiguous) && !ambiguous;
}

bool is_javadoc(TextBufferView const& view) {
    SelectionSet const& regions = view.selection();
    // Only the last region decides, whatever match_all says; with no regions the answer is false.
    return regions.size() > 0 && in_doc_comment(view, regions[regions.size() - 1].begin());
}

bool answer_view_key(int key, context_query const& query, TextBufferView& view, SnippetManager const* snippets) {
    TextBuffer& buffer = *view.buffer;
    switch (key) {
        case key_following_text:
        case key_preceding_text:
        case key_text:
            return answer_text_key(key, query, view);
        case key_selector:
        case key_eol_selector:
            return answer_selector_key(key, query, view);
        case key_selection_empty:
            return answer_selection_empty(query, view);
        case key_has_snippet:
            return compare_bool(query, has_snippet(view, snippets));
        case key_num_selections:
            // Compared as an integer value, so the comparison operators of the query apply to the
            // count.
            return compare_context_value(query, value::make_int(static_cast<int64_t>(view.selection().size())));
        case key_has_next_field:
            return compare_bool(query, has_next_field(view));
        case key_has_prev_field:
            return compare_bool(query, has_prev_field(view));
        case key_last_command:
            return compare_context_value(query, value(command_name(buffer.last_command())));
        case key_last_modifying_command:
            return compare_context_value(query, value(command_name(buffer.last_modifying_command())));
        case key_is_recording_macro:
            return compare_bool(query, buffer.is_recording_macro());
        // An operand of another kind is ignored here, so the answer then depends on the operator
        // and the flag alone.
        case key_read_only:
            // A bool operand states what is expected; without one the test
            // stands alone.
            if (query.operand.kind() == vkBOOL) return compare_bool(query, buffer.read_only);
            return compare_sameness(query, buffer.read_only);
        case key_is_javadoc:
            return compare_bool(query, is_javadoc(view));
        default:
            return false;
    }
}

bool answer_control_key(context_query const& query, theme_class_list const& classes) {
    if (query.operand.kind() != vkSTRING) return false;
    std::string const& operand = query.operand.as_string();
    // The operand is accepted either as the fixed name or when the control's theme classes are a
    // prefix of it.
    return compare_sameness(query, operand == "text_control" || classes.is_prefix_of(operand));
}

}  // namespace

bool query_text_context(context_query const& query, text_context_subject const& subject) {
    // The order matters: the cases listed first need no view, so they still answer when there is
    // none.
    int const key = find_key(query.key);
    switch (key) {
        case key_auto_complete_primed:
            return compare_bool(query, subject.auto_complete_state == 3);
        case key_auto_complete_visible:
            return compare_bool(query, subject.auto_complete_state == 2 || subject.auto_complete_state == 3);
        case key_control:
            return answer_control_key(query, subject.classes);
        case key_popup_visible:
            return compare_bool(query, subject.popup_visible);
        case -1:
            break;
        default:
            // A known key without a view is false and is not offered to the handler.
            return subject.view && answer_view_key(key, query, *subject.view, subject.snippets);
    }
    substring const setting_prefix("setting.");
    if (query.key.begins_with(setting_prefix)) {
        if (!subject.view) return false;
        value const* const setting = subject.view->get_settings()->get(query.key.substr(setting_prefix.length()));
        // A missing setting, or one that is not a boolean, is compared as false, so a query
        // expecting false can succeed for it.
        return compare_bool(query, setting && setting->kind() == vkBOOL && setting->as_bool());
    }
    // The base control knows only "control", answered above.
    return subject.handler && subject.handler->on_query_context(query);
}
