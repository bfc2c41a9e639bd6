/*
 * Compiles a field's regular expression once and stores it with its format and replace flags; a
 * failed compile leaves the list as it was.
 */
#include "tandril/text/view/field_transform.h"

#include <utility>

#include "core/log.h"
#include "tandril/text/uregex/regex_transforms.h"

void add_field_transform(std::vector<field_transform>* transforms, std::u32string const& regex,
                         std::u32string format, std::u32string const& options, snippet_position_pair occurrence) {
    // Only `i` affects compiling; the whole option string is read again below for the replace
    // flags.
    result<uregex> compiled =
        uregex::parse(regex, options.find(U'i') != std::u32string::npos ? REGEX_IGNORE_CASE : 0);
    if (!compiled.ok()) {
        log_helper() << "regex error: " << compiled.error().message;
        return;
    }
    transforms->push_back(field_transform{occurrence, occurrence, std::move(compiled.value()), std::move(format),
                                          transform_replace_flags(u32substring(options))});
}
