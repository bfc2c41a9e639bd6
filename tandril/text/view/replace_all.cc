#include "tandril/text/view/replace_all.h"

#include <vector>

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/edit_scope.h"
#include "tandril/text/view/find_in_buffer.h"
#include "tandril/text/view/find_options.h"
#include "tandril/text/view/find_pattern.h"
#include "tandril/text/view/replace_match.h"
#include "tandril/text/view/status_message.h"

void replace_all(TextBufferView& view, SelectionSet const& within, std::u32string const& text,
                 std::u32string const& replacement, uint32_t options) {
    clear_status_message();
    uint32_t flags = 0;
    std::u32string const pattern = find_pattern_for_options(text, options, &flags);
    std::u32string const format = find_replacement_format(replacement, options);
    TextBuffer& buffer = *view.buffer;
    std::vector<std::u32string> expansions;
    result<SelectionSet> found = within.empty()
                                     ? buffer.find_all(pattern, flags, &format, &expansions)
                                     : buffer.find_all_within(pattern, flags, within, &format, &expansions);
    if (!found.ok()) {
        set_status_message(found.error().message);
        return;
    }
    SelectionSet const& matches = found.value();
    if (matches.empty()) {
        set_status_message(unable_to_find_message(pattern, !within.empty()));
        return;
    }
    if (buffer.read_only) {
        set_status_message("Unable to replace, read only file");
        return;
    }
    // A loading buffer refuses edits; counting replacements would claim some.
    if (buffer.is_loading()) return;
    {
        edit_scope edit(view, "");
        buffer.begin_batched_shift();
        bool const preserve_case = options & find_preserve_case;
        for (size_t i = matches.size(); i-- > 0;) replace_match(buffer, matches[i], expansions[i], preserve_case);
        buffer.end_batched_shift();
    }
    size_t const count = matches.size();
    set_status_message(count == 1 ? std::string("Made 1 replacement")
                                  : "Made " + std::to_string(count) + " replacements");
}
