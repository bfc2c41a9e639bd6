/*
 * Builds the text control's context menu and works out where one opened from the keyboard goes.
 * The menu file is loaded as a value and the pointer event is written into it before it is turned
 * into items, since the commands are formed from that value. Spelling items are gathered first in
 * a separate list, the file's items follow, and the caller's root is touched last, after the one
 * step that can return false.
 */
#include "tandril/text/control/menu/text_context_menu.h"

#include <string>
#include <utility>
#include <vector>

#include "core/command_string.h"
#include "core/settings.h"
#include "core/utf_conversions.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "ui/commands/event_arguments.h"
#include "ui/menus/add_menu_items.h"
#include "ui/menus/load_menu_value.h"

namespace {

std::string menu_file_name(TextBufferView const& view) {
    value const* const name = view.get_settings()->get("context_menu");
    // A setting that is absent or not a string gives the default name; as_string is reached only
    // for a string.
    return name && name->kind() == vkSTRING ? name->as_string() : std::string("Context.corvane-menu");
}

menu_item make_item(std::string const& caption, std::string const& command, memory_arena* arena) {
    menu_item item;
    // The texts are copied into the arena, so the arguments may be temporaries.
    item.caption = dupstr(caption, arena);
    item.command = dupstr(command, arena);
    return item;
}

value word_args(std::string const& word) {
    value args;
    args.set_object()["word"] = value(word);
    return args;
}

// The corrections, "(No Suggestions)" without any, then add and ignore,
// each group closed by a separator.
void add_spelling_items(TextBufferView& view, int64_t point, std::vector<menu_item>* out, memory_arena* arena) {
    std::vector<std::u32string> suggestions;
    SelectionRegion word_region;
    if (!view.buffer->misspelling_at(point, &suggestions, &word_region) || word_region.empty()) return;
    std::string const word = convert_utf32_to_utf8(u32substring(view.buffer->substr(word_region)));
    for (std::u32string const& suggestion : suggestions) {
        std::string const text = convert_utf32_to_utf8(u32substring(suggestion));
        value args;
        value_map& members = args.set_object();
        members["correction"] = value(text);
        // The word's region travels in the command, as the word under the pointer need not be
        // where the caret is.
        members["begin"] = value::make_int(word_region.begin());
        members["end"] = value::make_int(word_region.end());
        out->push_back(make_item(text, format_command_string("correct_spelling", args), arena));
    }
    if (suggestions.empty()) out->push_back(make_item("(No Suggestions)", "", arena));
    out->push_back(make_item("-", "", arena));
    out->push_back(make_item("Add " + word, format_command_string("add_word", word_args(word)), arena));
    out->push_back(make_item("Ignore " + word, format_command_string("ignore_word", word_args(word)), arena));
    out->push_back(make_item("-", "", arena));
}

}  // namespace

bool build_text_context_menu(TextBufferView& view, resource_loader* resources, context_menu_place const& place,
                             menu_item* root, memory_arena* arena) {
    value menu;
    if (!load_menu_value(menu_file_name(view).c_str(), resources, &menu)) return false;
    value event;
    event.set_object();
    add_event_position(&event, place.x, place.y);
    event.as_object()["text_point"] = value::make_int(place.text_point);
    add_event_to_menu_items(&menu, event);

    std::vector<menu_item> items;
    if (place.in_text) add_spelling_items(view, place.text_point, &items, arena);
    // Converted under a root of its own, because the file's items have to come after the spelling
    // items.
    menu_item file_items;
    add_menu_items(menu, &file_items, arena);
    for (menu_item& item : file_items.children) items.push_back(std::move(item));
    for (menu_item& item : items) root->children.push_back(std::move(item));
    return true;
}

vec2 keyboard_menu_position(TextBufferView const& view, vec2 text_origin) {
    SelectionSet const& selection = view.selection();
    if (selection.empty()) return text_origin;
    vec2 const caret = view.text_to_layout(selection.regions().back().b);
    return {text_origin.x + caret.x, text_origin.y + caret.y + view.line_height().first - 1};
}
