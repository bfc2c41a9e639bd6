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
                                           snippet_variables const& given, MetaInfoStore const* meta) {
    TextBuffer& buffer = *view.buffer;
    int64_t const start = region.begin();
    row_column const place = buffer.row_col(start);
    snippet_variables variables = given;

    std::u32string const selected = buffer.substr(SelectionRegion(start, region.end()));
    variables[U"SELECTION"] = selected;
    variables[U"TM_SELECTED_TEXT"] = selected;
    variables[U"TM_LINE_INDEX"] = number_text(place.column);
    variables[U"TM_LINE_NUMBER"] = number_text(place.row + 1);
    if (BufferSource const* source = buffer.source(); source && !source->path().empty()) {
        substring const path(source->path());
        variables[U"TM_DIRECTORY"] = u32(branch_path(path));
        variables[U"TM_FILEPATH"] = u32(path);
        variables[U"TM_FILENAME"] = u32(leaf_name(path));
    }
    SelectionRegion const word = word_from_point(view, start);
    int64_t const word_end = std::min(word.end(), line_end(view, start));
    variables[U"TM_CURRENT_WORD"] = buffer.substr(SelectionRegion(word.begin(), std::max(word.begin(), word_end)));
    variables[U"TM_CURRENT_LINE"] = buffer.substr(SelectionRegion(line_begin(view, start), line_end(view, start)));
    variables[U"TM_TAB_SIZE"] = number_text(buffer.tab_size());
    variables[U"TM_SOFT_TABS"] = buffer.translate_tabs_to_spaces() ? U"YES" : U"NO";
    variables[U"TM_SCOPE"] = u32(buffer.scope_name(start));

    if (meta) {
        for (auto const& [name, value] : meta->shell_variables("shellVariables", buffer.scope_name(region.b)))
            variables[u32(substring(name))] = u32(substring(value));
    }
    return variables;
}
