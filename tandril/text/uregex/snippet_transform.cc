/*
 * Compiles the regex anew for each value and replaces with the flag mapping of the settings
 * transforms, once the format's conditionals are converted; installing it stores the function in
 * the core's hook.
 */
#include "tandril/text/uregex/snippet_transform.h"

#include "core/log.h"
#include "core/snippet_body.h"
#include "tandril/text/uregex/convert_conditional_format.h"
#include "tandril/text/uregex/regex_transforms.h"
#include "tandril/text/uregex/uregex.h"

std::u32string transform_snippet_value(std::u32string const& regex, std::u32string const& format,
                                       std::u32string const& options, std::u32string value) {
    result<uregex> compiled =
        uregex::parse(regex, options.find(U'i') != std::u32string::npos ? REGEX_IGNORE_CASE : 0);
    if (!compiled.ok()) {
        log_helper() << "regex error: " << compiled.error().message;
        return value;
    }
    result<std::u32string> replaced = uregex::replace(compiled.value(), value, convert_conditional_format(format),
                                                      transform_replace_flags(options));
    if (!replaced.ok()) {
        log_helper() << "regex error: " << replaced.error().message;
        // replace took the value by const reference and built a new string, so the original is
        // still whole to hand back.
        return value;
    }
    return std::move(replaced.value());
}

void install_snippet_transforms() { px_snippet_transform = transform_snippet_value; }
