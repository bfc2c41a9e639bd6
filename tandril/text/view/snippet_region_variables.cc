#include "tandril/text/view/snippet_region_variables.h"

#include <algorithm>
#include <string>

#include "core/path_functions.h"
#include "core/utf_conversions.h"
#include "tandril/text/syntax/meta_info_store.h"
#include "tandril/text/token/buffer/buffer_source.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/line_helpers.h"
#include "tandril/text/view/point_search.h"

namespace {

std::u32string number_text(int64_t n) {
    std::string const digits = std::to_string(n);
    return std::u32string(digits.begin(), digits.end());
}

std::u32string u32(substring text) { return convert_utf8_to_utf32(text); }

}  // namespace

snippet_variables snippet_region_variables(TextBufferView& view, SelectionRegion region,
                                           snippet_variables const& given, MetaInfoStore const* meta,
                                           std::set<std::u32string> const& wanted) {
    snippet_variables variables;
    if (wanted.empty()) return variables;
    for (std::u32string const& name : wanted) {
        if (auto found = given.find(name); found != given.end()) variables.insert(*found);
    }
    auto set = [&](std::u32string const& name, auto&& make) {
        if (wanted.count(name)) variables[name] = make();
    };

    TextBuffer& buffer = *view.buffer;
    int64_t const start = region.begin();
    auto selected = [&] { return buffer.substr(SelectionRegion(start, region.end())); };
    set(U"SELECTION", selected);
    set(U"TM_SELECTED_TEXT", selected);
    set(U"TM_LINE_INDEX", [&] { return number_text(buffer.row_col(start).column); });
    set(U"TM_LINE_NUMBER", [&] { return number_text(buffer.row_col(start).row + 1); });
    if (BufferSource const* source = buffer.source(); source && !source->path().empty()) {
        substring const path(source->path());
        set(U"TM_DIRECTORY", [&] { return u32(branch_path(path)); });
        set(U"TM_FILEPATH", [&] { return u32(path); });
        set(U"TM_FILENAME", [&] { return u32(leaf_name(path)); });
    }
    set(U"TM_CURRENT_WORD", [&] {
        SelectionRegion const word = word_from_point(view, start);
        int64_t const word_end = std::min(word.end(), line_end(view, start));
        return buffer.substr(SelectionRegion(word.begin(), std::max(word.begin(), word_end)));
    });
    set(U"TM_CURRENT_LINE",
        [&] { return buffer.substr(SelectionRegion(line_begin(view, start), line_end(view, start))); });
    set(U"TM_TAB_SIZE", [&] { return number_text(buffer.tab_size()); });
    set(U"TM_SOFT_TABS", [&] { return std::u32string(buffer.translate_tabs_to_spaces() ? U"YES" : U"NO"); });
    set(U"TM_SCOPE", [&] { return u32(buffer.scope_name(start)); });

    if (meta) {
        for (auto const& [name, value] : meta->shell_variables("shellVariables", buffer.scope_name(region.b))) {
            std::u32string key = u32(substring(name));
            if (wanted.count(key)) variables[std::move(key)] = u32(substring(value));
        }
    }
    return variables;
}
